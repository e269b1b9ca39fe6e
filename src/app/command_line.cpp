/*
 * Turns the program's arguments into one request and answers every request that needs no terminal.
 * interpretCommandLine decides the request from the argument list alone. answerCommandLine builds
 * that list from argv, prints the help, version or refusal text, or hands the report files to the
 * converter. It returns the exit status, or nothing when the program should go on to run. A
 * refused argument is echoed with its control bytes escaped.
 */
#include "app/command_line.h"

#include <vector>

#include "app/report_conversion_command.h"
#include "app/version.h"
#include "files/description_places.h"
#include "files/install_layout.h"

namespace korvelin {

namespace {

constexpr int kBadArgumentStatus = 2;
constexpr std::string_view kHelpHint = "Try 'korvelin --help' for more information.\n";

// Bytes 0-31 and 127 become "\x" and two lowercase hex digits, so byte 27 (1*16 + 11) shows as
// "\x1b". All other bytes, including those above 127, are copied unchanged.
std::string shownArgument(std::string_view argument) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string shown;
  for (const char c : argument) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) {
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 15];
    } else {
      shown += c;
    }
  }
  return shown;
}

}  // namespace

CommandLine interpretCommandLine(std::span<const std::string_view> arguments) {
  CommandLine line;
  // --pdf counts only as the first argument; anywhere else the loop below refuses it. With nothing
  // after it, the refusal names "--pdf" itself rather than a file.
  if (!arguments.empty() && arguments.front() == "--pdf") {
    if (arguments.size() == 1) {
      return CommandLine{CommandLineRequest::Refused,
                         "--pdf",
                         "korvelin: --pdf needs the report files to convert (FILE.prn ...)\n" +
                             std::string(kHelpHint),
                         {}};
    }
    line.request = CommandLineRequest::ConvertReports;
    line.reportFiles.assign(arguments.begin() + 1, arguments.end());
    return line;
  }
  // One argument other than --help or --version refuses the whole line, even after a valid one:
  // "--help x" is refused on "x".
  for (const std::string_view argument : arguments) {
    if (argument != "--help" && argument != "--version") {
      return CommandLine{
          CommandLineRequest::Refused, std::string(argument), refusalText(argument), {}};
    }
  }
  // When --help and --version are mixed, the first one decides, so "--version --help" prints the
  // version. With no arguments, the request stays at CommandLine's default.
  if (!arguments.empty()) {
    line.request =
        arguments.front() == "--help" ? CommandLineRequest::Help : CommandLineRequest::Version;
  }
  return line;
}

std::string usageText(std::string_view shippedDirectory) {
  std::string text =
      "Usage: korvelin [--help | --version | --pdf FILE.prn...]\n"
      "\n"
      "Walks a manager through the performance appraisal of one employee at a\n"
      "time, full screen and from the keyboard, in a terminal of at least 80 x 24.\n"
      "F2 ends the program at any moment.\n"
      "\n"
      "Files, all in the current directory:\n"
      "  KORVELIN.CFG   printer type and company name; asked for and written on\n"
      "                 first use, read at every start\n"
      "  *.REV          the sixteen area description files (KNOW.REV ... HOUSE.REV),\n"
      "                 only read; one here is used instead of the shipped one\n"
      "  INITIALS.prn   the report, named after the employee's initials; written\n"
      "  INITIALS.pdf   the report as a PDF and as UTF-8 text, written beside it\n"
      "  INITIALS.txt   with each report\n"
      "  KORVELIN.SAV   the appraisal in progress, kept as you go so that it can be\n"
      "                 continued after a crash (KORVELIN-2.SAV and on for a second\n"
      "                 copy running here); removed when the report is written, or\n"
      "                 on F2 before the comments are ended\n"
      "\n"
      "Shipped description files: ";
  text += shippedDirectory;
  text +=
      "\n"
      "\n"
      "Options:\n"
      "  --help     print this help and exit\n"
      "  --version  print the version and exit\n"
      "  --pdf FILE.prn...\n"
      "             write FILE.pdf and FILE.txt beside each report file named, in\n"
      "             its folder, replacing earlier ones, and exit; needs no terminal\n"
      "\n"
      "Exit status:\n"
      "  0      the program ended normally, or by F2; with --pdf, all converted\n"
      "  1      a failure: a file that could not be read or written; with --pdf,\n"
      "         a file not converted (not a report, unreadable, not written)\n"
      "  2      not started on a terminal, or a bad argument\n"
      "  128+N  ended by signal N\n";
  return text;
}

std::string versionLine() { return std::string("korvelin ") + kVersion + "\n"; }

std::string refusalText(std::string_view argument) {
  return "korvelin: unrecognized argument '" + shownArgument(argument) + "'\n" +
         std::string(kHelpHint);
}

std::optional<int> answerCommandLine(int argc, char* argv[], std::FILE* out, std::FILE* err) {
  std::vector<std::string_view> arguments;
  // argv[0] is skipped. The views point into argv, which stays alive for the whole call.
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  const CommandLine line = interpretCommandLine(arguments);
  switch (line.request) {
    case CommandLineRequest::Run:
      return std::nullopt;
    case CommandLineRequest::Help: {
      // The second place is the shipped directory, when it is known.
      const std::vector<std::string> places = descriptionPlaces();
      // When descriptionPlaces gives fewer than two places, the help names the shipped directory
      // by its place relative to the program.
      const std::string shipped =
          places.size() > 1 ? places[1]
                            : std::string(kShippedDataFromProgram) + " beside the program";
      std::fputs(usageText(shipped).c_str(), out);
      break;
    }
    case CommandLineRequest::Version:
      std::fputs(versionLine().c_str(), out);
      break;
    case CommandLineRequest::ConvertReports:
      // The converter's own status is returned as it is, with no flush check on out.
      return convertReportFiles(line.reportFiles, err);
    case CommandLineRequest::Refused:
      std::fputs(line.refusal.c_str(), err);
      // A refusal goes to err with status 2 and never reaches the flush check below.
      return kBadArgumentStatus;
  }
  // A help text lost to a full disk or a closed pipe is a failure.
  return std::fflush(out) == 0 && std::ferror(out) == 0 ? 0 : 1;
}

}  // namespace korvelin
