/*
 * Checks whether the working folder can be written. If not, it shows a boxed notice naming the
 * folder, wrapped to the box's width, waits for a key and clears the screen.
 */
#include "session/folder_notice.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "console/furniture.h"
#include "console/message_text.h"
#include "console/palette.h"
#include "console/wrapped_lines.h"

namespace korvelin {

namespace {

// Inside the screen box, from column 5 to column 76.
constexpr std::size_t kBoxTextWidth = 72;

// The working folder's name as it may be shown.
std::string folderName() {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::current_path(error);
  // When current_path fails, the folder is named "."; either way the name passes through
  // messageText.
  return messageText(error ? std::string(".") : folder.string());
}

}  // namespace

// Requires both write and search permission, checked with the effective IDs (AT_EACCESS).
bool workingFolderWritable() { return ::faccessat(AT_FDCWD, ".", W_OK | X_OK, AT_EACCESS) == 0; }

void tellIfFolderCannotBeWritten(Console& console) {
  if (workingFolderWritable()) return;
  const std::vector<std::string> lines =
      wrappedLines("The program cannot write in the folder " + folderName() +
                       ", so neither the recovery file nor the report can be saved there.",
                   kBoxTextWidth);
  const int rows = static_cast<int>(lines.size());
  console.setColor(kText);
  // The box grows with the text. With two wrapped lines they fill rows 7 and 8, row 9 stays blank
  // and the prompt goes on row 10.
  drawScreenBox(console, 5, rows + 4);
  for (int n = 0; n < rows; ++n) {
    console.moveCursor(7 + n, 5);
    console.writeLine(lines[static_cast<std::size_t>(n)]);
  }
  console.moveCursor(8 + rows, 5);
  console.writeLine("Press any key to go on, or F2 to leave and start in another folder.");
  console.waitKey();
  console.clearScreen();
  console.setColor(kText);
  console.setCursorVisible(false);
}

}  // namespace korvelin
