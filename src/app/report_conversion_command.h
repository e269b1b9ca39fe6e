#pragma once
// korvelin --pdf FILE.prn...: the PDF and text copies of reports written
// earlier, made beside each named file. Needs no terminal, so it serves a
// script or a file manager's action as well as a user.

#include <cstdio>
#include <span>
#include <string>

namespace korvelin {

// Converts every file of `reportFiles` in turn (convertReportFileBeside),
// with the module installed with this program, on the system's paper.
// Each file that is not converted is told on `err` as one line,
// "korvelin: FILE: why", the name shown so that no byte of it acts on a
// terminal. Returns the exit status: 0 when every file was converted, else
// 1, after trying all of them (1 at once when the module is not installed).
int convertReportFiles(std::span<const std::string> reportFiles, std::FILE* err);

}  // namespace korvelin
