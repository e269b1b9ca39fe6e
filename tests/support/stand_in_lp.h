#pragma once
// A stand-in for the spooler's `lp` command (and, added, its other commands):
// shell scripts put first on the search path for the life of the object, in
// a directory of their own where they can leave what they received for the
// test to read.

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>

namespace korvelin::testing {

class StandInLp {
 public:
  // `body` is the script after "#!/bin/sh"; "@DIR@" in it stands for the
  // stand-in's own directory.
  explicit StandInLp(const std::string& body) {
    std::string pattern = (std::filesystem::temp_directory_path() / "korvelin-lp-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    std::filesystem::create_directory(dir_ / "bin");
    add("lp", body);
    if (const char* path = ::getenv("PATH")) savedPath_ = path;
    ::setenv("PATH", ((dir_ / "bin").string() + ":" + savedPath_.value_or("/usr/bin:/bin")).c_str(),
             1);
  }
  ~StandInLp() {
    if (savedPath_) {
      ::setenv("PATH", savedPath_->c_str(), 1);
    } else {
      ::unsetenv("PATH");
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  StandInLp(const StandInLp&) = delete;
  StandInLp& operator=(const StandInLp&) = delete;

  // Puts one more of the spooler's commands beside lp (lpstat, ipptool), its
  // script written as lp's is.
  void add(const std::string& name, const std::string& body) const {
    std::string script = "#!/bin/sh\n" + body + "\n";
    for (std::size_t at; (at = script.find("@DIR@")) != std::string::npos;) {
      script.replace(at, 5, dir_.string());
    }
    const std::filesystem::path command = dir_ / "bin" / name;
    std::ofstream(command) << script;
    ::chmod(command.c_str(), 0755);
  }

  // What CUPS is asked about the destination, answered here too, so that
  // printing never asks the machine's own spooler: lpstat names a server
  // and the default queue "office"; ipptool says that the queue takes PDF (a
  // queue with a driver) or only raw bytes (a pass-through queue).
  enum class Queue { PassThrough, PdfDriver };
  void answerForQueue(Queue queue) const {
    add("lpstat", "printf '/run/cups/cups.sock\\nsystem default destination: office\\n'");
    const std::string formats = queue == Queue::PdfDriver
                                    ? "application/octet-stream,application/pdf,text/plain"
                                    : "application/octet-stream,application/vnd.cups-raw";
    const std::string model = queue == Queue::PdfDriver ? "Generic PDF Printer" : "Dot matrix";
    add("ipptool",
        "cat > /dev/null\ncat <<'END'\n"
        "        document-format-supported (1setOf mimeMediaType) = " +
            formats +
            "\n"
            "        printer-make-and-model (textWithoutLanguage) = " +
            model + "\nEND");
  }

  // The directory of the stand-in commands.
  std::filesystem::path bin() const { return dir_ / "bin"; }

  // A script that keeps its arguments, where its output went, and the job.
  static std::string capturing() {
    return "printf '%s\\n' \"$@\" > @DIR@/args\n"
           "out=$(readlink /proc/$$/fd/1); err=$(readlink /proc/$$/fd/2)\n"
           "printf '%s\\n' \"$out\" > @DIR@/stdout\n"
           "printf '%s\\n' \"$err\" > @DIR@/stderr\n"
           "cat > @DIR@/job\n"
           "echo 'request id is korvelin-1 (1 file(s))'\n"
           "echo 'lp: noise on standard error' >&2";
  }

  // What the script left under that name, or none.
  std::optional<std::string> left(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  std::filesystem::path dir_;
  std::optional<std::string> savedPath_;
};

}  // namespace korvelin::testing
