#pragma once
// Set-up for the fault tests: the program started in a working directory of
// its own (dir/work) under a launch of the test's choosing (a file size
// limit, another user, another search path), and the keys of one whole
// appraisal typed as fast as the screens allow.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "e2e/e2e_fixture.h"

namespace korvelin::e2e {

// The description file stems in area order.
inline constexpr std::array<std::string_view, 16> kAreaStems{
    "KNOW",     "QUALITY",  "QUANTITY", "DEPEND",   "COMMUN",   "ATTEND",   "EDUCATE", "COOPERAT",
    "DECISION", "INNOVATE", "LEADER",   "PLANNING", "ATTITUDE", "PHYSICAL", "APPEAR",  "HOUSE"};
inline constexpr int kAttendanceArea = 6;

// The names in a directory, sorted.
inline std::set<std::string> namesIn(const std::filesystem::path& directory) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// The shipped description files' names and `more`.
inline std::set<std::string> descriptionNamesAnd(const std::vector<std::string>& more = {}) {
  std::set<std::string> names(more.begin(), more.end());
  for (std::string_view stem : kAreaStems) names.insert(std::string(stem) + ".REV");
  return names;
}

// The first child process of `pid`, or 0.
inline int childOf(int pid) {
  const std::string id = std::to_string(pid);
  std::stringstream children(readFile("/proc/" + id + "/task/" + id + "/children"));
  int child = 0;
  children >> child;
  return child;
}

class FaultSession : public ProgramInTerminal {
 protected:
  struct Launch {
    // Shell commands run right before the program, in a subshell of their
    // own (for example "ulimit -S -f 1; export PATH=/nowhere; ").
    std::string setUp;
    // Words in front of the program, absolute paths (for example setpriv).
    std::vector<std::string> prefix;
  };

  // The binary started: the one built, or a copy (asUnprivilegedUser).
  std::string program_ = KORVELIN_BINARY;

  // Where the program runs: dir/work. The pane's script keeps its own files
  // (status, stderr.txt, stty.*) in dir, so work can be made read-only.
  std::filesystem::path work() const { return dir.path() / "work"; }

  void SetUp() override { std::filesystem::create_directory(work()); }

  // A configuration and the shipped description files in work().
  void prepareWork(std::string_view company = "Acme Tools") {
    writeFile(work() / "KORVELIN.CFG", "EPSON\r\n" + std::string(company) + "\r\n");
    copyDescriptionFiles(work());
  }

