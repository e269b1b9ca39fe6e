// The whole-process benchmark: Korvelin and its peers (dialog, whiptail) in
// a pseudo-terminal of 80 x 25, measured as a user feels them. Prints
// Markdown tables on standard output.
//
// korvelin_bench --korvelin PATH --data DIR [--runs N] [--appraisals N]
//                [--idle-seconds N] [--peers dialog,whiptail|none]
//                [--cold-runs N] [--paste-samples N] [--paste-only yes]
//                [--pdf-rounds N] [--pdf-only yes]

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "cold_start.h"
#include "figures.h"
#include "korvelin_session.h"
#include "measure.h"
#include "paste_bench.h"
#include "pdf_bench.h"
#include "peer_session.h"
#include "results_table.h"

namespace fs = std::filesystem;
using namespace korvelin::bench;

namespace {

// Command-line settings and the defaults used when an option is absent; plan carries the
// appraisal, echo and idle counts.
struct Options {
  std::string korvelin;
  std::string data;
  int runs = 20;
  int coldRuns = 20;
  SessionPlan plan;
  std::vector<std::string> peers{"dialog", "whiptail"};
  int pasteSamples = 5;
  bool pasteOnly = false;  // only the paste rows, for a quick look
  int pdfRounds = 20;
  bool pdfOnly = false;  // only the PDF rows
};

Options parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Every option takes a value, so an option given last without one is an error; std::stoi
    // throws on a non-number, and main reports it.
    if (i + 1 >= argc) throw std::invalid_argument("missing value after " + arg);
    const std::string value = argv[++i];
    if (arg == "--korvelin") {
      // Made absolute so that a path given relative to the caller's directory still names the same
      // binary, whatever directory the launch uses.
      options.korvelin = fs::absolute(value);
    } else if (arg == "--data") {
      options.data = value;
    } else if (arg == "--runs") {
      options.runs = std::stoi(value);
    } else if (arg == "--cold-runs") {
      options.coldRuns = std::stoi(value);
    } else if (arg == "--appraisals") {
      options.plan.appraisals = std::stoi(value);
    } else if (arg == "--idle-seconds") {
      options.plan.idleSeconds = std::stoi(value);
    } else if (arg == "--paste-samples") {
      options.pasteSamples = std::stoi(value);
    } else if (arg == "--paste-only") {
      options.pasteOnly = value == "yes";
    } else if (arg == "--pdf-rounds") {
      options.pdfRounds = std::stoi(value);
    } else if (arg == "--pdf-only") {
      options.pdfOnly = value == "yes";
    } else if (arg == "--peers") {
      // The defaults are replaced, and "none" leaves the list empty. For "dialog,whiptail" the
      // first comma is at 6, which gives "dialog"; from 7 there is no further comma, so "whiptail"
      // is taken and the loop ends.
      options.peers.clear();
      std::size_t start = 0;
      while (value != "none" && start <= value.size()) {
        const std::size_t comma = value.find(',', start);
        options.peers.push_back(value.substr(start, comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
    } else {
      throw std::invalid_argument("unknown option " + arg);
    }
  }
  // The binary and the data folder are required; every other option has a default.
  if (options.korvelin.empty() || options.data.empty()) {
    throw std::invalid_argument(
        "usage: korvelin_bench --korvelin PATH --data DIR [--runs N] "
        "[--appraisals N] [--idle-seconds N] [--peers a,b|none] [--cold-runs N] "
        "[--paste-samples N] [--paste-only yes] [--pdf-rounds N] "
        "[--pdf-only yes]");
  }
  return options;
}

// A working directory as a user would have it: the configuration file and
// the sixteen description files.
struct WorkingDirectory {
  fs::path path;
  explicit WorkingDirectory(const fs::path& data) {
    // mkdtemp fills in the six X in place in the string's writable buffer and creates the
    // directory.
    std::string pattern = (fs::temp_directory_path() / "korvelin-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path = pattern;
    std::ofstream(path / "KORVELIN.CFG", std::ios::binary) << "EPSON\r\nAcme Tools\r\n";
    int copied = 0;
    for (const auto& entry : fs::directory_iterator(data)) {
      // Only the exact, case-sensitive extension ".REV" counts, and there must be exactly 16 such
      // files.
      if (entry.path().extension() == ".REV") {
        fs::copy_file(entry.path(), path / entry.path().filename());
        ++copied;
      }
    }
    if (copied != 16) throw std::runtime_error("expected 16 description files in " + data.string());
  }
  // Removes the whole tree, including anything the programs wrote; errors are ignored so that the
  // destructor cannot throw.
  ~WorkingDirectory() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

Launch launchOf(std::vector<std::string> argv, const fs::path& directory) {
  // The child gets only these four variables, so the caller's environment does not change the
  // results; 25 and 80 give the 80 x 25 terminal.
  return Launch{std::move(argv),
                directory.string(),
                {"TERM=xterm-256color", "LANG=C.UTF-8", "HOME=" + directory.string(),
                 "PATH=/usr/local/bin:/usr/bin:/bin"},
                25,
                80};
}

bool onPath(const std::string& program) {
  // Searches the same three directories as the launches' PATH, so a peer found here is the one the
  // launch runs.
  for (const char* dir : {"/usr/local/bin", "/usr/bin", "/bin"}) {
    if (access((fs::path(dir) / program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

void progress(const std::string& text) { std::cerr << "bench: " << text << std::endl; }

// Returns the first line that begins with prefix (the very first line for an empty prefix), or
// "unknown" when nothing matches or the file cannot be read.
std::string firstLineOf(const std::string& file, const std::string& prefix = "") {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.starts_with(prefix)) return line;
  }
  return "unknown";
}

// The date, the machine and how busy it is: timings depend on all three.
std::string machineLine() {
  char date[64];
  const std::time_t now = std::time(nullptr);
  std::strftime(date, sizeof date, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
  std::string model = firstLineOf("/proc/cpuinfo", "model name");
  // Keeps the text after ": "; "unknown" has no colon and is kept whole.
  model = model.substr(model.find(':') == std::string::npos ? 0 : model.find(':') + 2);
  utsname system{};
  uname(&system);
  return std::string(date) + "; " + std::to_string(sysconf(_SC_NPROCESSORS_ONLN)) + " x " + model +
         "; Linux " + system.release + "; load average " + firstLineOf("/proc/loadavg");
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const Options options = parse(argc, argv);
    // Built inside try, so a failure reaches the handler below; the directory is removed on every
    // return and on any exception after it exists.
    const WorkingDirectory directory(options.data);
    const std::string machineAtStart = machineLine();

    // The PDF of one whole report, beside paps | ps2pdf and cupsfilter, in
    // a folder of its own.
    std::string pdfSection;
    // The PDF rows come first: --paste-only skips them, and --pdf-only prints them and stops
    // before anything else is measured.
    if (!options.pasteOnly) {
      progress("the PDF of a report, " + std::to_string(options.pdfRounds) +
               " times each: korvelin, cupsfilter, paps | ps2pdf");
      const fs::path pdfDirectory = directory.path / "pdf";
      fs::create_directory(pdfDirectory);
      const std::vector<PdfFigures> pdfs = measureReportPdfs(
          pdfDirectory, KORVELIN_REPORT_PDF_TOOL, KORVELIN_PDF_MODULE_FILE, options.pdfRounds);
      pdfSection = "## The PDF of a report, beside paps | ps2pdf and cupsfilter\n\n" +
                   pdfTable(pdfs) + "\n" + pdfTargetTable(pdfs);
    }
    if (options.pdfOnly) {
      std::cout << "Started " << machineAtStart << "\n\nEnded " << machineLine() << "\n\n"
                << pdfSection;
      return 0;
    }

    const Launch korvelin = launchOf({options.korvelin}, directory.path);
    // Pasted notes, beside the editors a manager might paste them into.
    progress("pastes of 1,000 and 5,000 characters into korvelin, nano --softwrap and vim");
    const std::vector<PastePeer> pastePeers = {
        {"nano", {"nano", "--softwrap", "--ignorercfiles"}, ""},
        {"vim", {"vim", "-u", "NONE", "-i", "NONE", "-N", "-n"}, "i"},
    };
    // The empty-argv launch gives the peer editors their directory and environment; their own
    // arguments come from pastePeers.
    const std::vector<PasteFigures> pastes = measurePastes(
        korvelin, launchOf({}, directory.path), pastePeers, {1000, 5000}, options.pasteSamples);
    const std::string pasteSection =
        "## Paste into the comment editor, beside nano --softwrap and vim\n\n" + pasteTable(pastes);
    if (options.pasteOnly) {
      std::cout << "Started " << machineAtStart << "\n\nEnded " << machineLine() << "\n\n"
                << pasteSection;
      return 0;
    }

    ProgramFigures ours;
    ours.name = "korvelin";
    progress("korvelin: " + std::to_string(options.runs) + " start-ups");
    ours.startUp = measureStartUp(korvelin, options.runs);
    progress("korvelin: " + std::to_string(options.plan.appraisals) +
             " appraisals (echo, idle, editor, Esc, peak memory)");
    measureKorvelinSession(korvelin, options.plan, ours);

    std::vector<ProgramFigures> peers;
    for (const std::string& name : options.peers) {
      // A peer that is missing from those directories is left out of every table instead of
      // failing the run.
      if (!onPath(name)) {
        progress(name + " is not installed (Debian package " + name + "); left out");
        continue;
      }
      ProgramFigures peer;
      peer.name = name;
      // Each peer shows the same input box, with prompt "Name" and size 10 by 60.
      const Launch launch = launchOf({name, "--inputbox", "Name", "10", "60"}, directory.path);
      progress(name + ": " + std::to_string(options.runs) + " start-ups, echo, idle");
      peer.startUp = measureStartUp(launch, options.runs);
      measurePeerSession(launch, options.plan.echoRounds, options.plan.echoPerRound,
                         options.plan.idleSeconds, peer);
      peers.push_back(std::move(peer));
    }

    // Cold starts last, each program in turn in the same runs.
    if (options.coldRuns > 0) {
      // Korvelin comes first, so index 0 matches in both vectors. The pointers into peers stay
      // valid because peers no longer grows after the loop above.
      std::vector<Launch> launches{korvelin};
      std::vector<ProgramFigures*> figures{&ours};
      for (ProgramFigures& peer : peers) {
        // Rebuilt with the same arguments as in the peer loop, since the figures keep only the
        // name.
        launches.push_back(launchOf({peer.name, "--inputbox", "Name", "10", "60"}, directory.path));
        figures.push_back(&peer);
      }
      progress(std::to_string(options.coldRuns) + " cold start-ups each, in turn");
      measureColdStartUps(launches, options.coldRuns, figures);
    }

    // The machine lines from the start and the end bracket the tables, so a change in load during
    // the run shows beside them.
    std::cout << "Started " << machineAtStart << "\n\nEnded " << machineLine() << "\n\n"
              << "## Whole program, beside its peers\n\n"
              << comparisonTable(ours, peers) << "\n## Comment editor (korvelin)\n\n"
              << editorTable(ours) << "\n"
              << pasteSection << "\n"
              << pdfSection << "\n## Targets\n\n"
              << targetTable(ours);
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "korvelin_bench: " << error.what() << "\n";
    return 1;
  }
}
