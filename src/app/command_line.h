#pragma once
// The command line, answered before the terminal is looked at, so that
// --help and --version work in a pipe or a script: without arguments the
// program runs; --help and --version print and end; anything else is refused.

#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace korvelin {

enum class CommandLineRequest { Run, Help, Version, Refused };

struct CommandLine {
  CommandLineRequest request = CommandLineRequest::Run;
  // The first argument refused, for the error line.
  std::string refused;
};

// What the arguments (the program's name left out) ask for. Any argument
// other than --help and --version refuses the whole line; otherwise the first
// argument decides.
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
// refused argument call for and gives the exit status to end with; none when
// the program is to run.
std::optional<int> answerCommandLine(int argc, char* argv[], std::FILE* out, std::FILE* err);

}  // namespace korvelin
