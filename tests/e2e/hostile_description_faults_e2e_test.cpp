// Description files that try to drive the terminal: escape sequences, NUL
// bytes, bytes 128-255, control codes, a line of 100,000 characters and
// 50,000 lines. The screen shows them as glyphs, the terminal never receives
// a control sequence from the file, and the program stays responsive.

#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>

#include "e2e/fault_session.h"

namespace korvelin::e2e {
namespace {

using namespace std::chrono_literals;

// Escape sequences that would clear the screen, set the window title and
// reset the terminal if they reached it raw.
constexpr std::string_view kTitleSet = "\x1b]2;PWNED\x07";
constexpr std::string_view kTitleSetSt = "\x1b]0;PWN2\x1b\\";

// Area 1: short hostile lines, shown whole above the rating prompt.
std::string shortHostileFile() {
  std::string text = "HOSTILE START\r\n";
  text += "clear:PWN\x1b[2J title:" + std::string(kTitleSet) +
          " reset:\x1b"
          "c st:" +
          std::string(kTitleSetSt) + " end\r\n";
  text += std::string("nul:a\0b\0\0c\r\n", 13);
  for (int code = 128; code <= 255; ++code) text += static_cast<char>(code);
  text += "\r\nglyphs:";
  for (int code : {1, 2, 3, 4, 5, 6, 8, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 27, 127}) {
    text += static_cast<char>(code);
  }
  text += "\r\n";
  return text;
}

// Area 2: a line of 100,000 characters full of escape sequences and C1
// bytes, a line of the codes that act on the screen, then 50,000 lines.
std::string longHostileFile() {
  std::string pattern =
      "long\x1b[2J\x1b"
      "c" +
      std::string(kTitleSetSt) +
      "\x9b"
      "2J";
  std::string text;
  while (text.size() + pattern.size() <= 100000) text += pattern;
  text.append(100000 - text.size(), 'z');
  text += "\r\n";
  text +=
      "acting:\x07\x09\x0b\x1c\x1d\x1e\x1f\x0c\n"
      "lf\r\n";
  char line[96];
  for (int n = 1; n <= 50000; ++n) {
    std::snprintf(line, sizeof line,
                  "line %06d of a long description \x1b[2J\x1b]2;PWNED\x1b\\\r\n", n);
    text += line;
  }
  return text;
}

// Why `raw` (what the program wrote to the terminal) holds something the
// renderer would not have sent, or empty. The renderer sends text as UTF-8
// and, of control codes, only CR, LF, BS, BEL and CSI, charset, keypad and
// alternate-screen sequences from terminfo: never OSC, DCS, RIS or C1.
std::string foreignControl(const std::string& raw) {
  auto at = [&](std::size_t i) { return "at byte " + std::to_string(i) + ": "; };
  for (std::size_t i = 0; i < raw.size();) {
    const auto byte = static_cast<unsigned char>(raw[i]);
    if (byte == 0x1b) {
      const char next = i + 1 < raw.size() ? raw[i + 1] : '\0';
      if (next == '=' || next == '>') {
        i += 2;
      } else if (next == '(' && i + 2 < raw.size() && raw[i + 2] == 'B') {
        i += 3;
      } else if (next == '[') {
        std::size_t end = i + 2;
        while (end < raw.size() &&
               ((raw[end] >= '0' && raw[end] <= '9') || raw[end] == ';' || raw[end] == '?')) {
          ++end;
        }
        while (end < raw.size() && raw[end] >= ' ' && raw[end] <= '/') ++end;
        if (end >= raw.size() || raw[end] < '@' || raw[end] > '~') return at(i) + "broken CSI";
        i = end + 1;
      } else {
        return at(i) + "ESC " + std::string(1, next);
      }
    } else if (byte < 0x20 || byte == 0x7f) {
      if (byte != '\r' && byte != '\n' && byte != '\b' && byte != '\a') {
        return at(i) + "control byte " + std::to_string(byte);
      }
      ++i;
    } else if (byte < 0x80) {
      ++i;
    } else {
      const std::size_t length = byte >= 0xf0 ? 4 : byte >= 0xe0 ? 3 : byte >= 0xc0 ? 2 : 0;
      if (length == 0 || i + length > raw.size()) return at(i) + "not UTF-8";
      char32_t codePoint = byte & (0x7f >> length);
      for (std::size_t k = 1; k < length; ++k) {
        const auto continuation = static_cast<unsigned char>(raw[i + k]);
        if ((continuation & 0xc0) != 0x80) return at(i) + "not UTF-8";
        codePoint = (codePoint << 6) | (continuation & 0x3f);
      }
      if (codePoint >= 0x80 && codePoint <= 0x9f) return at(i) + "C1 control";
      i += length;
    }
  }
  return "";
}

// The check itself tells the renderer's output from raw sequences.
TEST(ForeignControl, TellsTheRenderersOwnSequencesFromRawOnes) {
  const struct {
    const char* name;
    std::string raw;
    bool foreign;
  } cases[] = {
      {"renderer", "\x1b[?1049h\x1b=\x1b(B\x1b[m\x1b[2;5H\x1b[0 qtext \xe2\x86\x90\r\n\a", false},
      {"OSC title", "a\x1b]2;PWNED\x07", true},
      {"reset",
       "\x1b"
       "c",
       true},
      {"DCS", "\x1bP+q\x1b\\", true},
      {"raw C1 byte",
       "\x9b"
       "2J",
       true},
      {"C1 as UTF-8",
       "\xc2\x9b"
       "2J",
       true},
      {"form feed", "\f", true},
  };
  for (const auto& tested : cases) {
    EXPECT_EQ(foreignControl(tested.raw).empty(), !tested.foreign) << tested.name;
  }
}

class HostileDescription : public FaultSession {
 protected:
  void SetUp() override {
    FaultSession::SetUp();
    prepareWork();
    writeFile(work() / "KNOW.REV", shortHostileFile());
    writeFile(work() / "QUALITY.REV", longHostileFile());
  }

