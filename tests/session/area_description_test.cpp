#include "session/area_description.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console/furniture.h"
#include "record/error_policy.h"
#include "support/scripted_backend.h"
#include "support/temp_working_directory.h"

namespace korvelin {
namespace {

using testing::Arrival;
using testing::dump;

// `text` padded with spaces to a whole 80-column row.
std::string row(std::string text) {
  text.resize(kScreenColumns, ' ');
  return text;
}
const std::string kBlankRow = row("");

struct AreaDescriptionTest : ::testing::Test {
  testing::TempWorkingDirectory dir;
  testing::ScriptedBackend backend;
  Console console{backend};

  void SetUp() override { console.setColor(10, 0); }
};

struct ShownCase {
  const char* name;
  std::string bytes;
  // Rows 15 onwards as shown; every later row is blank.
  std::vector<std::string> rows;
  int cursorRow;
};

TEST_F(AreaDescriptionTest, RowsShownForFileContents) {
  using namespace std::string_literals;
  const std::string hundred(100, 'h');
  const ShownCase cases[] = {
      {"empty file", "", {}, 15},
      {"three lines, no final line end", "one\r\ntwo\r\nthree", {"one", "two", "three"}, 18},
      {"Ctrl-Z after the second line", "one\r\ntwo\r\n\x1amore\r\n", {"one", "two"}, 17},
      {"lone LF ends the screen line, not the file line", "a\nb\r\nc\r\n", {"a", "b", "c"}, 18},
      {"NUL dropped", "a\0b\r\n"s, {"ab"}, 16},
      {"tab moves to the next tab column", "a\tb\r\n", {"a       b"}, 16},
      {"100 characters wrap into the next row",
       hundred + "\r\nnext\r\n",
       {hundred.substr(0, 80), hundred.substr(80), "next"},
       18},
      {"nine lines fill rows 15 to 23",
       "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n",
       {"1", "2", "3", "4", "5", "6", "7", "8", "9"},
       24},
  };
  for (const ShownCase& c : cases) {
    SCOPED_TRACE(c.name);
    console.clearScreen();
    testing::writeFileBytes(dir.path() / "KNOW.REV", c.bytes);
    showAreaDescription(console, "KNOW");
    const Screen& screen = console.screen();
    for (int r = 1; r <= kTextAreaLastRow; ++r) {
      const std::size_t index = static_cast<std::size_t>(r - 15);
      const std::string expected =
          r >= 15 && index < c.rows.size() ? row(c.rows[index]) : kBlankRow;
      EXPECT_EQ(screen.text(r), expected) << "row " << r << "\n" << dump(screen);
    }
    EXPECT_EQ(console.cursorRow(), c.cursorRow);
    EXPECT_EQ(console.cursorColumn(), 1);
    EXPECT_EQ(screen.at(15, 1).foreground, 10);
  }
}

TEST_F(AreaDescriptionTest, RowFourteenIsLeftAsItWas) {
  console.moveCursor(14, 25);
  console.write("Please consult records!");
  testing::writeFileBytes(dir.path() / "ATTEND.REV", "text\r\n");
  showAreaDescription(console, "ATTEND");
  EXPECT_EQ(console.screen().text(14, 25, 23), "Please consult records!");
  EXPECT_EQ(console.screen().text(15, 1, 4), "text");
}

TEST_F(AreaDescriptionTest, TwelveLinesScrollTheHeaderUp) {
  drawScreenBox(console, 1, 11);
  console.moveCursor(4, 5);
  console.writeLine("header row four");
  std::string bytes;
  for (int line = 1; line <= 12; ++line) bytes += "line " + std::to_string(line) + "\r\n";
  testing::writeFileBytes(dir.path() / "KNOW.REV", bytes);
  showAreaDescription(console, "KNOW");
  const Screen& screen = console.screen();
  // Three line ends past row 24 took the top three rows of the box away.
  EXPECT_EQ(screen.text(1, 5, 15), "header row four") << dump(screen);
  EXPECT_EQ(screen.at(10, 1).code, 0xC8) << "bottom border moved from row 13 to 10";
  EXPECT_EQ(screen.text(11), kBlankRow);
  for (int line = 1; line <= 12; ++line) {
    SCOPED_TRACE(line);
    EXPECT_EQ(screen.text(11 + line), row("line " + std::to_string(line)));
  }
  EXPECT_EQ(screen.text(24), kBlankRow);
  EXPECT_EQ(console.cursorRow(), 24);
}

// A line far longer than the pieces it is read in must still act exactly as
// one text written whole, control codes at every column included.
TEST_F(AreaDescriptionTest, HugeLineActsAsOneWrite) {
  std::string line;
  const char controls[] = {'\x1e', '\x1f', '\x1c', '\x1d', '\n', '\t', '\x0b'};
  for (int i = 0; i < 30000; ++i) {
    line.push_back(i % 37 == 0 ? controls[(i / 37) % 7] : static_cast<char>('A' + i % 26));
  }
  testing::writeFileBytes(dir.path() / "KNOW.REV", line + "\r\nafter\r\n");
  showAreaDescription(console, "KNOW");

  testing::ScriptedBackend referenceBackend;
  Console reference{referenceBackend};
  reference.setColor(10, 0);
  reference.moveCursor(14, 1);
  reference.writeLine("");
  reference.writeLine(line);
  reference.writeLine("after");
  EXPECT_EQ(console.screen().cells, reference.screen().cells) << dump(console.screen());
  EXPECT_EQ(console.screen().cursor, reference.screen().cursor);
}

TEST_F(AreaDescriptionTest, KeyBeforeTheFirstLineHaltsUntilAnotherKey) {
  testing::writeFileBytes(dir.path() / "KNOW.REV", "first\r\nsecond\r\n");
  backend.type("x", Arrival::Already);
  backend.type("y");
  showAreaDescription(console, "KNOW");
  ASSERT_EQ(backend.screensAtKeyWaits().size(), 1u);
  EXPECT_EQ(backend.screensAtKeyWaits()[0].text(15), kBlankRow) << "halted before the first line";
  EXPECT_EQ(console.screen().text(16), row("second"));
  EXPECT_TRUE(backend.scriptDone());
}

TEST_F(AreaDescriptionTest, KeyDuringTheDisplayHaltsBeforeTheNextLine) {
  testing::writeFileBytes(dir.path() / "KNOW.REV", "first\r\nsecond\r\nthird\r\n");
  // Halt before line 1, go on; halt again before line 2, go on.
  backend.type("a", Arrival::Already);
  backend.type("b");
  backend.type("c", Arrival::Already);
  backend.type("d");
  showAreaDescription(console, "KNOW");
  ASSERT_EQ(backend.screensAtKeyWaits().size(), 2u);
  EXPECT_EQ(backend.screensAtKeyWaits()[1].text(15), row("first"));
  EXPECT_EQ(backend.screensAtKeyWaits()[1].text(16), kBlankRow);
  EXPECT_EQ(console.screen().text(17), row("third"));
  // Both keys of each halt were taken: nothing is left for the next prompt.
  EXPECT_TRUE(backend.scriptDone());
  EXPECT_EQ(console.pollKey(), "");
}

// A line with no end in sight (here a million NULs, as in a huge sparse
// file) still lets F2 end the program while it is read.
TEST_F(AreaDescriptionTest, F2EndsTheDisplayInsideAnEndlessLine) {
  testing::writeFileBytes(dir.path() / "KNOW.REV", std::string(1000000, '\0') + "tail\r\n");
  // Halt before the first line and go on; F2 comes while the line is read.
  backend.type("a", Arrival::Already);
  backend.type("b");
  backend.press(extendedKey(scan::F2), Arrival::Already);
  EXPECT_THROW(showAreaDescription(console, "KNOW"), QuitRequested);
  EXPECT_EQ(console.screen().text(15), kBlankRow) << "ended before the line's end";
}

TEST_F(AreaDescriptionTest, AKeyDuringALongLineHaltsBeforeTheNextLine) {
  testing::writeFileBytes(dir.path() / "KNOW.REV",
                          std::string(20010, 'L') + "\r\nnext\r\nlast\r\n");
  backend.type("a", Arrival::Already);
  backend.type("b");
  backend.type("c", Arrival::Already);  // taken in while the long line is written
  backend.type("d");
  showAreaDescription(console, "KNOW");
  ASSERT_EQ(backend.screensAtKeyWaits().size(), 2u);
  const Screen& halted = backend.screensAtKeyWaits()[1];
  EXPECT_EQ(halted.text(23), row(std::string(10, 'L'))) << dump(halted);
  EXPECT_EQ(halted.text(24), kBlankRow) << "halted before the next line";
  EXPECT_EQ(console.screen().text(22), row("next"));
  EXPECT_EQ(console.screen().text(23), row("last"));
  EXPECT_TRUE(backend.scriptDone());
  EXPECT_EQ(console.pollKey(), "");
}

TEST_F(AreaDescriptionTest, LowerCaseFileNameIsFound) {
  testing::writeFileBytes(dir.path() / "know.rev", "lower\r\n");
  showAreaDescription(console, "KNOW");
  EXPECT_EQ(console.screen().text(15), row("lower"));
}

TEST_F(AreaDescriptionTest, ExactNameIsPreferredToOtherCase) {
  testing::writeFileBytes(dir.path() / "Know.Rev", "mixed\r\n");
  testing::writeFileBytes(dir.path() / "KNOW.REV", "exact\r\n");
  testing::writeFileBytes(dir.path() / "know.rev", "lower\r\n");
  showAreaDescription(console, "KNOW");
  EXPECT_EQ(console.screen().text(15), row("exact"));
}

TEST_F(AreaDescriptionTest, MissingOrUnreadableFileThrowsUnderItsPolicy) {
  testing::writeFileBytes(dir.path() / "KNOW.REV", "x\r\n");
  std::filesystem::create_directory(dir.path() / "HOUSE.REV");
  // A FIFO would hold the open until a writer came; /dev/zero never ends.
  ASSERT_EQ(::mkfifo((dir.path() / "APPEAR.REV").c_str(), 0644), 0);
  std::filesystem::create_symlink("/dev/zero", dir.path() / "PHYSICAL.REV");
  struct Case {
    const char* name;
    const char* stem;
  } cases[] = {{"missing", "QUALITY"},
               {"a directory, not a file", "HOUSE"},
               {"a FIFO", "APPEAR"},
               {"a link to a device", "PHYSICAL"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      showAreaDescription(console, c.stem);
      ADD_FAILURE() << "no failure";
    } catch (const FileFailure& failure) {
      EXPECT_EQ(failure.policy, ErrorPolicy::DescriptionFile);
      EXPECT_EQ(failure.file, std::string(c.stem) + ".REV");
    }
  }
}

TEST_F(AreaDescriptionTest, FileIsReadAfreshEachTime) {
  testing::writeFileBytes(dir.path() / "KNOW.REV", "old\r\n");
  showAreaDescription(console, "KNOW");
  testing::writeFileBytes(dir.path() / "KNOW.REV", "new\r\n");
  showAreaDescription(console, "KNOW");
  EXPECT_EQ(console.screen().text(15), row("new"));
}

TEST_F(AreaDescriptionTest, MissingFilesScreen) {
  console.moveCursor(3, 3);
  console.write("earlier screen");
  showMissingFilesAndEnd(console, {"/home/jane/appraisals", "/usr/share/korvelin"});
  const Screen& screen = console.screen();
  EXPECT_EQ(screen.text(3), kBlankRow) << "the screen is cleared first";
  EXPECT_EQ(screen.text(10), row(std::string(14, ' ') + "FILES ARE NOT IN THIS DIRECTORY"));
  EXPECT_TRUE(blinks(screen.at(10, 15)));
  EXPECT_EQ(shownForeground(screen.at(10, 15)), 10);
  EXPECT_EQ(screen.text(12),
            row(std::string(14, ' ') + "Please locate the 16 files associated with this"));
  EXPECT_EQ(screen.at(12, 15).foreground, 10);
  EXPECT_EQ(screen.text(13),
            row(std::string(14, ' ') + "this program, move them to this directory and restart."));
  EXPECT_EQ(screen.text(14), kBlankRow);
  // Both places looked in, below the message.
  EXPECT_EQ(screen.text(15), row(std::string(14, ' ') + "Looked in:  /home/jane/appraisals"));
  EXPECT_EQ(screen.text(16), row(std::string(14, ' ') + "and in:     /usr/share/korvelin"));
  EXPECT_EQ(screen.at(15, 15).foreground, 10);
  EXPECT_FALSE(blinks(screen.at(15, 15)));
  for (int r = 17; r <= kTextAreaLastRow; ++r) EXPECT_EQ(screen.text(r), kBlankRow) << "row " << r;
  EXPECT_EQ(console.foreground(), 10);
  EXPECT_EQ(console.cursorRow(), 14);
  EXPECT_EQ(console.cursorColumn(), 1);
  EXPECT_EQ(backend.now(), 1000 + ticksToMillis(36));
}

TEST_F(AreaDescriptionTest, AnOverlongPlaceKeepsItsEndOnItsRow) {
  const std::string deep = "/srv/" + std::string(70, 'd') + "/appraisals";
  showMissingFilesAndEnd(console, {deep, "/usr/share/korvelin"});
  const Screen& screen = console.screen();
  const std::string line = "Looked in:  " + deep;
  EXPECT_EQ(screen.text(15), row(std::string(14, ' ') + "..." + line.substr(line.size() - 63)));
  EXPECT_EQ(screen.text(16), row(std::string(14, ' ') + "and in:     /usr/share/korvelin"));
}

TEST(MissingFilesPlaceLines, NameEachPlaceOnItsOwnLine) {
  EXPECT_EQ(missingFilesPlaceLines({"/a", "/b"}),
            (std::vector<std::string>{"Looked in:  /a", "and in:     /b"}));
  EXPECT_EQ(missingFilesPlaceLines({"/a"}), (std::vector<std::string>{"Looked in:  /a"}));
}

}  // namespace
}  // namespace korvelin
