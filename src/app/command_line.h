#pragma once
// The command line, answered before the terminal is looked at, so that
// --help, --version and --pdf work in a pipe or a script: without arguments
// the program runs; --help and --version print and end; --pdf converts the
// report files named after it and ends; anything else is refused.

#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvelin {

enum class CommandLineRequest { Run, Help, Version, ConvertReports, Refused };

struct CommandLine {
  CommandLineRequest request = CommandLineRequest::Run;
  // The first argument refused, for the error line.
  std::string refused;
  // What is printed on standard error for a refused line.
  std::string refusal;
  // The files named after --pdf, as given.
  std::vector<std::string> reportFiles;
};

// What the arguments (the program's name left out) ask for. --pdf first
// makes every argument after it a report file to convert (a name beginning
// with '-' included), and needs at least one. Otherwise any argument other
// than --help and --version refuses the whole line, and the first argument
// decides.
CommandLine interpretCommandLine(std::span<const std::string_view> arguments);

// The text --help prints. `shippedDirectory` is where this program's
// description files were installed.
std::string usageText(std::string_view shippedDirectory);

// The line --version prints.
std::string versionLine();

// The error line for a refused argument, shown so that no byte of it acts
// on the terminal, and the hint that follows it.
std::string refusalText(std::string_view argument);

// Carries out the command line of main(): prints what --help, --version or a
// refused argument call for, or converts the files --pdf names
// (convertReportFiles), and gives the exit status to end with; none when the
// program is to run.
std::optional<int> answerCommandLine(int argc, char* argv[], std::FILE* out, std::FILE* err);

}  // namespace korvelin
