/*
 * Checks how the kind of a CUPS queue is found. parseLpstat reads the server and the default
 * destination from lpstat's output. queueUri builds an ipp URI for a queue on that server.
 * parseIpptoolReport reads a queue's formats and make-and-model from ipptool's test report.
 * askQueueKind runs lpstat, then ipptool, and gives a QueueVerdict. Its tests put scripted lpstat
 * and ipptool commands in place that record their arguments, locale and input, and they check
 * which commands ran.
 */
#include "files/queue_query.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "support/environment_variable.h"
#include "support/queue_kind_printing.h"
#include "support/stand_in_lp.h"

namespace korvelin {
namespace {

using testing::EnvironmentVariable;
using testing::StandInLp;

TEST(ParseLpstat, TheServerAndTheDefaultDestination) {
  struct Case {
    const char* output;
    std::string server;
    std::optional<std::string> defaultDestination;
  };
  // The first line is the server. "system default destination: X" gives X cut at its slash, so
  // dot/wide gives dot. Without that line there is no default, and empty output gives an empty
  // server.
  const std::vector<Case> cases = {
      {"/run/cups/cups.sock\nsystem default destination: office\n", "/run/cups/cups.sock",
       "office"},
      {"localhost:631\nno system default destination\n", "localhost:631", std::nullopt},
      // An instance is a set of saved options on a queue, not a queue.
      {"printhost:631\nsystem default destination: dot/wide\n", "printhost:631", "dot"},
      {"/run/cups/cups.sock\n", "/run/cups/cups.sock", std::nullopt},
      {"/run/cups/cups.sock", "/run/cups/cups.sock", std::nullopt},
      {"", "", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    const SpoolerServer answer = parseLpstat(c.output);
    EXPECT_EQ(answer.server, c.server);
    EXPECT_EQ(answer.defaultDestination, c.defaultDestination);
  }
}

TEST(QueueUri, ASocketOrAHostAndTheQueueAlwaysAName) {
  struct Case {
    const char* server;
    const char* queue;
    std::optional<std::string> uri;
  };
  // A socket path is percent-encoded whole as the host; for example /tmp/a b/cups.sock becomes
  // %2Ftmp%2Fa%20b%2Fcups.sock. The queue is encoded byte by byte: a space as %20, % as %25, # as
  // %23, ? as %3F, and ü as %C3%BC. A bare IPv6 address is put in brackets. An empty server, or
  // one with a space, a user part or a path, gives no URI.
  const std::vector<Case> cases = {
      {"/run/cups/cups.sock", "office", "ipp://%2Frun%2Fcups%2Fcups.sock/printers/office"},
      {"/tmp/a b/cups.sock", "x", "ipp://%2Ftmp%2Fa%20b%2Fcups.sock/printers/x"},
      {"localhost:631", "Office Laser", "ipp://localhost:631/printers/Office%20Laser"},
      {"printhost:631", "a%b#c?d", "ipp://printhost:631/printers/a%25b%23c%3Fd"},
      {"printhost:631",
       "Dr\xC3\xBC"
       "cker",
       "ipp://printhost:631/printers/Dr%C3%BCcker"},
      {"::1", "q", "ipp://[::1]/printers/q"},
      {"[::1]:8631", "q", "ipp://[::1]:8631/printers/q"},
      {"", "q", std::nullopt},
      {"print host:631", "q", std::nullopt},
      {"evil@host:631", "q", std::nullopt},
      {"host:631/x", "q", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.server) + " " + c.queue);
    EXPECT_EQ(queueUri(c.server, c.queue), c.uri);
  }
}

// What ipptool -t printed for the request against the private cupsd of
// tests/cups/print_through_cups.sh.
constexpr const char* kPassThroughReport =
    "\"/dev/stdin\":\n"
    "    What the queue takes                                                 [PASS]\n"
    "        document-format-supported (1setOf mimeMediaType) = "
    "application/octet-stream,application/vnd.cups-raw\n"
    "        printer-make-and-model (textWithoutLanguage) = Korvelin raw file printer\n";
// This report lists application/pdf under an ordinary model, so the queue is judged Driver.
constexpr const char* kPdfDriverReport =
    "\"/dev/stdin\":\n"
    "    What the queue takes                                                 [PASS]\n"
    "        document-format-supported (1setOf mimeMediaType) = "
    "application/octet-stream,application/pdf,application/postscript,text/plain\n"
    "        printer-make-and-model (textWithoutLanguage) = Generic PDF Printer\n";
// This report lists application/pdf too, but its model names a raw queue, so the queue is judged
// Raw.
constexpr const char* kRawQueueReport =
    "\"/dev/stdin\":\n"
    "    What the queue takes                                                 [PASS]\n"
    "        document-format-supported (1setOf mimeMediaType) = "
    "application/msword,application/octet-stream,application/pdf,text/plain\n"
    "        printer-make-and-model (textWithoutLanguage) = Local Raw Printer\n";
// A refused request has no attribute lines, so nothing is read from it.
constexpr const char* kNotFoundReport =
    "\"/dev/stdin\":\n"
    "    What the queue takes                                                 [FAIL]\n"
    "        RECEIVED: 127 bytes in response\n"
    "        status-code = client-error-not-found (The printer or class does not exist.)\n"
    "        EXPECTED: STATUS successful-ok (got client-error-not-found)\n"
    "        status-message=\"The printer or class does not exist.\"\n";

TEST(ParseIpptoolReport, TheTwoAttributesAskedFor) {
  struct Case {
    const char* name;
    const char* report;
    std::vector<std::string> formats;
    std::string makeAndModel;
  };
  // The formats are split at commas. The model is everything after the first " = ", so "A, B (C) =
  // D" stays whole. The order of the two lines does not matter, and a report without them gives
  // empty values.
  const std::vector<Case> cases = {
      {"pass-through",
       kPassThroughReport,
       {"application/octet-stream", "application/vnd.cups-raw"},
       "Korvelin raw file printer"},
      {"PDF driver",
       kPdfDriverReport,
       {"application/octet-stream", "application/pdf", "application/postscript", "text/plain"},
       "Generic PDF Printer"},
      {"one format, the model first",
       "        printer-make-and-model (textWithoutLanguage) = A, B (C) = D\n"
       "        document-format-supported (mimeMediaType) = application/pdf\n",
       {"application/pdf"},
       "A, B (C) = D"},
      {"refused", kNotFoundReport, {}, ""},
      {"nothing", "", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QueueAttributes attributes = parseIpptoolReport(c.report);
    EXPECT_EQ(attributes.documentFormats, c.formats);
    EXPECT_EQ(attributes.makeAndModel, c.makeAndModel);
  }
}

// A stand-in lpstat printing `output` and ending with `status`, and an
// ipptool running `ipptoolBody` after keeping what it was given; each keeps
// its arguments and its LC_ALL.
void addQuestionCommands(const StandInLp& commands, const std::string& lpstatOutput,
                         int lpstatStatus, const std::string& ipptoolBody) {
  commands.add("lpstat",
               "printf '%s\\n' \"$@\" > @DIR@/lpstat.args\n"
               "printf '%s' \"$LC_ALL\" > @DIR@/lpstat.locale\n"
               "printf '%s' '" +
                   lpstatOutput + "'\nexit " + std::to_string(lpstatStatus));
  commands.add("ipptool",
               "printf '%s\\n' \"$@\" > @DIR@/ipptool.args\n"
               "printf '%s' \"$LC_ALL\" > @DIR@/ipptool.locale\n"
               "cat > @DIR@/ipptool.request\n" +
                   ipptoolBody);
}

// The quoted END delimiter stops the shell from expanding anything in the report. Every report
// ends with a newline, so END stands on its own line.
std::string reporting(const char* report) { return "cat <<'END'\n" + std::string(report) + "END"; }

TEST(AskQueueKind, AsksLpstatThenIpptoolAndJudgesTheAnswer) {
  struct Case {
    const char* name;
    std::optional<std::string> destination;
    std::string lpstatOutput;
    int lpstatStatus;
    std::string ipptoolBody;
    QueueKind kind;
    std::string why;  // a part of the reason given
    std::string lpstatArgs;
    std::optional<std::string> uri;  // none: ipptool is not run
  };
  // A named destination makes lpstat run with -H alone, while the default adds -d. An instance is
  // asked about as its queue. ipptool does not run when there is no default, when the name or
  // server is unusable, or when lpstat fails. When the queue is missing, ipptool runs and fails,
  // and the verdict falls back to Raw.
  const std::vector<Case> cases = {
      {"a named queue with a PDF driver", "office", "/run/cups/cups.sock\n", 0,
       reporting(kPdfDriverReport), QueueKind::Driver, "takes PDF", "-H\n",
       "ipp://%2Frun%2Fcups%2Fcups.sock/printers/office"},
      {"the default queue, pass-through", std::nullopt,
       "/run/cups/cups.sock\nsystem default destination: dot/wide\n", 0,
       reporting(kPassThroughReport), QueueKind::Raw, "takes no PDF", "-H\n-d\n",
       "ipp://%2Frun%2Fcups%2Fcups.sock/printers/dot"},
      {"an instance of a queue: CUPS is asked about the queue", "office/duplex",
       "/run/cups/cups.sock\n", 0, reporting(kPdfDriverReport), QueueKind::Driver, "takes PDF",
       "-H\n", "ipp://%2Frun%2Fcups%2Fcups.sock/printers/office"},
      {"a raw queue on another server", "Office Laser", "printhost:631\n", 0,
       reporting(kRawQueueReport), QueueKind::Raw, "raw queue", "-H\n",
       "ipp://printhost:631/printers/Office%20Laser"},
      {"no default destination", std::nullopt, "localhost:631\nno system default destination\n", 0,
       reporting(kPdfDriverReport), QueueKind::Raw, "no default destination", "-H\n-d\n",
       std::nullopt},
      {"a default whose name reads as an option", std::nullopt,
       "/run/cups/cups.sock\nsystem default destination: -oraw\n", 0, reporting(kPdfDriverReport),
       QueueKind::Raw, "name is not usable", "-H\n-d\n", std::nullopt},
      {"a server no address can hold", "office", "print host:631\n", 0, reporting(kPdfDriverReport),
       QueueKind::Raw, "no usable server", "-H\n", std::nullopt},
      {"lpstat fails", "office", "", 1, reporting(kPdfDriverReport), QueueKind::Raw,
       "(lpstat ended with status 1)", "-H\n", std::nullopt},
      {"the queue is not there", "office", "/run/cups/cups.sock\n", 0,
       reporting(kNotFoundReport) + "\nexit 1", QueueKind::Raw, "(ipptool ended with status 1)",
       "-H\n", "ipp://%2Frun%2Fcups%2Fcups.sock/printers/office"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StandInLp commands("exit 0");
    addQuestionCommands(commands, c.lpstatOutput, c.lpstatStatus, c.ipptoolBody);
    // A German locale is set so the test can see that both commands are given the C locale
    // instead, and so answer in English.
    const EnvironmentVariable lcAll("LC_ALL", "de_DE.UTF-8");
    // An empty PrintWait leaves the waiting to askQueueKind itself.
    const QueueVerdict verdict = askQueueKind(c.destination, {});
    EXPECT_EQ(verdict.kind, c.kind);
    EXPECT_NE(verdict.why.find(c.why), std::string::npos) << verdict.why;
    EXPECT_EQ(commands.left("lpstat.args"), c.lpstatArgs);
    EXPECT_EQ(commands.left("lpstat.locale"), "C") << "lpstat's output is read in English";
    if (!c.uri) {
      EXPECT_EQ(commands.left("ipptool.args"), std::nullopt) << "ipptool was not run";
      continue;
    }
    // ipptool gets -t for a test report, -T 10, the queue's URI, and /dev/stdin, from which it
    // reads the request.
    EXPECT_EQ(commands.left("ipptool.args"), "-t\n-T\n10\n" + *c.uri + "\n/dev/stdin\n");
    // The request that ipptool read must be exactly kQueueKindRequest.
    EXPECT_EQ(commands.left("ipptool.request"), std::string(kQueueKindRequest));
    EXPECT_EQ(commands.left("ipptool.locale"), "C");
  }
}

TEST(AskQueueKind, WithoutIpptoolTheQueueIsSentRawAndTheReasonSaysSo) {
  StandInLp commands("exit 0");
  // lpstat's stand-in needs nothing but the shell's own commands, so the
  // search path can hold its directory alone.
  commands.add("lpstat", "printf '/run/cups/cups.sock\\n'");
  const EnvironmentVariable path("PATH", commands.bin().c_str());
  const QueueVerdict verdict = askQueueKind("office", {});
  EXPECT_EQ(verdict.kind, QueueKind::Raw);
  EXPECT_EQ(verdict.why,
            "CUPS could not be asked what the queue takes (ipptool could not be started: No such "
            "file or directory); sent raw");
}

TEST(AskQueueKind, EveryWaitGoesThroughTheCallersWait) {
  StandInLp commands("exit 0");
  addQuestionCommands(commands, "/run/cups/cups.sock\n", 0,
                      "sleep 0.1\n" + reporting(kPdfDriverReport));
  // Both commands take a while, so each is waited for even on a loaded
  // machine, where a quick one may have ended before the first look.
  commands.add("lpstat", "sleep 0.1\nprintf '/run/cups/cups.sock\\n'");
  int waits = 0;
  // Counts every wait and requires each one to have a positive timeout.
  const PrintWait wait = [&waits](std::span<pollfd> watched, int timeoutMillis) {
    ++waits;
    EXPECT_GT(timeoutMillis, 0) << "a question has a deadline";
    ::poll(watched.data(), watched.size(), timeoutMillis);
  };
  EXPECT_EQ(askQueueKind("office", wait).kind, QueueKind::Driver);
  EXPECT_GE(waits, 2) << "at least one wait for each command";
}

// Against a real spooler: tests/cups/print_through_cups.sh starts a private
// cupsd, names one of its queues in LPDEST (or none, for its default queue)
// and the kind the queue must be judged, Raw or Driver.
TEST(AskQueueKind, OfARealSpooler) {
  const char* expected = std::getenv("KORVELIN_SPOOLER_KIND");
  // Runs only when the script has named the kind the queue must be judged.
  if (expected == nullptr) GTEST_SKIP() << "needs tests/cups/print_through_cups.sh";
  const std::optional<NamedDestination> named = namedDestination();
  // Asks about the destination that LPDEST or PRINTER names, or about the default queue when
  // neither does.
  const QueueVerdict verdict = askQueueKind(named ? std::optional(named->name) : std::nullopt, {});
  const char* kind = verdict.kind == QueueKind::Raw ? "Raw" : "Driver";
  // Prints the verdict and its reason, so a run against the real spooler shows how the queue was
  // judged.
  std::cout << (named ? named->name : "the default queue") << ": " << kind << ", " << verdict.why
            << "\n";
  EXPECT_STREQ(kind, expected) << verdict.why;
}

}  // namespace
}  // namespace korvelin