  std::filesystem::path rawOutput() const { return dir.path() / "raw-output"; }

  // Starts the program with its terminal output recorded, and brings it to
  // the rating prompt of area 1.
  void startAndShowTheShortFile() {
    startProgram();
    terminal->recordOutput(rawOutput());
    titleBefore = terminal->paneTitle();
    ASSERT_NO_FATAL_FAILURE(enterVitalStatistics());
    terminal->type("xy");
    ASSERT_TRUE(terminal->waitFor([](const ShownScreen& screen) {
      return screen.text(15, 1, 13) == "HOSTILE START" && screen.cursorRow == 22 &&
             screen.cursorColumn == 30;
    })) << terminal->capture().dump();
  }

  // What the program wrote, once the pane's script has ended.
  std::string recordedOutput() {
    std::string raw;
    for (int tries = 0; tries < 100; ++tries) {
      raw = readFile(rawOutput());
      if (raw.find("PROGRAM ENDED") != std::string::npos) break;
      std::this_thread::sleep_for(20ms);
    }
    return raw;
  }

  void expectNothingRawReachedTheTerminal() {
    const std::string raw = recordedOutput();
    EXPECT_NE(raw.find("PROGRAM ENDED"), std::string::npos) << "the recording is complete";
    EXPECT_EQ(raw.find("\x1b]"), std::string::npos) << "no OSC";
    EXPECT_EQ(raw.find("PWN\x1b[2J"), std::string::npos) << "the file's own clear";
    EXPECT_EQ(raw.find("\x1b"
                       "c"),
              std::string::npos)
        << "no terminal reset";
    EXPECT_EQ(foreignControl(raw), "");
    EXPECT_EQ(terminal->paneTitle(), titleBefore) << "the window title stays";
  }

