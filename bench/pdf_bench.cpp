/*
 * Times four ways of turning one fixed appraisal report into a PDF, and inspects what each leaves.
 * measureReportPdfs writes the report built from wholeAppraisal once as a .prn file and as text,
 * runs each maker once to warm caches, then runs the makers in turn for the given rounds, keeping
 * wall time, CPU and peak memory. A maker that fails is marked and not run again. readBack uses
 * pdfinfo, pdffonts and pdftotext to record size, page size, fonts and whether the name and box
 * line come back as text. pdfTable and pdfTargetTable format these, comparing the korvelin rows
 * with the peers.
 */
#include "pdf_bench.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "figures.h"
#include "files/report.h"
#include "files/report_pdf.h"
#include "files/report_text.h"
#include "record/appraisal.h"

// Passed to posix_spawnp so every child gets this process's environment.
extern char** environ;

namespace korvelin::bench {

namespace {

namespace fs = std::filesystem;

// The employee's name and a comment line as the PDF's text must give them back.
const std::string kNameInUtf8 = "Jos\u00e9 M\u00fcller";
const std::string kBoxInUtf8 = "\u2554\u2550\u2550\u2550\u2557 Targets met \u2551 Q1-Q4 \u2551";

// Pads, or cuts, the text to 69 columns, the width every comment line is stored at.
std::string commentLine(const std::string& text) {
  std::string line = text;
  line.resize(69, ' ');
  return line;
}

// A whole appraisal: every field, every area, eight lines in each comment
// section, an accented name and a line of box-drawing characters.
Appraisal wholeAppraisal() {
  // Each area n takes letter n - 1 of `letters`; ratingFor's result is dereferenced without a
  // check, so each letter used must be one it accepts.
  Appraisal a;
  a.companyName = "Acme Widgets Ltd";
  a.dateLine = "December 13, 2026";
  a.printerType = "EPSON";
  a.employeeName = "Jos\x82 M\x81ller";
  a.jobTitle = "Senior Clerk";
  a.dateHired = "03/15/2015";
  a.socialSecurityNumber = "123-45-6789";
  a.department = "Accounts";
  a.manager = "John Smith";
  a.reviewer = "Mary Jones";
  a.reviewerTitle = "Director";
  const char* letters = "EVGFUEEVVGGEEVGE";
  for (int area = 1; area <= kAreaCount; ++area) {
    rateArea(a, area, *ratingFor({&letters[area - 1], 1}));
  }
  a.absences = 3;
  a.timesLate = 1;
  // Must run before overallEvaluationFor, which reads the totalScore it sets.
  computeTotal(a);
  a.overallEvaluation = std::string(overallEvaluationFor(a.totalScore));
  const std::vector<std::string> improvement = {
      "Reports reach the manager late at the end of most months; the",
      "figures are right, but the others wait for them.",
      "\xc9\xcd\xcd\xcd\xbb Targets met \xba Q1-Q4 \xba",
      "Should hand routine checks to the new clerks and spend the time",
      "on the supplier accounts, which need an experienced eye.",
      "Could speak up more in the weekly meetings: the team would",
      "profit from what Jos\x82 sees in the ledgers.",
      "Agreed goal: month-end figures by the third working day."};
  const std::vector<std::string> strengths = {
      "Knows every customer account and its history by heart.",
      "Accurate: no correction was needed in the audited sample.",
      "Patient and clear when training new colleagues; two of",
      "them now work on their own.",
      "Keeps calm at the year-end close and helps where needed.",
      "Suggested the new filing order that halved search times.",
      "Reliable: absent three days, late once in the whole year.",
      "Ready for the senior role in the coming year."};
  // Slots are 1-based: all 16 are blanked first, then 1 to 8 filled, and count says that eight are
  // in use.
  for (std::size_t slot = 1; slot <= 16; ++slot) {
    a.improvementComments.lines[slot] = commentLine("");
    a.strengthComments.lines[slot] = commentLine("");
  }
  for (std::size_t i = 0; i < 8; ++i) {
    a.improvementComments.lines[i + 1] = commentLine(improvement[i]);
    a.strengthComments.lines[i + 1] = commentLine(strengths[i]);
  }
  a.improvementComments.count = 8;
  a.strengthComments.count = 8;
  return a;
}

struct Run {
  // Stays -1 unless the child exits normally with a status, so a failed spawn or a kill by signal
  // counts as failure; peakKib stays NaN where no peak is measured.
  int exitStatus = -1;
  double wallMicros = 0;
  double cpuMicros = 0;
  double peakKib = NAN;
};

// One way of making the PDF; returns its figures.
struct Maker {
  // make runs the maker once and returns its figures; pdf is the file it leaves for readBack.
  std::string name;
  std::function<Run()> make;
  fs::path pdf;
};

double micros(const timeval& time) {
  return static_cast<double>(time.tv_sec) * 1e6 + static_cast<double>(time.tv_usec);
}

// Starts `argv` (looked up on the search path) with its standard output in
// `output` (or /dev/null) and its errors in /dev/null, and waits for it.
Run runOnce(const std::vector<std::string>& argv, const std::optional<fs::path>& output) {
  std::vector<char*> arguments;
  // The pointers point into argv's strings, which outlive the spawn because argv is held by the
  // caller.
  for (const std::string& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
  arguments.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string outPath = output ? output->string() : "/dev/null";
  // In the child, standard output is created or truncated with mode 0644, so each run starts from
  // an empty file.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  Run run;
  pid_t pid = 0;
  const auto start = std::chrono::steady_clock::now();
  const int spawned =
      posix_spawnp(&pid, arguments[0], &actions, nullptr, arguments.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // A spawn that fails returns the default Run, whose exit status -1 marks the maker failed.
  if (spawned != 0) return run;
  int status = 0;
  // wait4 is retried while a signal interrupts it, so usage is only read once the child has really
  // been reaped.
  rusage usage{};
  // The usage wait4 reports includes the children the maker waited for
  // (paps and ps2pdf under the shell, the filters under cupsfilter).
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  const auto end = std::chrono::steady_clock::now();
  run.wallMicros = std::chrono::duration<double, std::micro>(end - start).count();
  run.cpuMicros = micros(usage.ru_utime) + micros(usage.ru_stime);
  // ru_maxrss is stored as reported, and the table labels it KiB.
  run.peakKib = static_cast<double>(usage.ru_maxrss);
  if (WIFEXITED(status)) run.exitStatus = WEXITSTATUS(status);
  return run;
}

// The PDF as the running program makes it, in a child process of this one
// (reportPdfInChild), written to `pdf`. Processor time from the usage of
// reaped children; their peak memory is not told apart from the peers'.
Run runInChild(const std::string& report, const fs::path& module, const fs::path& pdf) {
  rusage before{};
  getrusage(RUSAGE_CHILDREN, &before);
  const auto start = std::chrono::steady_clock::now();
  const std::variant<std::string, PdfFailure> made =
      reportPdfInChild(report, pdfSettingsNow(), module);
  Run run;
  // A PdfFailure leaves exitStatus at -1; a write that fails gives 1. Either way the maker is
  // marked failed.
  if (const auto* bytes = std::get_if<std::string>(&made)) {
    std::ofstream out(pdf, std::ios::binary);
    out << *bytes;
    run.exitStatus = out.good() ? 0 : 1;
  }
  const auto end = std::chrono::steady_clock::now();
  rusage after{};
  getrusage(RUSAGE_CHILDREN, &after);
  run.wallMicros = std::chrono::duration<double, std::micro>(end - start).count();
  run.cpuMicros = micros(after.ru_utime) + micros(after.ru_stime) - micros(before.ru_utime) -
                  micros(before.ru_stime);
  return run;
}

// What a tool prints on its standard output.
std::string outputOf(const std::vector<std::string>& argv, const fs::path& scratch) {
  // Every tool writes the same scratch file, overwriting the last one; runOnce's result is
  // ignored, so a tool that fails gives empty or partial text.
  const fs::path file = scratch / "tool-output.txt";
  runOnce(argv, file);
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Size, page size, fonts and text of the PDF the maker left.
void readBack(PdfFigures& figures, const fs::path& pdf, const fs::path& scratch) {
  std::error_code error;
  figures.bytes = static_cast<double>(fs::file_size(pdf, error));
  std::smatch match;
  const std::string info = outputOf({"pdfinfo", pdf.string()}, scratch);
  // Takes the rest of pdfinfo's "Page size:" line; with no such line, pageSize stays as it was.
  if (std::regex_search(info, match, std::regex(R"(Page size: +([^\n]*))")))
    figures.pageSize = match[1];
  const std::string fonts = outputOf({"pdffonts", pdf.string()}, scratch);
  // Matches only pdffonts table rows, which end in the three yes/no columns (embedded, subset,
  // Unicode map) and two numbers; the header and rule lines do not match.
  const std::regex row(R"(^\S+\s.*\s(yes|no)\s+(yes|no)\s+(yes|no)\s+\d+\s+\d+$)");
  std::istringstream lines(fonts);
  for (std::string line; std::getline(lines, line);) {
    if (!std::regex_match(line, match, row)) continue;
    ++figures.fonts;
    figures.fontsEmbedded += match[1] == "yes";
    figures.fontsWithUnicodeMap += match[3] == "yes";
  }
  const std::string text = outputOf({"pdftotext", "-enc", "UTF-8", pdf.string(), "-"}, scratch);
  // Searchable only if both the name and the box line come back from the UTF-8 extraction.
  figures.searchable =
      text.find(kNameInUtf8) != std::string::npos && text.find(kBoxInUtf8) != std::string::npos;
}

std::string format(const char* pattern, double value) {
  if (std::isnan(value)) return "n/a";
  char text[64];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

std::string millis(double value) { return format("%.1f ms", value / 1000.0); }

// One NaN peak makes the whole cell "n/a", so the in-child maker always shows "n/a".
std::string peakText(const std::vector<double>& peaks) {
  for (double peak : peaks) {
    if (std::isnan(peak)) return "n/a";
  }
  return format("%.0f KiB", median(peaks));
}

// Failed rows are skipped, so no ratio is taken against a failure.
const PdfFigures* find(const std::vector<PdfFigures>& figures, const std::string& program) {
  for (const PdfFigures& f : figures) {
    if (f.program == program && f.failure.empty()) return &f;
  }
  return nullptr;
}

}  // namespace

std::vector<PdfFigures> measureReportPdfs(const fs::path& directory, const fs::path& tool,
                                          const fs::path& module, int rounds) {
  // Built once: the .prn goes to the korvelin tool and the child path, the text copy to the peers,
  // and every round reads the same files.
  const Appraisal appraisal = wholeAppraisal();
  ReportSink sink = ReportSink::file();
  writeReport(appraisal, sink, " ");
  const fs::path report = directory / "JM.prn";
  const fs::path text = directory / "JM.txt";
  std::ofstream(report, std::ios::binary) << sink.bytes();
  std::ofstream(text, std::ios::binary) << reportText(sink.bytes());

  const fs::path ours = directory / "korvelin.pdf";
  const fs::path ourChild = directory / "korvelin-child.pdf";
  const fs::path cups = directory / "cupsfilter.pdf";
  const fs::path paps = directory / "paps.pdf";
  const std::string reportBytes = sink.bytes();
  const std::vector<Maker> makers = {
      {"korvelin",
       [=] {
         return runOnce({tool.string(), module.string(), report.string(), ours.string()},
                        std::nullopt);
       },
       ours},
      {"korvelin, in a child of a running program",
       [=] { return runInChild(reportBytes, module, ourChild); }, ourChild},
      {"cupsfilter -m application/pdf",
       [=] {
         return runOnce({"cupsfilter", "-m", "application/pdf", text.string()}, cups);
       },
       cups},
      {"paps \\| ps2pdf",
       [=] {
         // The paths are passed as $1 and $2 after "sh" as $0, not put into the command string, so
         // a path with spaces stays one argument.
         return runOnce(
             {"sh", "-c", "paps \"$1\" | ps2pdf - \"$2\"", "sh", text.string(), paps.string()},
             std::nullopt);
       },
       paps},
  };
  // figures[m] belongs to makers[m] throughout.
  std::vector<PdfFigures> figures(makers.size());
  for (std::size_t m = 0; m < makers.size(); ++m) {
    figures[m].program = makers[m].name;
    // Once unmeasured: the programs and fonts come into the page cache.
    const Run first = makers[m].make();
    // A warm-up failure keeps the maker out of every round.
    if (first.exitStatus != 0) {
      figures[m].failure = "did not run (exit status " + std::to_string(first.exitStatus) + ")";
    }
  }
  // The makers take turns in each round, so a slow spell of the machine is spread over all of
  // them; a later failure keeps earlier samples but the row then shows only the failure.
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t m = 0; m < makers.size(); ++m) {
      if (!figures[m].failure.empty()) continue;
      const Run run = makers[m].make();
      if (run.exitStatus != 0) {
        figures[m].failure = "failed (exit status " + std::to_string(run.exitStatus) + ")";
        continue;
      }
      figures[m].wallMicros.push_back(run.wallMicros);
      figures[m].cpuMicros.push_back(run.cpuMicros);
      figures[m].peakKib.push_back(run.peakKib);
    }
  }
  for (std::size_t m = 0; m < makers.size(); ++m) {
    // Reads the PDF left by the maker's last successful run.
    if (figures[m].failure.empty()) readBack(figures[m], makers[m].pdf, directory);
  }
  return figures;
}

// Ratios go only on peer rows: korvelin's median time and size over the peer's, so 40 ms against
// 80 ms prints "0.50×". A failed row fills the remaining columns with empty cells so the table
// keeps its 12 columns.
std::string pdfTable(const std::vector<PdfFigures>& figures) {
  const PdfFigures* ours = find(figures, "korvelin");
  std::string out =
      "| program | PDFs | time, median | time, p95 | CPU, median | peak memory | bytes | page size "
      "| fonts embedded | fonts with a Unicode map | text searchable | korvelin ÷ it (time, bytes) "
      "|\n"
      "|---|---|---|---|---|---|---|---|---|---|---|---|\n";
  for (const PdfFigures& f : figures) {
    if (!f.failure.empty()) {
      out += "| " + f.program + " | " + f.failure + " |  |  |  |  |  |  |  |  |  |  |\n";
      continue;
    }
    std::string ratio;
    if (ours != nullptr && !f.program.starts_with("korvelin")) {
      ratio = format("%.2f×", median(ours->wallMicros) / median(f.wallMicros)) + ", " +
              format("%.2f×", ours->bytes / f.bytes);
    }
    out += "| " + f.program + " | " + std::to_string(f.wallMicros.size()) + " | " +
           millis(median(f.wallMicros)) + " | " + millis(percentile(f.wallMicros, 95)) + " | " +
           millis(median(f.cpuMicros)) + " | " + peakText(f.peakKib) + " | " +
           format("%.0f", f.bytes) + " | " + f.pageSize + " | " + std::to_string(f.fontsEmbedded) +
           " of " + std::to_string(f.fonts) + " | " + std::to_string(f.fontsWithUnicodeMap) +
           " of " + std::to_string(f.fonts) + " | " + (f.searchable ? "yes" : "no") + " | " +
           ratio + " |\n";
  }
  return out;
}

std::string pdfTargetTable(const std::vector<PdfFigures>& figures) {
  std::string out = "| target | figure | met |\n|---|---|---|\n";
  // The fastest time and smallest size among peers that succeeded; with none, both stay NaN, print
  // "n/a", and both targets are MISSED.
  double fastest = NAN;
  double smallest = NAN;
  for (const PdfFigures& f : figures) {
    if (f.program.starts_with("korvelin") || !f.failure.empty()) continue;
    if (std::isnan(fastest) || median(f.wallMicros) < fastest) fastest = median(f.wallMicros);
    if (std::isnan(smallest) || f.bytes < smallest) smallest = f.bytes;
  }
  const auto line = [&out](const std::string& target, const std::string& figure, bool met) {
    out += "| " + target + " | " + figure + " | " + (met ? "met" : "MISSED") + " |\n";
  };
  // Each korvelin row, the tool and the in-child maker, gets three target lines, or one if it
  // failed.
  for (const PdfFigures& ours : figures) {
    if (!ours.program.starts_with("korvelin")) continue;
    if (!ours.failure.empty()) {
      line("PDF (" + ours.program + ")", ours.failure, false);
      continue;
    }
    const double time = median(ours.wallMicros);
    line("PDF (" + ours.program + "): no more time than the faster peer (" + millis(fastest) + ")",
         millis(time), !std::isnan(fastest) && time <= fastest);
    line("PDF (" + ours.program + "): no larger than the smaller peer's (" +
             format("%.0f B", smallest) + ")",
         format("%.0f B", ours.bytes), !std::isnan(smallest) && ours.bytes <= smallest);
    line("PDF (" + ours.program + "): text searchable, a Unicode map for every font",
         std::string(ours.searchable ? "searchable" : "not searchable") + ", " +
             std::to_string(ours.fontsWithUnicodeMap) + " of " + std::to_string(ours.fonts) +
             " fonts",
         ours.searchable && ours.fonts > 0 && ours.fontsWithUnicodeMap == ours.fonts);
  }
  return out;
}

}  // namespace korvelin::bench
