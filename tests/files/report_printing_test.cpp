#include "files/report_printing.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "files/printer.h"
#include "files/report.h"
#include "support/environment_variable.h"
#include "support/queue_kind_printing.h"
#include "support/stand_in_lp.h"

namespace korvelin {
namespace {

using testing::EnvironmentVariable;
using testing::StandInLp;

constexpr const char* kPdfDriver =
    "        document-format-supported (1setOf mimeMediaType) = "
    "application/octet-stream,application/pdf,text/plain\n"
    "        printer-make-and-model (textWithoutLanguage) = Generic PDF Printer\n";
// A queue listing application/vnd.cups-raw; the case using it expects QueueKind::Raw and "-o raw".
constexpr const char* kPassThrough =
    "        document-format-supported (1setOf mimeMediaType) = "
    "application/octet-stream,application/vnd.cups-raw\n"
    "        printer-make-and-model (textWithoutLanguage) = Korvelin raw file printer\n";
// The same formats as kPdfDriver, but the case using it expects QueueKind::Raw, so the formats
// alone do not decide the kind.
constexpr const char* kRawQueue =
    "        document-format-supported (1setOf mimeMediaType) = "
    "application/octet-stream,application/pdf,text/plain\n"
    "        printer-make-and-model (textWithoutLanguage) = Local Raw Printer\n";

TEST(PrintReportJob, EachQueueGetsTheFormItTakes) {
  // The bytes every raw queue must receive: escape set-up codes followed by report text, ending
  // with a form feed.
  const std::string raw = std::string("\x1bM\x1bx\x01\r\n\x1bGAcme", 11) + "\r\n\f";
  const std::string pdf = "%PDF-1.4\nthe report\n%%EOF\n";
  // Reads the whole job so lp's input is not left unread, then fails, giving the expected "lp
  // ended with status 1".
  const std::string failingLp = "cat > /dev/null\nexit 1";
  struct Case {
    const char* name;
    const char* lpdest;   // null: not set
    const char* printer;  // null: not set
    std::string ipptoolBody;
    std::string pdf;
    std::string lpBody;
    QueueKind kind;
    std::optional<std::string> lpArgs;  // none: lp is not run
    std::string job;
    std::optional<std::string> failure;
  };
  // Reading the rows: LPDEST wins over PRINTER ("office", not "dot"); with neither set, no -d is
  // passed. If ipptool fails, the job falls back to raw. An empty PDF for a driver queue fails
  // before lp runs.
  const std::vector<Case> cases = {
      {"the default queue has a PDF driver", nullptr, nullptr, kPdfDriver, pdf,
       StandInLp::capturing(), QueueKind::Driver, "-s\n-o\ndocument-format=application/pdf\n", pdf,
       std::nullopt},
      {"the default queue passes bytes through", nullptr, nullptr, kPassThrough, pdf,
       StandInLp::capturing(), QueueKind::Raw, "-s\n-o\nraw\n", raw, std::nullopt},
      {"LPDEST names a queue with a driver", "office", "dot", kPdfDriver, pdf,
       StandInLp::capturing(), QueueKind::Driver,
       "-d\noffice\n-s\n-o\ndocument-format=application/pdf\n", pdf, std::nullopt},
      {"PRINTER names a raw queue", nullptr, "dot", kRawQueue, pdf, StandInLp::capturing(),
       QueueKind::Raw, "-d\ndot\n-s\n-o\nraw\n", raw, std::nullopt},
      {"LPDEST names an instance of a queue", "office/duplex", nullptr, kPdfDriver, pdf,
       StandInLp::capturing(), QueueKind::Driver,
       "-d\noffice/duplex\n-s\n-o\ndocument-format=application/pdf\n", pdf, std::nullopt},
      {"CUPS cannot be asked", nullptr, nullptr, "exit 1", pdf, StandInLp::capturing(),
       QueueKind::Raw, "-s\n-o\nraw\n", raw, std::nullopt},
      {"a queue with a driver and no PDF", nullptr, nullptr, kPdfDriver, "", StandInLp::capturing(),
       QueueKind::Driver, std::nullopt, "",
       "the printer's queue takes documents, and no PDF was made"},
      {"lp refuses the document", nullptr, nullptr, kPdfDriver, pdf, failingLp, QueueKind::Driver,
       std::nullopt, "", "lp ended with status 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const EnvironmentVariable lpdest("LPDEST", c.lpdest);
    const EnvironmentVariable printer("PRINTER", c.printer);
    StandInLp commands(c.lpBody);
    // The default-queue rows expect no -d, so the system default printed here is left for lp to
    // choose.
    commands.add("lpstat", "printf '/run/cups/cups.sock\\nsystem default destination: office\\n'");
    // Swallows ipptool's request and prints the case's attributes; the quoted 'END' keeps the
    // shell from expanding them.
    commands.add("ipptool", "cat > /dev/null\ncat <<'END'\n" + c.ipptoolBody + "\nEND");
    const PrintedReport printed = printReportJob(raw, c.pdf);
    EXPECT_EQ(printed.queue.kind, c.kind) << printed.queue.why;
    // Only the reason is compared; a job with no failure must yield std::nullopt.
    EXPECT_EQ(printed.failure ? std::optional(printed.failure->reason) : std::nullopt, c.failure);
    if (c.lpBody != StandInLp::capturing()) continue;
    // The capture holds one argument per line; std::nullopt here means lp was never started.
    EXPECT_EQ(commands.left("args"), c.lpArgs);
    if (c.lpArgs) {
      EXPECT_EQ(commands.left("job"), c.job);
    }
  }
}

// A name that starts with '-', has more than one '/', or holds a line break is refused before any
// spooler command runs. The "-d" row fails on LPDEST even though PRINTER is usable.
TEST(PrintReportJob, ANamedDestinationThatCouldPassForAnOptionOrAPathIsRefused) {
  struct Case {
    const char* lpdest;
    const char* printer;
    std::string failure;
  };
  const std::vector<Case> cases = {
      {"-oraw", nullptr, "LPDEST does not hold a usable printer name"},
      {"-d", "office", "LPDEST does not hold a usable printer name"},
      {nullptr, "office/a4/b", "PRINTER does not hold a usable printer name"},
      {"office/-oraw", nullptr, "LPDEST does not hold a usable printer name"},
      {nullptr, "office\n-oraw", "PRINTER does not hold a usable printer name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lpdest ? c.lpdest : c.printer);
    const EnvironmentVariable lpdest("LPDEST", c.lpdest);
    const EnvironmentVariable printer("PRINTER", c.printer);
    StandInLp commands(StandInLp::capturing());
    commands.add("lpstat", "echo ran > @DIR@/lpstat.ran\nprintf '/run/cups/cups.sock\\n'");
    commands.add("ipptool", "echo ran > @DIR@/ipptool.ran\ncat > /dev/null");
    const PrintedReport printed = printReportJob("raw", "%PDF-1.4\n");
    ASSERT_TRUE(printed.failure.has_value());
    EXPECT_EQ(printed.failure->reason, c.failure);
    EXPECT_EQ(commands.left("lpstat.ran"), std::nullopt) << "nothing is asked";
    EXPECT_EQ(commands.left("ipptool.ran"), std::nullopt);
    EXPECT_EQ(commands.left("args"), std::nullopt) << "nothing is sent";
  }
}

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string contentsOf(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Against a real spooler: tests/cups/print_through_cups.sh starts a private
// cupsd, names one of its queues in LPDEST (or none, for its default queue),
// the kind the queue must be judged, a PDF to stand for the report's, and the
// file the queue's printer writes. A raw queue must print the set-up codes
// and the report byte for byte; what a queue with a driver made of the PDF
// the script reads itself.
TEST(PrintReportJob, ThroughARealSpooler) {
  const char* expected = std::getenv("KORVELIN_SPOOLER_KIND");
  const char* pdfPath = std::getenv("KORVELIN_SPOOLER_PDF");
  const char* output = std::getenv("KORVELIN_SPOOLER_OUTPUT");
  // All three variables come from tests/cups/print_through_cups.sh; a plain test run skips this
  // test.
  if (expected == nullptr || pdfPath == nullptr || output == nullptr) {
    GTEST_SKIP() << "needs tests/cups/print_through_cups.sh";
  }
  // A minimal appraisal with one comment line in each list, enough for writeReport to lay out a
  // full report.
  Appraisal appraisal;
  appraisal.companyName = "Acme";
  appraisal.dateLine = "March  5, 2024";
  appraisal.improvementComments.count = 1;
  appraisal.strengthComments.count = 1;
  ReportSink sink = ReportSink::printer();
  writeReport(appraisal, sink, "");
  // What a raw queue must print byte for byte: the set-up codes for "IBM", then the report laid
  // out for the printer.
  const std::string raw = std::string(printerSetupCodes("IBM")) + sink.bytes();
  const std::string pdf = contentsOf(pdfPath);
  ASSERT_TRUE(pdf.starts_with("%PDF-")) << pdfPath;

  const PrintedReport printed = printReportJob(raw, pdf);
  // Compared with "" so that any failure shows its reason in the assertion message.
  ASSERT_EQ(printed.failure ? printed.failure->reason : "", "");
  EXPECT_STREQ(printed.queue.kind == QueueKind::Raw ? "Raw" : "Driver", expected)
      << printed.queue.why;
  // What a queue with a driver made of the PDF is checked by the script.
  if (printed.queue.kind != QueueKind::Raw) return;
  std::string printedBytes;
  // The queue's printer writes its output after lp returns, so the file is polled every 100 ms, up
  // to 300 times (30 s), until it is as long as the bytes sent.
  for (int tries = 0; tries < 300 && printedBytes.size() < raw.size(); ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    printedBytes = contentsOf(output);
  }
  EXPECT_EQ(printedBytes, raw);
}

}  // namespace
}  // namespace korvelin
