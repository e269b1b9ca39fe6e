/*
 * Checks the queue helpers that need no spooler. classifyQueue judges, from a queue's document
 * formats and make-and-model, whether it should get a PDF through its driver or a raw job.
 * isUsableQueueName decides which destination names may be handed on, and queueOfDestination
 * strips an instance. namedDestination reads LPDEST and PRINTER from the environment. Each test
 * walks a table of cases and names the case in any failure.
 */
#include "files/print_queue.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/environment_variable.h"
#include "support/queue_kind_printing.h"

namespace korvelin {
namespace {

using testing::EnvironmentVariable;

// The format lists cupsd gave the queues of tests/cups/print_through_cups.sh,
// cut short where they run on.
const std::vector<std::string> kPdfDriverFormats = {"application/octet-stream",
                                                    "application/pdf",
                                                    "application/postscript",
                                                    "application/vnd.cups-pdf",
                                                    "application/vnd.cups-raw",
                                                    "image/png",
                                                    "text/plain"};
// Only pass-through formats and no PDF type, so a queue listing just these is judged Raw.
const std::vector<std::string> kPassThroughFormats = {"application/octet-stream",
                                                      "application/vnd.cups-raw"};
// Lists application/pdf among many other types, the way raw queues and classes do, so here only
// the make-and-model can tell the kinds apart.
const std::vector<std::string> kEveryFormat = {"application/msword",
                                               "application/octet-stream",
                                               "application/pdf",
                                               "application/postscript",
                                               "application/vnd.cups-raw",
                                               "image/jpeg",
                                               "text/plain"};

TEST(ClassifyQueue, ByFormatsAndMakeAndModel) {
  struct Case {
    const char* name;
    std::vector<std::string> formats;
    std::string makeAndModel;
    QueueKind kind;
    std::string why;  // a part of the reason given
  };
  // The cases show the order of the checks. An empty format list gives Raw whatever the model. A
  // model that is exactly a raw queue's or a class's gives Raw, even when application/pdf is
  // listed. Otherwise application/pdf, in any case of letters, gives Driver. Look-alike types such
  // as application/vnd.cups-pdf or application/pdfx do not count as PDF.
  const std::vector<Case> cases = {
      {"a queue with a PDF driver", kPdfDriverFormats, "Generic PDF Printer", QueueKind::Driver,
       "takes PDF"},
      {"a driverless queue",
       {"application/pdf", "image/urf"},
       "HP LaserJet M1536dnf MFP, driverless, cups-filters 1.28.17",
       QueueKind::Driver,
       "takes PDF"},
      {"a pass-through driver", kPassThroughFormats, "Korvelin raw file printer", QueueKind::Raw,
       "takes no PDF"},
      {"a raw queue lists every format", kEveryFormat, "Local Raw Printer", QueueKind::Raw,
       "raw queue"},
      {"a class lists every format", kEveryFormat, "Local Printer Class", QueueKind::Raw, "class"},
      {"no information", {}, "", QueueKind::Raw, "no formats"},
      {"a model but no formats", {}, "Generic PDF Printer", QueueKind::Raw, "no formats"},
      {"formats unknown to the program",
       {"text/plain", "application/x-weird"},
       "Text Only",
       QueueKind::Raw,
       "takes no PDF"},
      {"only the spooler's own PDF type",
       {"application/vnd.cups-pdf", "application/pdfx"},
       "X",
       QueueKind::Raw,
       "takes no PDF"},
      {"a MIME type in capitals", {"APPLICATION/PDF"}, "Y", QueueKind::Driver, "takes PDF"},
      {"a model that only resembles a raw queue's", kEveryFormat, "Local Raw Printer 2",
       QueueKind::Driver, "takes PDF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The formats and the make-and-model go to classifyQueue together as one value.
    const QueueVerdict verdict = classifyQueue({c.formats, c.makeAndModel});
    EXPECT_EQ(verdict.kind, c.kind);
    // The reason is checked only for the fragment the case names, so the wording around it may
    // change.
    EXPECT_NE(verdict.why.find(c.why), std::string::npos) << verdict.why;
  }
}

TEST(QueueName, OnlyNamesThatCannotReadAsAnOptionOrAPath) {
  // A queue, or a queue and one of its instances.
  const std::vector<std::string> usable = {"pdf",
                                           "Office_Laser",
                                           "laser-2",
                                           "a.b",
                                           "x-",
                                           "Dr\xC3\xBC"
                                           "cker",
                                           "name with space",
                                           "a%b#c",
                                           "office/duplex",
                                           "pdf/a4",
                                           "a-/b-"};
  // Spaces, UTF-8 letters, % and #, and one slash between two non-empty parts are all allowed.
  for (const std::string& name : usable) {
    EXPECT_TRUE(isUsableQueueName(name)) << "[" << name << "]";
  }
  // A name is refused when it is empty, starts with a dash, or holds a control character such as a
  // tab, newline, escape, DEL or NUL. It is also refused when a slash does not separate exactly
  // two non-empty parts. The part after the slash may not start with a dash either. The three-byte
  // string keeps the NUL that a plain literal would end at.
  const std::vector<std::string> refused = {
      "",        "-",    "-oraw", "--help",   "/dev/lp0", "a/b/c",
      "office/", "/a4",  "/",     "a//b",     "-o/raw",   "office/-oraw",
      "a\nb",    "a\tb", "\x7f",  "a\x1b[2J", "a/b\n",    std::string("a\0b", 3)};
  for (const std::string& name : refused) {
    EXPECT_FALSE(isUsableQueueName(name)) << "[" << name << "]";
  }
}

TEST(QueueName, TheQueueOfAnInstanceIsTheNameBeforeTheSlash) {
  // The queue is the part before the slash; a name without a slash is its own queue.
  EXPECT_EQ(queueOfDestination("office/duplex"), "office");
  EXPECT_EQ(queueOfDestination("office"), "office");
}

TEST(NamedDestination, LpdestThenPrinterAsLpTakesThem) {
  struct Case {
    const char* lpdest;    // null: not set
    const char* printer;   // null: not set
    const char* variable;  // null: no destination named
    const char* name;
  };
  // LPDEST wins when it is set and not empty; an empty LPDEST counts as unset, so PRINTER is tried
  // next. PRINTER set to lp names no destination, while LPDEST set to lp does.
  const std::vector<Case> cases = {
      {nullptr, nullptr, nullptr, ""},
      {"office", nullptr, "LPDEST", "office"},
      {nullptr, "dot", "PRINTER", "dot"},
      {"office", "dot", "LPDEST", "office"},
      {"", "dot", "PRINTER", "dot"},
      {"", "", nullptr, ""},
      {nullptr, "lp", nullptr, ""},
      {"lp", nullptr, "LPDEST", "lp"},
      // Named as it is; whether it is usable is judged by isUsableQueueName.
      {"-oraw", nullptr, "LPDEST", "-oraw"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("LPDEST=") + (c.lpdest ? c.lpdest : "(unset)") +
                 " PRINTER=" + (c.printer ? c.printer : "(unset)"));
    // Each case sets, or for null unsets, both variables through objects that last only for this
    // iteration.
    const EnvironmentVariable lpdest("LPDEST", c.lpdest);
    const EnvironmentVariable printer("PRINTER", c.printer);
    // Empty when neither variable names a destination.
    const std::optional<NamedDestination> named = namedDestination();
    if (c.variable == nullptr) {
      EXPECT_FALSE(named.has_value());
    } else {
      ASSERT_TRUE(named.has_value());
      EXPECT_EQ(named->variable, c.variable);
      EXPECT_EQ(named->name, c.name);
    }
  }
}

}  // namespace
}  // namespace korvelin
