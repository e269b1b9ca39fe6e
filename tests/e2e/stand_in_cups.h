#pragma once
// Stand-ins for the CUPS tools the program asks before it prints (lpstat
// for the server and the default queue, ipptool for what that queue
// takes), put beside a test's stand-in lp, so that a test that prints never
// asks the machine's own spooler.

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "e2e/tmux_terminal.h"

namespace korvelin::e2e {

enum class StandInQueue { PassThrough, PdfDriver };

// Writes lpstat and ipptool into `bin`: the default queue "office" is a
// pass-through queue (raw bytes to the printer) or one whose driver takes
// PDF.
inline void writeStandInCupsTools(const std::filesystem::path& bin, StandInQueue queue) {
  const std::string formats = queue == StandInQueue::PdfDriver
                                  ? "application/octet-stream,application/pdf,text/plain"
                                  : "application/octet-stream,application/vnd.cups-raw";
  writeFile(bin / "lpstat",
            "#!/bin/sh\nprintf '/run/cups/cups.sock\\nsystem default destination: office\\n'\n");
  writeFile(bin / "ipptool",
            "#!/bin/sh\ncat > /dev/null\ncat <<'END'\n"
            "        document-format-supported (1setOf mimeMediaType) = " +
                formats +
                "\n"
                "        printer-make-and-model (textWithoutLanguage) = Stand-in\nEND\n");
  ::chmod((bin / "lpstat").c_str(), 0755);
  ::chmod((bin / "ipptool").c_str(), 0755);
}

}  // namespace korvelin::e2e