  std::string titleBefore;
};

TEST_F(HostileDescription, ShowsGlyphsAndSendsTheTerminalNoControlSequenceFromTheFile) {
  ASSERT_NO_FATAL_FAILURE(startAndShowTheShortFile());
  const ShownScreen screen = terminal->capture();
  // The evaluation header is still there: nothing cleared the terminal.
  EXPECT_EQ(screen.at(1, 1).glyph, "╔") << screen.dump();
  EXPECT_NE(screen.text(2).find("Evaluation of Jane Doe"), std::string::npos) << screen.dump();
  EXPECT_EQ(screen.text(16, 1, 56), "clear:PWN←[2J title:←]2;PWNED reset:←c st:←]0;PWN2←\\ end")
      << screen.dump();
  EXPECT_EQ(screen.text(17, 1, 8), "nul:abc ");
  const struct {
    int row, column;
    const char* glyph;
  } high[] = {{18, 1, "Ç"}, {18, 2, "ü"},  {18, 49, "░"}, {18, 80, "╧"},
              {19, 1, "╨"}, {19, 12, "█"}, {19, 17, "α"}, {19, 47, "■"}};
  for (const auto& cell : high) {
    EXPECT_EQ(screen.at(cell.row, cell.column).glyph, cell.glyph)
        << "row " << cell.row << " column " << cell.column;
  }
  EXPECT_EQ(screen.text(20, 1, 28), "glyphs:☺☻♥♦♣♠◘♫☼►◄↕‼¶§▬↨↑↓←⌂");
  EXPECT_EQ(terminal->paneTitle(), titleBefore);

  // Area 2 scrolls its 100,000-character line and 50,000 lines; a key
  // halts it, the next lets it go on, and it runs to its end.
  terminal->type("E\r");
  ASSERT_NO_FATAL_FAILURE(awaitScrolling());
  terminal->type("h");
  ASSERT_TRUE(terminal->waitForQuiet(300ms)) << "the display halts";
  const ShownScreen halted = terminal->capture();
  EXPECT_FALSE(halted.contains("line 050000")) << "halted before its end";
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(terminal->capture().dump(), halted.dump()) << "still halted";
  terminal->type("g");
  ASSERT_TRUE(terminal->waitFor(
      [](const ShownScreen& shown) {
        return shown.contains("line 050000 of a long description ←[2J←]2;PWNED←\\") &&
               shown.text(22, 10, 11) == "Evaluation:" && shown.cursorRow == 22;
      },
      60s))
      << terminal->capture().dump();
  terminal->press("F2");
  ASSERT_TRUE(waitForEnd()) << terminal->capture().dump();
  EXPECT_EQ(exitStatus(), "0");
  EXPECT_EQ(standardError(), "");
  expectNothingRawReachedTheTerminal();
  expectTerminalRestored();
}

TEST_F(HostileDescription, F2EndsTheProgramPromptlyWhileTheLongFileScrolls) {
  ASSERT_NO_FATAL_FAILURE(startAndShowTheShortFile());
  terminal->type("E\r");
  ASSERT_NO_FATAL_FAILURE(awaitScrolling());
  const auto pressed = std::chrono::steady_clock::now();
  terminal->press("F2");
  ASSERT_TRUE(terminal->waitForText("PROGRAM ENDED", 2s)) << terminal->capture().dump();
  EXPECT_LT(std::chrono::steady_clock::now() - pressed, 2s * timeScale());
  EXPECT_EQ(exitStatus(), "0");
  expectNothingRawReachedTheTerminal();
  expectTerminalRestored();
}

// Files that never end or never open: a FIFO would hold the open forever, a
// link to /dev/zero never ends, and a sparse file of 1 TiB is NULs as far as
// anyone can read. The first two are refused like unreadable files; the
// third is shown, and F2 still ends the program while it is read.
struct EndlessCase {
  const char* name;
  void (*make)(const std::filesystem::path& file);
  bool refused;
};

class EndlessDescription : public FaultSession,
                           public ::testing::WithParamInterface<EndlessCase> {};

TEST_P(EndlessDescription, IsRefusedOrLeavesTheProgramResponsive) {
  const EndlessCase& endless = GetParam();
  prepareWork();
  std::filesystem::remove(work() / "KNOW.REV");
  endless.make(work() / "KNOW.REV");
  startProgram();
  ASSERT_NO_FATAL_FAILURE(enterVitalStatistics());
  terminal->type("xy");
  if (endless.refused) {
    ASSERT_NO_FATAL_FAILURE(await("FILES ARE NOT IN THIS DIRECTORY"));
    ASSERT_TRUE(terminal->waitForText("PROGRAM ENDED", 5s)) << terminal->capture().dump();
    EXPECT_EQ(exitStatus(), "1");
    EXPECT_EQ(standardError(), "korvelin: KNOW.REV: not a regular file\n");
  } else {
    // The display is busy with the NULs: the header is up, no rating asked.
    ASSERT_NO_FATAL_FAILURE(await("The various areas will be presented one at a time."));
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(terminal->capture().contains("Evaluation:"));
    const auto pressed = std::chrono::steady_clock::now();
    terminal->press("F2");
    ASSERT_TRUE(terminal->waitForText("PROGRAM ENDED", 2s)) << terminal->capture().dump();
    EXPECT_LT(std::chrono::steady_clock::now() - pressed, 2s * timeScale());
    EXPECT_EQ(exitStatus(), "0");
  }
  expectTerminalRestored();
}

INSTANTIATE_TEST_SUITE_P(Cases, EndlessDescription,
                         ::testing::Values(EndlessCase{"Fifo",
                                                       [](const std::filesystem::path& file) {
                                                         ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
                                                       },
                                                       true},
                                           EndlessCase{"LinkToDevZero",
                                                       [](const std::filesystem::path& file) {
                                                         std::filesystem::create_symlink(
                                                             "/dev/zero", file);
                                                       },
                                                       true},
                                           EndlessCase{"SparseTebibyteOfNuls",
                                                       [](const std::filesystem::path& file) {
                                                         writeFile(file, "");
                                                         std::filesystem::resize_file(
                                                             file, std::uintmax_t{1} << 40);
                                                       },
                                                       false}),
                         [](const ::testing::TestParamInfo<EndlessCase>& tested) {
                           return std::string(tested.param.name);
                         });

}  // namespace
}  // namespace korvelin::e2e
