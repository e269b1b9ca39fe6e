#include "files/area_description.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "files/description_reader.h"
#include "files/regular_file_stream.h"
#include "record/error_policy.h"

namespace korvelin {

namespace {

// Lines are handed to the console in pieces of this size, so a file that is
// one enormous line never sits in memory whole.
constexpr std::size_t kPieceLimit = 4096;

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
           return lower(x) == lower(y);
         });
}

// The file's exact name when that exists; otherwise the first name, in byte
// order, that differs from it only in letter case; none when there is none.
std::optional<std::filesystem::path> locate(const std::string& fileName) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (fs::exists(fileName, error)) return fs::path(fileName);
  std::vector<std::string> matches;
  for (fs::directory_iterator it(".", error), end; !error && it != end; it.increment(error)) {
    std::string name = it->path().filename().string();
    if (sameIgnoringCase(name, fileName)) matches.push_back(std::move(name));
  }
  if (matches.empty()) return std::nullopt;
  return fs::path(*std::min_element(matches.begin(), matches.end()));
}

[[noreturn]] void fail(const std::string& fileName, std::errc error) {
  throw FileFailure(ErrorPolicy::DescriptionFile, fileName, std::make_error_code(error));
}

std::filesystem::path locateDescription(const std::string& fileName) {
  const std::optional<std::filesystem::path> path = locate(fileName);
  if (!path) fail(fileName, std::errc::no_such_file_or_directory);
  return *path;
}

// A key waiting before a line halts the display until the next key.
void haltOnKey(Console& console) {
  if (!console.pollKey().empty()) console.waitKey();
}

// Writes one line as a single text would be written, however long it is.
void showLine(Console& console, DescriptionReader& reader) {
  std::string piece;
  if (reader.readPiece(piece, kPieceLimit)) {
    console.writeLine(piece);
    return;
  }
  console.write(piece);
  bool complete = false;
  while (!complete) {
    // A line may be endless (a huge file with no line end): F2 and signals
    // must still act. Keys wait in the queue for the next line's halt test.
    console.checkForKeys();
    piece.clear();
    complete = reader.readPiece(piece, kPieceLimit);
    console.writeContinued(piece);
  }
  console.writeLine("");
}

}  // namespace

void showAreaDescription(Console& console, std::string_view fileStem) {
  console.moveCursor(14, 1);
  console.writeLine("");
  const std::string fileName = std::string(fileStem) + ".REV";
  // Only a regular file: a FIFO would hang the open and a device may never
  // end, with no key test to end the wait.
  RegularFileStream file(locateDescription(fileName).string());
  if (file.error()) throw FileFailure(ErrorPolicy::DescriptionFile, fileName, file.error());
  DescriptionReader reader(file);
  while (!reader.atEnd()) {
    haltOnKey(console);
    showLine(console, reader);
  }
  if (reader.failed()) fail(fileName, std::errc::io_error);
}

void showMissingFilesAndEnd(Console& console) {
  console.clearScreen();
  console.moveCursor(10, 15);
  console.setColor(26, 0);
  console.writeLine(kMissingFilesLines[0]);
  console.moveCursor(12, 15);
  console.setColor(10, 0);
  console.writeLine(kMissingFilesLines[1]);
  console.moveCursor(13, 15);
  console.writeLine(kMissingFilesLines[2]);
  console.pauseSeconds(2);
}

}  // namespace korvelin