  // Words that run the program as the unprivileged user nobody when the
  // tests run as root, whom permission bits do not stop; nothing otherwise.
  // The directory above work() is opened to that user, and the program is
  // run from a copy there (with its PDF module), since the build tree may be
  // closed to others.
  std::vector<std::string> asUnprivilegedUser() {
    if (::geteuid() != 0) return {};
    ::chmod(dir.path().c_str(), 0755);
    const std::filesystem::path copy = dir.path() / "korvelin";
    std::filesystem::copy_file(KORVELIN_BINARY, copy);
    ::chmod(copy.c_str(), 0755);
    // The PDF module with it, beside it as in the build tree.
    const std::filesystem::path module =
        dir.path() / std::filesystem::path(KORVELIN_PDF_MODULE_FILE).filename();
    std::filesystem::copy_file(KORVELIN_PDF_MODULE_FILE, module);
    ::chmod(module.c_str(), 0644);
    program_ = copy.string();
    return {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  }

  // Starts the program in work() under `launch`; like start(), the pane
  // shows "PROGRAM ENDED" when it has ended and status, stderr.txt and
  // stty.before/after in dir tell how.
  void startProgram(const Launch& launch = {}) {
    std::string prefix;
    for (const std::string& word : launch.prefix) prefix += shellQuoted(word) + " ";
    const std::string script = "printf 'SHELL-MARKER\\n'; stty -g > stty.before; ( cd work && " +
                               launch.setUp + " exec " + prefix + programWrapper() +
                               shellQuoted(program_) +
                               " ) 2> stderr.txt; echo $? > status; stty -g > stty.after; "
                               "printf 'PROGRAM ENDED\\n'; sleep 3600";
    terminal = std::make_unique<TmuxTerminal>(
        TmuxTerminal::Options{dir.path(), script, {"TERM=xterm-256color", "LANG=C.UTF-8"}, 80, 25});
  }

  // The program's process id (of the first word run: the prefix, the
  // wrapper or the program), once it runs: the pane script's child that
  // runs in work() and no longer runs the shell. 0 if none shows up.
  int programPid() {
    namespace fs = std::filesystem;
    const int pane = terminal->panePid();
    std::error_code error;
    const fs::path shell = fs::read_symlink("/proc/" + std::to_string(pane) + "/exe", error);
    const fs::path place = fs::weakly_canonical(work());
    int pid = 0;
    terminal->waitFor([&](const ShownScreen&) {
      pid = childOf(pane);
      if (pid == 0) return false;
      const std::string proc = "/proc/" + std::to_string(pid);
      std::error_code ignored;
      return fs::read_symlink(proc + "/cwd", ignored) == place &&
             fs::read_symlink(proc + "/exe", ignored) != shell;
    });
    return pid;
  }

  void await(std::string_view text) {
    ASSERT_TRUE(terminal->waitForText(text)) << "waiting for: " << text << "\n"
                                             << terminal->capture().dump();
  }

  // From the title screen through the eight vital statistics fields, no
  // change asked for: the acceptance pause follows.
  void enterVitalStatistics(std::string_view employee = "Jane Doe") {
    await("Please press any key to continue.");
    terminal->type("x");
    ASSERT_TRUE(terminal->waitFor([](const ShownScreen& screen) {
      return screen.contains("(1) Employee Name:") && screen.cursorRow == 4 &&
             screen.cursorColumn == 40;
    })) << terminal->capture().dump();
    terminal->type(std::string(employee) +
                   "\rClerk\r01-02-1990\r123-45-6789\rSales\rMax Boss\rRita Review\rDirector\rN\r");
  }

  // The first line of a description file in work(), as a marker to wait for.
  std::string markerOf(std::string_view stem) {
    std::string text = readFile(work() / (std::string(stem) + ".REV"));
    std::string line;
    for (std::size_t at = 0; at < text.size() && line.empty();) {
      std::size_t end = text.find('\r', at);
      if (end == std::string::npos) end = text.size();
      line = text.substr(at, std::min<std::size_t>(end - at, 20));
      at = end + 2;
    }
    return line;
  }

  // Rates every area E from the first one on, with no absences and no
  // lateness, synchronised on each area's own text, and declines changes on
  // the summary. The keys that end each rating's pause halt the next
  // display before its first line and let it go on.
  void rateAllAreas() {
    // The first key ends the acceptance pause and halts the first
    // description before its first line; the second lets it go on.
    terminal->type("xy");
    for (int area = 1; area <= 16; ++area) {
      SCOPED_TRACE("area " + std::to_string(area));
      const std::string stem(kAreaStems[static_cast<std::size_t>(area - 1)]);
      if (area == kAttendanceArea) {
        await("No. Absences past year?");
        terminal->type("0\r0\r");
      }
      const std::string marker = area == kAttendanceArea ? "No. Tardies?" : markerOf(stem);
      ASSERT_TRUE(terminal->waitFor([&](const ShownScreen& screen) {
        return screen.contains(marker) && screen.text(22, 10, 11) == "Evaluation:" &&
               screen.at(22, 30).glyph == " " && screen.cursorRow == 22 &&
               screen.cursorColumn == 30;
      })) << terminal->capture().dump();
      terminal->type(area < 16 ? "E\rxy" : "E\rN\r");
    }
  }

  // Both comment sections ended at once, then the output choice.
  void skipComments() {
    await("AREAS NEEDING IMPROVEMENT:");
    terminal->press("Escape");
    await("COMMENTS REGARDING STRENGTHS");
    terminal->press("Escape");
    await("Needs Improvement");
  }

  // One appraisal from the title screen to the initials prompt.
  void appraiseUpToInitials(std::string_view choice = "A", std::string_view employee = "Jane Doe") {
    ASSERT_NO_FATAL_FAILURE(enterVitalStatistics(employee));
    ASSERT_NO_FATAL_FAILURE(rateAllAreas());
    ASSERT_NO_FATAL_FAILURE(skipComments());
    terminal->type(std::string(choice) + "\r");
    await("What are the initials of the employee ? ");
  }

  // A description of `count` numbered lines, "line 000001 ..." on.
  static std::string numberedLines(int count) {
    std::string text;
    text.reserve(static_cast<std::size_t>(count) * 36);
    char line[64];
    for (int n = 1; n <= count; ++n) {
      std::snprintf(line, sizeof line, "line %06d of a long description\r\n", n);
      text += line;
    }
    return text;
  }

  // Waits until the display of a long numbered description is running: the
  // screen shows its lines and moves on.
  void awaitScrolling() {
    std::string first;
    ASSERT_TRUE(terminal->waitFor([&](const ShownScreen& screen) {
      if (!screen.contains(" of a long description")) return false;
      if (first.empty()) first = screen.dump();
      return screen.dump() != first;
    })) << terminal->capture().dump();
  }

  // True when `bytes` look like a whole report: its heading, the employee,
  // the overall evaluation and the closing form feed.
  static bool isWholeReport(const std::string& bytes, std::string_view employee = "Jane Doe") {
    return bytes.starts_with(" \r\n\x1bG") && bytes.find(employee) != std::string::npos &&
           bytes.find("Overall evaluation: ") != std::string::npos && bytes.ends_with("\r\n\f\r\n");
  }
};

}  // namespace korvelin::e2e
