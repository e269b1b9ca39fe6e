/*
 * readLine calls readPiece in 4096-byte chunks until the line is complete. readPiece asks atEnd
 * before each byte, so reading stops at a Ctrl-Z wherever it falls.
 */
#include "files/description_reader.h"

namespace korvelin {

namespace {
constexpr int kCarriageReturn = 13;
constexpr int kLineFeed = 10;
}  // namespace

bool DescriptionReader::atEnd() {
  if (sawEndMark_) return true;
  const int next = in_.peek();
  if (next == std::istream::traits_type::eof()) return true;
  // The mark is only peeked, never taken from the stream, so this flag alone keeps every later
  // atEnd true.
  if (next == kEndOfFileMark) sawEndMark_ = true;
  return sawEndMark_;
}

bool DescriptionReader::readPiece(std::string& piece, std::size_t limit) {
  for (std::size_t consumed = 0; consumed < limit; ++consumed) {
    if (atEnd()) return true;
    const int next = in_.get();
    if (next == kCarriageReturn) {
      if (in_.peek() == kLineFeed) in_.get();
      return true;
    }
    if (next != 0) piece.push_back(static_cast<char>(next));
  }
  return false;
}

std::string DescriptionReader::readLine() {
  std::string line;
  constexpr std::size_t kChunk = 4096;
  while (!readPiece(line, kChunk)) {
  }
  return line;
}

}  // namespace korvelin
