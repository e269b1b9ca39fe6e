#pragma once
// Runs a program of the system (pdfinfo, qpdf and the like) on files the
// test made, without a shell, and collects what it printed.

#include <string>
#include <vector>

namespace korvelin::testing {

struct ToolOutput {
  int exitStatus = -1;  // -1: not started, or ended by a signal
  std::string out;      // standard output
  std::string err;      // standard error
};

// Runs `argv` (argv[0] looked up on the search path) to its end.
ToolOutput runTool(const std::vector<std::string>& argv);

}  // namespace korvelin::testing
