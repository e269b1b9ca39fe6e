#include "session/area_description.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "console/palette.h"
#include "files/description_places.h"
#include "files/description_reader.h"
#include "files/regular_file_stream.h"
#include "record/error_policy.h"

namespace korvelin {

namespace {

// Lines are handed to the console in pieces of this size, so a file that is
// one enormous line never sits in memory whole.
constexpr std::size_t kPieceLimit = 4096;

// The places looked in stand below the message, from column 15 to the
// screen's edge.
constexpr int kFirstPlaceRow = 15;
constexpr std::size_t kPlaceWidth = 80 - 15 + 1;
constexpr const char* kLookedInLabel = "Looked in:  ";
constexpr const char* kAndInLabel = "and in:     ";

[[noreturn]] void fail(const std::string& fileName, std::errc error) {
  throw FileFailure(ErrorPolicy::DescriptionFile, fileName, std::make_error_code(error));
}

std::filesystem::path locateDescription(const std::string& fileName) {
  const std::optional<std::filesystem::path> path =
      findDescriptionFile(fileName, ".", shippedDescriptionDirectory());
  if (!path) fail(fileName, std::errc::no_such_file_or_directory);
  return *path;
}

// A place named in full, or its end behind "..." where the row is too short.
std::string fitted(const std::string& place, std::size_t width) {
  if (place.size() <= width) return place;
  return "..." + place.substr(place.size() - (width - 3));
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

std::vector<std::string> missingFilesPlaceLines(const std::vector<std::string>& places) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < places.size(); ++i) {
    lines.push_back(std::string(i == 0 ? kLookedInLabel : kAndInLabel) + places[i]);
  }
  return lines;
}

void showMissingFilesAndEnd(Console& console, const std::vector<std::string>& places) {
  console.clearScreen();
  console.moveCursor(10, 15);
  console.setColor(kBlinkingLightGreen);
  console.writeLine(kMissingFilesLines[0]);
  console.moveCursor(12, 15);
  console.setColor(kText);
  console.writeLine(kMissingFilesLines[1]);
  console.moveCursor(13, 15);
  console.writeLine(kMissingFilesLines[2]);
  const std::vector<std::string> placeLines = missingFilesPlaceLines(places);
  for (std::size_t i = 0; i < placeLines.size(); ++i) {
    console.moveCursor(kFirstPlaceRow + static_cast<int>(i), 15);
    console.write(fitted(placeLines[i], kPlaceWidth));
  }
  // Where the message alone leaves it.
  console.moveCursor(14, 1);
  console.pauseSeconds(2);
}

}  // namespace korvelin
