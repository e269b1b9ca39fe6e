/*
 * Tests writeReportFile and tellCopiesNotWritten: typed initials name a report file and its PDF
 * and text copies, an existing name triggers one Replace question, and a copy that cannot be
 * written is reported while the report file stays. Every test gives the same fixed appraisal, so
 * fileReport, FakePdf::of and reportText predict each file byte for byte. A ScriptedBackend
 * supplies the keys, one key wait per typed character, and records each presented screen. FakePdf
 * stands in for the PDF maker, so tests can count its calls or change the directory while it runs.
 * Most tests build their own temporary directory, backend and console inside a loop, so the cases
 * do not share files.
 */
#include "session/report_saving.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "files/report.h"
#include "files/report_text.h"
#include "session/initials_prompt.h"
#include "support/scripted_backend.h"
#include "support/temp_working_directory.h"

namespace korvelin {
namespace {

using testing::directoryListing;
using testing::fileBytes;
using testing::ScriptedBackend;
using testing::TempWorkingDirectory;
using testing::writeFileBytes;

// The initials prompt is 40 characters long, so row 10 from column 5 over 42 columns reads the
// prompt followed by the two typed initials.
const std::string kPrompt = "What are the initials of the employee ? ";

// Pads to the 80 columns that Screen::text returns for a whole row; text must be at most 80
// characters, or the subtraction wraps around.
std::string padded(const std::string& text) { return text + std::string(80 - text.size(), ' '); }

// The same appraisal in every test: every area gets the first scale entry and each comment section
// has a count of one, so the expected report never varies.
Appraisal someAppraisal() {
  Appraisal a;
  a.companyName = "Acme";
  a.dateLine = "March  5, 2024";
  a.employeeName = "Ann Brown";
  // Areas are numbered from 1 to kAreaCount inclusive.
  for (int area = 1; area <= kAreaCount; ++area) rateArea(a, area, kRatingScale[0]);
  a.improvementComments.count = 1;
  a.strengthComments.count = 1;
  return a;
}

// The expected .prn bytes, rendered from the same appraisal into a file sink. The expected PDF and
// text copy are both derived from this value.
std::string fileReport() {
  ReportSink sink = ReportSink::file();
  writeReport(someAppraisal(), sink, " ");
  return sink.bytes();
}

// A PDF maker that needs no module: its "PDF" names the bytes it was given,
// and it counts its calls. `during` runs inside it, after the names were
// last looked at and before anything is written.
struct FakePdf {
  // Incremented by each call of the maker, so a test can show the PDF was made once, or not at
  // all.
  int calls = 0;
  std::function<void()> during;
  // The lambda captures this, so the FakePdf must outlive every use of the returned maker. Its
  // output depends only on the size of the bytes it is given.
  ReportPdfMaker maker() {
    return
        [this](std::string_view bytes, const ChildWait&) -> std::variant<std::string, PdfFailure> {
          ++calls;
          if (during) during();
          return "%PDF- of " + std::to_string(bytes.size()) + " bytes";
        };
  }
  // Uses the same formula as the maker, so a test predicts the saved PDF from the report bytes
  // alone.
  static std::string of(const std::string& report) {
    return "%PDF- of " + std::to_string(report.size()) + " bytes";
  }
};

// A maker that always fails with the given reason, for checking that the report is still written
// and the missing copy is reported.
ReportPdfMaker failingPdf(const std::string& reason) {
  return [reason](std::string_view, const ChildWait&) -> std::variant<std::string, PdfFailure> {
    return PdfFailure{reason};
  };
}

// info starts zeroed, so a failed stat reports mode 0 and the file name, not garbage. The mask
// keeps only the permission and special bits.
mode_t modeOf(const std::string& name) {
  struct stat info {};
  EXPECT_EQ(::stat(name.c_str(), &info), 0) << name;
  return info.st_mode & 07777;
}

// Members are built in order, so the backend exists before the console that refers to it. Tests
// use relative file names and list dir.path(), so they depend on that directory being the working
// directory.
struct ReportSavingTest : ::testing::Test {
  TempWorkingDirectory dir;
  ScriptedBackend backend;
  Console console{backend};
  FakePdf pdf;
  // Text of screen row r from column from, count columns wide; the defaults give the whole row.
  std::string row(int r, int from = 1, int count = 80) const {
    return console.screen().text(r, from, count);
  }
};

// Nothing exists beforehand, so no question is asked. All three files get mode 0600, readable and
// writable by the owner only.
TEST_F(ReportSavingTest, TheReportAndBothCopiesAreWrittenForTheOwnerOnly) {
  backend.type("AB\r");
  const SavedReport saved = writeReportFile(console, someAppraisal(), {}, pdf.maker());
  EXPECT_TRUE(backend.scriptDone());
  EXPECT_EQ(saved.fileName, "AB.prn");
  EXPECT_TRUE(saved.copiesNotWritten.empty());
  EXPECT_EQ(directoryListing(dir.path()), "AB.pdf\nAB.prn\nAB.txt\n");
  EXPECT_EQ(fileBytes("AB.prn"), fileReport());
  EXPECT_EQ(fileBytes("AB.pdf"), FakePdf::of(fileReport()));
  EXPECT_EQ(std::get<std::string>(saved.pdf), FakePdf::of(fileReport()));
  EXPECT_EQ(fileBytes("AB.txt"), reportText(fileReport()));
  // 0600 means owner read and write, with no group or other access.
  for (const char* name : {"AB.prn", "AB.pdf", "AB.txt"}) EXPECT_EQ(modeOf(name), 0600u) << name;
  EXPECT_EQ(pdf.calls, 1);
}

// The program's own PDF maker, with the module as built: a real PDF whose
// text copy is UTF-8 with LF line ends.
TEST_F(ReportSavingTest, TheProgramsOwnPdfIsARealPdf) {
  // No maker is passed, so the program's own PDF maker runs. The assertion prints the first
  // failure reason if any copy was not written.
  backend.type("AB\r");
  const SavedReport saved = writeReportFile(console, someAppraisal());
  ASSERT_TRUE(saved.copiesNotWritten.empty()) << saved.copiesNotWritten.front().reason;
  EXPECT_TRUE(fileBytes("AB.pdf").starts_with("%PDF-"));
  EXPECT_EQ(fileBytes("AB.pdf"), std::get<std::string>(saved.pdf));
  const std::string text = fileBytes("AB.txt");
  EXPECT_EQ(text.find('\r'), std::string::npos);
  EXPECT_NE(text.find("Employee      : Ann Brown"), std::string::npos) << text;
}

// Each case lists the names that exist beforehand and the name the question must show. The order
// prn, pdf, txt decides which name that is, whatever order the files were created in. For example,
// {"AB.txt", "AB.prn"} asks about AB.prn.
TEST_F(ReportSavingTest, TheQuestionNamesTheFirstNameTakenAndYesReplacesAllThree) {
  struct Case {
    std::vector<const char*> earlier;
    const char* named;
  };
  const std::vector<Case> cases = {
      {{"AB.prn"}, "AB.prn"},           {{"AB.pdf"}, "AB.pdf"},
      {{"AB.txt"}, "AB.txt"},           {{"AB.pdf", "AB.txt"}, "AB.pdf"},
      {{"AB.txt", "AB.prn"}, "AB.prn"}, {{"AB.prn", "AB.pdf", "AB.txt"}, "AB.prn"},
  };
  for (const Case& c : cases) {
    for (const bool agree : {true, false}) {
      SCOPED_TRACE(std::string("named ") + c.named + (agree ? ", replaced" : ", kept"));
      TempWorkingDirectory fresh;
      ScriptedBackend keys;
      Console screen(keys);
      FakePdf fake;
      for (const char* name : c.earlier) writeFileBytes(name, "earlier");
      // Y replaces; N goes back to the initials, and CD, whose names are all free, is saved with
      // no further question.
      keys.type(agree ? "AB\rY\r" : "AB\rN\rCD\r");
      const SavedReport saved = writeReportFile(screen, someAppraisal(), {}, fake.maker());
      EXPECT_TRUE(keys.scriptDone());
      const std::string question = std::string(c.named) + " already exists. Replace it? (Y/N) ";
      // The keys of "AB\r" take key waits 0 to 2, so wait 3 is the first key read after the
      // question appears.
      const Screen& asked = keys.screensAtKeyWaits().at(3);
      EXPECT_EQ(asked.text(10, 5, 42), kPrompt + "AB");
      EXPECT_EQ(asked.text(11), std::string(80, ' '));
      EXPECT_EQ(asked.text(12), padded(question));
      EXPECT_TRUE(saved.copiesNotWritten.empty());
      if (agree) {
        EXPECT_EQ(saved.fileName, "AB.prn");
        EXPECT_EQ(fileBytes("AB.prn"), fileReport());
        EXPECT_EQ(fileBytes("AB.pdf"), FakePdf::of(fileReport()));
        EXPECT_EQ(fileBytes("AB.txt"), reportText(fileReport()));
      } else {
        EXPECT_EQ(saved.fileName, "CD.prn");
        // After N, every AB name keeps its earlier state: a name that existed keeps its "earlier"
        // bytes, and a name that did not exist is still absent.
        for (const char* name : {"AB.prn", "AB.pdf", "AB.txt"}) {
          const bool wasThere = std::find(c.earlier.begin(), c.earlier.end(),
                                          std::string_view(name)) != c.earlier.end();
          EXPECT_EQ(std::filesystem::exists(name), wasThere) << name;
          if (wasThere) {
            EXPECT_EQ(fileBytes(name), "earlier") << name;
          }
        }
        EXPECT_EQ(fileBytes("CD.pdf"), FakePdf::of(fileReport()));
        EXPECT_EQ(fileBytes("CD.txt"), reportText(fileReport()));
      }
    }
  }
}

// With no earlier file, rows 11 to 25 stay blank on every screen that was presented, not only on
// the last one.
TEST_F(ReportSavingTest, WithNoNameTakenNothingIsAskedAndTheScreenStaysAsItWas) {
  backend.type("AB\r");
  writeReportFile(console, someAppraisal(), {}, pdf.maker());
  for (const Screen& shown : backend.screensShown()) {
    for (int r = 11; r <= 25; ++r) EXPECT_EQ(shown.text(r), padded("")) << "row " << r;
  }
}

// A name that changes while the question waits was not agreed to: the
// names are looked at again after the answer, and asked about anew.
TEST_F(ReportSavingTest, ACopysNameTakenWhileTheQuestionWaitedIsAskedAboutAnew) {
  // Only AB.txt exists at first, so the first question is about it. The hook adds AB.pdf when that
  // question is first shown, and the names are checked again once Y is given.
  writeFileBytes("AB.txt", "earlier text");
  bool acted = false;
  backend.setPresentHook([&](const Screen& shown) {
    // acted makes the hook fire once, so later presents do not rewrite AB.pdf.
    if (acted || shown.text(12, 1, 22) != "AB.txt already exists.") return;
    acted = true;
    writeFileBytes("AB.pdf", "another copy's PDF");
  });
  // Keys: the initials, Y to the AB.txt question, then Y to the new AB.pdf question. Key wait 5 is
  // the first key read on that second question.
  backend.type("AB\rY\rY\r");
  writeReportFile(console, someAppraisal(), {}, pdf.maker());
  EXPECT_TRUE(acted);
  EXPECT_TRUE(backend.scriptDone());
  const Screen& askedAgain = backend.screensAtKeyWaits().at(5);
  EXPECT_EQ(askedAgain.text(12, 1, 42), "AB.txt already exists. Replace it? (Y/N) Y");
  EXPECT_EQ(askedAgain.text(14, 1, 41), "AB.pdf already exists. Replace it? (Y/N) ");
  EXPECT_EQ(fileBytes("AB.pdf"), FakePdf::of(fileReport()));
  EXPECT_EQ(fileBytes("AB.txt"), reportText(fileReport()));
}

// The last look is at most the time the PDF takes before the files are
// written; a name taken in that moment is caught under the directory lock.
// The report file's is asked about; a copy's is left alone and told.
TEST_F(ReportSavingTest, ANameTakenJustBeforeTheWriteIsNeverReplacedUnasked) {
  // Each case takes one of the three names while the PDF is being made. Only the report file's
  // name leads to a question, so only that case types Y.
  struct Case {
    const char* taken;
    bool askedAbout;
  };
  for (const Case& c : {Case{"AB.prn", true}, Case{"AB.pdf", false}, Case{"AB.txt", false}}) {
    SCOPED_TRACE(c.taken);
    TempWorkingDirectory fresh;
    ScriptedBackend keys;
    Console screen(keys);
    FakePdf fake;
    // This runs inside the maker, after the last check of the names and before any file is
    // written.
    fake.during = [&] { writeFileBytes(c.taken, "another copy's file"); };
    keys.type(c.askedAbout ? "AB\rY\r" : "AB\r");
    const SavedReport saved = writeReportFile(screen, someAppraisal(), {}, fake.maker());
    EXPECT_TRUE(keys.scriptDone());
    // Y to the late question about AB.prn does not cause the PDF to be made again.
    EXPECT_EQ(fake.calls, 1) << "the PDF is made once";
    EXPECT_EQ(fileBytes("AB.prn"), fileReport());
    if (c.askedAbout) {
      EXPECT_EQ(screen.screen().text(12, 1, 42), "AB.prn already exists. Replace it? (Y/N) Y");
      EXPECT_TRUE(saved.copiesNotWritten.empty());
    } else {
      EXPECT_EQ(fileBytes(c.taken), "another copy's file");
      ASSERT_EQ(saved.copiesNotWritten.size(), 1u);
      EXPECT_EQ(saved.copiesNotWritten[0].fileName, c.taken);
      EXPECT_EQ(saved.copiesNotWritten[0].reason, "another file was put under its name meanwhile");
      EXPECT_TRUE(saved.copiesNotWritten[0].earlierKept);
    }
  }
}

// F2 after one initial throws QuitRequested before any PDF is made or any file is created.
TEST_F(ReportSavingTest, F2AtTheInitialsMakesNoPdfAndWritesNothing) {
  backend.type("A");
  backend.press(extendedKey(scan::F2));
  EXPECT_THROW(writeReportFile(console, someAppraisal(), {}, pdf.maker()), QuitRequested);
  EXPECT_EQ(pdf.calls, 0);
  EXPECT_EQ(directoryListing(dir.path()), "");
}

// --- copies that cannot be written -----------------------------------------

TEST_F(ReportSavingTest, ACopyThatCannotBeWrittenIsToldAndTheReportStays) {
  // Each case sets up directories or a failing PDF, then lists the screen rows expected after
  // tellCopiesNotWritten and the final directory listing.
  struct Case {
    const char* name;
    std::vector<const char*> directories;  // names taken by a directory, which no file replaces
    bool pdfFails;
    std::vector<std::string> told;  // rows from 12 on
    const char* listing;
  };
  const std::vector<Case> cases = {
      {"no PDF could be made",
       {},
       true,
       {"", "AB.pdf could not be written: the PDF module is not installed", "",
        "The report is saved in AB.prn.", "Press any key to continue."},
       "AB.prn\nAB.txt\n"},
      {"the text copy's name is a directory",
       {"AB.txt"},
       false,
       {"AB.txt already exists. Replace it? (Y/N) Y", "",
        "AB.txt could not be written: Is a directory",
        "The AB.txt there is an earlier file, not this report.", "",
        "The report is saved in AB.prn.", "Press any key to continue."},
       "AB.pdf\nAB.prn\nAB.txt\n"},
      {"both names are directories",
       {"AB.pdf", "AB.txt"},
       false,
       {"AB.pdf already exists. Replace it? (Y/N) Y", "",
        "AB.pdf could not be written: Is a directory",
        "The AB.pdf there is an earlier file, not this report.", "",
        "AB.txt could not be written: Is a directory",
        "The AB.txt there is an earlier file, not this report.", "",
        "The report is saved in AB.prn.", "Press any key to continue."},
       "AB.pdf\nAB.prn\nAB.txt\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempWorkingDirectory fresh;
    ScriptedBackend keys;
    Console screen(keys);
    FakePdf fake;
    for (const char* name : c.directories) std::filesystem::create_directory(name);
    // Any directory under a copy's name triggers the Replace question, which Y answers. Y to the
    // AB.pdf question also covers AB.txt, so each case asks once. The extra "k" is the key that
    // ends the telling.
    keys.type(c.directories.empty() ? "AB\r" : "AB\rY\r");
    keys.type("k");
    const SavedReport saved =
        writeReportFile(screen, someAppraisal(), {},
                        c.pdfFails ? failingPdf("the PDF module is not installed") : fake.maker());
    EXPECT_EQ(fileBytes("AB.prn"), fileReport()) << "the report file is written all the same";
    tellCopiesNotWritten(screen, saved);
    EXPECT_TRUE(keys.scriptDone()) << "a key ends the telling";
    // With no question, the telling starts on row 11. With a question, row 12 still holds the
    // answered question, and the told rows are checked from there.
    const int firstRow = c.directories.empty() ? 11 : 12;
    for (std::size_t i = 0; i < c.told.size(); ++i) {
      const int r = firstRow + static_cast<int>(i);
      EXPECT_EQ(screen.screen().text(r), padded(c.told[i])) << "row " << r;
    }
    EXPECT_EQ(screen.screen().text(10, 5, 42), kPrompt + "AB") << "the prompt stays above";
    EXPECT_EQ(directoryListing(fresh.path()), c.listing);
    // AB.txt is checked only when it is a regular file, because in two of the cases it is a
    // directory.
    if (std::filesystem::is_regular_file("AB.txt")) {
      EXPECT_EQ(fileBytes("AB.txt"), reportText(fileReport()));
    }
  }
}

// An earlier AB.pdf survives because no new PDF could be made. The telling must say that the file
// is an earlier one, not this report.
TEST_F(ReportSavingTest, AnEarlierPdfKeptForWantOfANewOneIsSaidToBeEarlier) {
  writeFileBytes("AB.pdf", "another employee's PDF");
  backend.type("AB\rY\rk");
  const SavedReport saved = writeReportFile(console, someAppraisal(), {},
                                            failingPdf("the PDF could not be made: no font"));
  tellCopiesNotWritten(console, saved);
  EXPECT_EQ(row(14), padded("AB.pdf could not be written: the PDF could not be made: no font"));
  EXPECT_EQ(row(15), padded("The AB.pdf there is an earlier file, not this report."));
  // In the prompt's colours, whatever the question's answer field left.
  const Cell& prompt = console.screen().at(10, 5);
  // Rows 14 to 18 take the prompt cell's colours, whatever colours the question's answer field
  // left behind.
  for (int r = 14; r <= 18; ++r) {
    EXPECT_EQ(console.screen().at(r, 1).foreground, prompt.foreground) << "row " << r;
    EXPECT_EQ(console.screen().at(r, 1).background, prompt.background) << "row " << r;
  }
  EXPECT_EQ(fileBytes("AB.pdf"), "another employee's PDF");
  EXPECT_EQ(fileBytes("AB.txt"), reportText(fileReport()));
  EXPECT_EQ(std::get<PdfFailure>(saved.pdf).reason, "the PDF could not be made: no font");
}

// The present count does not change, which shows that nothing was drawn and no key was awaited.
TEST_F(ReportSavingTest, NothingIsToldWhenEveryCopyWasWritten) {
  backend.type("AB\r");
  const SavedReport saved = writeReportFile(console, someAppraisal(), {}, pdf.maker());
  const int presents = backend.presentCount();
  tellCopiesNotWritten(console, saved);
  EXPECT_EQ(backend.presentCount(), presents) << "no key is awaited";
  EXPECT_EQ(row(12), padded(""));
}

// AB.prn is a directory, so even after Y the report file fails. The error waits for a key the
// script does not have, so the backend throws ScriptExhausted. The listing shows that no copy was
// written.
TEST_F(ReportSavingTest, AReportFileThatCannotBeWrittenWritesNoCopy) {
  std::filesystem::create_directory("AB.prn");
  backend.type("AB\rY\r");
  EXPECT_THROW(writeReportFile(console, someAppraisal(), {}, pdf.maker()),
               testing::ScriptExhausted);
  EXPECT_EQ(row(10, 5, 40), "The report could not be saved in AB.prn:");
  EXPECT_EQ(directoryListing(dir.path()), "AB.prn\n");
}

}  // namespace
}  // namespace korvelin
