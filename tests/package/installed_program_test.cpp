// The program as the Debian package installs it, unpacked under a temporary
// root (KORVELIN_INSTALLED_ROOT, set by package_test.sh): started from an
// empty folder it finds the shipped description files beside itself, and a
// description file in the folder wins over the shipped one.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "e2e/appraisal_steps.h"
#include "e2e/tmux_terminal.h"

namespace korvelin::e2e {
namespace {

namespace fs = std::filesystem;

fs::path installedRoot() {
  const char* root = std::getenv("KORVELIN_INSTALLED_ROOT");
  if (root == nullptr || *root == '\0') {
    throw std::runtime_error("KORVELIN_INSTALLED_ROOT names the unpacked package");
  }
  return fs::canonical(root);
}

const VitalStatistics kJane{"Jane Doe", "Clerk",      "03/15/2019", "123-45-6789",
                            "Finance",  "Paul Grant", "Mary Stone", "Controller"};

// The installed program in a tmux pane, started in a folder of its own. The
// exit status goes to a separate folder, so that the working folder holds
// only what the program wrote.
class InstalledProgram : public ::testing::Test {
 protected:
  TempDir folder;
  TempDir record;
  std::unique_ptr<TmuxTerminal> terminal;

  void start(const fs::path& root) {
    const fs::path program = root / "usr" / "bin" / "korvelin";
    const std::string script = programWrapper() + shellQuoted(program.string()) + " 2> " +
                               shellQuoted((record.path() / "stderr").string()) + "; echo $? > " +
                               shellQuoted((record.path() / "status").string()) +
                               "; printf 'PROGRAM ENDED\\n'; sleep 3600";
    terminal = std::make_unique<TmuxTerminal>(TmuxTerminal::Options{
        folder.path(), script, {"TERM=tmux-256color", "LANG=C.UTF-8"}, 80, 25});
  }
  std::string exitStatus() {
    std::string status = readFile(record.path() / "status");
    while (!status.empty() && status.back() == '\n') status.pop_back();
    return status;
  }
  // The names in the working folder, sorted, separated by spaces.
  std::string folderListing() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    std::string listing;
    for (const std::string& name : names) listing += (listing.empty() ? "" : " ") + name;
    return listing;
  }
};

TEST_F(InstalledProgram, RunsAWholeAppraisalFromAnEmptyFolderWithTheShippedTexts) {
  start(installedRoot());
  // First use: the printer type and the company name.
  ASSERT_TRUE(terminal->waitFor([](const ShownScreen& s) {
    return showsAt(s, 9, 15, "Please choose 1 or 2") && cursorAt(s, 9, 37);
  })) << terminal->capture().dump();
  terminal->type("1\r");
  ASSERT_TRUE(terminal->waitFor([](const ShownScreen& s) { return cursorAt(s, 15, 20); }))
      << terminal->capture().dump();
  terminal->type("Acme Tools\r");
  ASSERT_NO_FATAL_FAILURE(passTitleScreen(*terminal));
  ASSERT_NO_FATAL_FAILURE(fillVitalStatistics(*terminal, kJane));
  ASSERT_NO_FATAL_FAILURE(acceptVitalStatistics(*terminal, false));
  // Each area's prompt is awaited with the shipped text of that area on
  // rows 16 on: the program found all sixteen beside itself.
  ASSERT_NO_FATAL_FAILURE(rateAreas(*terminal, AreaAnswers{"EVGFUEVGFUEVGFUE"}, 1, 16, false));
  ASSERT_NO_FATAL_FAILURE(leaveSummary(*terminal));
  ASSERT_NO_FATAL_FAILURE(writeComments(*terminal, "Plans well.", "Calm under pressure."));
  ASSERT_TRUE(terminal->waitFor([](const ShownScreen& s) {
    return showsAt(s, 12, 5, "Choice ") && cursorAt(s, 12, 14);
  })) << terminal->capture().dump();
  ASSERT_NO_FATAL_FAILURE(chooseOutput(*terminal, "A", "JD"));
  ASSERT_TRUE(terminal->waitFor([](const ShownScreen& s) {
    return showsAt(s, 9, 5, "Do you want to review another person? ") && cursorAt(s, 9, 44);
  })) << terminal->capture().dump();
  terminal->type("N\r");
  ASSERT_TRUE(terminal->waitForText("PROGRAM ENDED")) << terminal->capture().dump();
  EXPECT_EQ(exitStatus(), "0");
  EXPECT_EQ(readFile(record.path() / "stderr"), "");

  // It wrote its files in the working folder and nothing else there: the
  // configuration, the report and its two copies, the PDF made with the
  // module installed beside the program.
  EXPECT_EQ(folderListing(), "JD.pdf JD.prn JD.txt KORVELIN.CFG");
  EXPECT_EQ(readFile(folder.path() / "KORVELIN.CFG"), "EPSON\r\nAcme Tools\r\n");
  const std::string report = readFile(folder.path() / "JD.prn");
  EXPECT_NE(report.find("Jane Doe"), std::string::npos);
  EXPECT_NE(report.find("Calm under pressure."), std::string::npos);
  const std::string pdf = readFile(folder.path() / "JD.pdf");
  EXPECT_TRUE(pdf.starts_with("%PDF-")) << pdf.substr(0, 40);
  EXPECT_NE(readFile(folder.path() / "JD.txt").find("Calm under pressure."), std::string::npos);

  // And again from the report file alone, without a terminal.
  fs::remove(folder.path() / "JD.pdf");
  int status = -1;
  runCommand({"sh", "-c", "cd \"$1\" && exec \"$0\" --pdf JD.prn </dev/null",
              (installedRoot() / "usr" / "bin" / "korvelin").string(), folder.path().string()},
             &status);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(readFile(folder.path() / "JD.pdf").starts_with("%PDF-"));
}

TEST_F(InstalledProgram, ADescriptionFileInTheFolderWinsOverTheShippedOne) {
  writeFile(folder.path() / "KORVELIN.CFG", "EPSON\r\nAcme Tools\r\n");
  // In other letter case, as a file copied from another system may be.
  writeFile(folder.path() / "know.rev", "\r\nOur own words on knowledge\r\n");
  start(installedRoot());
  ASSERT_NO_FATAL_FAILURE(passTitleScreen(*terminal));
  ASSERT_NO_FATAL_FAILURE(fillVitalStatistics(*terminal, kJane));
  ASSERT_NO_FATAL_FAILURE(acceptVitalStatistics(*terminal, false));
  std::optional<ShownScreen> screen = waitForScreen(*terminal, [](const ShownScreen& s) {
    return showsAt(s, 22, 10, "Evaluation: ") && cursorAt(s, 22, 30);
  });
  ASSERT_TRUE(screen) << terminal->capture().dump();
  EXPECT_EQ(screen->text(16), padded("Our own words on knowledge")) << screen->dump();
  EXPECT_EQ(screen->text(17), padded("")) << "nothing of the shipped KNOW.REV";
  // The next area has no file in the folder: the shipped one serves.
  typeRating(*terminal, 'V', false);
  ASSERT_TRUE(terminal->waitFor([](const ShownScreen& s) { return showsRatingPrompt(s, 2); }))
      << terminal->capture().dump();
  terminal->press("F2");
  ASSERT_TRUE(terminal->waitForText("PROGRAM ENDED")) << terminal->capture().dump();
  EXPECT_EQ(exitStatus(), "0");
  EXPECT_EQ(folderListing(), "KORVELIN.CFG know.rev");
}

TEST_F(InstalledProgram, AFileThatNeitherPlaceHasNamesBothPlaces) {
  // A copy of the installed tree without KNOW.REV.
  TempDir copy;
  fs::copy(installedRoot(), copy.path(), fs::copy_options::recursive);
  const fs::path shipped = copy.path() / "usr" / "share" / "korvelin";
  fs::remove(shipped / "KNOW.REV");
  writeFile(folder.path() / "KORVELIN.CFG", "EPSON\r\nAcme Tools\r\n");
  start(copy.path());
  ASSERT_NO_FATAL_FAILURE(passTitleScreen(*terminal));
  ASSERT_NO_FATAL_FAILURE(fillVitalStatistics(*terminal, kJane));
  ASSERT_NO_FATAL_FAILURE(acceptVitalStatistics(*terminal, false));
  const std::optional<ShownScreen> screen = waitForScreen(*terminal, [](const ShownScreen& s) {
    return showsAt(s, 10, 15, "FILES ARE NOT IN THIS DIRECTORY");
  });
  ASSERT_TRUE(screen) << terminal->capture().dump();
  EXPECT_TRUE(showsAt(*screen, 15, 15, "Looked in:  " + folder.path().string())) << screen->dump();
  EXPECT_TRUE(showsAt(*screen, 16, 15, "and in:     " + shipped.string())) << screen->dump();
  ASSERT_TRUE(terminal->waitForText("PROGRAM ENDED")) << terminal->capture().dump();
  EXPECT_EQ(exitStatus(), "1");
}

TEST(InstalledProgramCommandLine, HelpNamesTheShippedFilesAndVersionMatches) {
  const fs::path root = installedRoot();
  int status = -1;
  const std::string help =
      runCommand({(root / "usr" / "bin" / "korvelin").string(), "--help"}, &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(
      help.find("Shipped description files: " + (root / "usr/share/korvelin").string() + "\n"),
      std::string::npos)
      << help;
  const std::string version =
      runCommand({(root / "usr" / "bin" / "korvelin").string(), "--version"}, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(version, std::string("korvelin ") + KORVELIN_VERSION + "\n");
}

}  // namespace
}  // namespace korvelin::e2e
