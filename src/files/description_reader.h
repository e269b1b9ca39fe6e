#pragma once
// The lines of an area description file, read from a byte stream one piece
// at a time, so that neither a long line nor a long file is held whole.
//
// A line ends with CR, and a LF right behind that CR belongs to the line end.
// A LF anywhere else is part of the line; a NUL is dropped; a Ctrl-Z (26)
// ends the file, and nothing behind it is read.

#include <cstddef>
#include <istream>
#include <string>

namespace korvelin {

inline constexpr char kEndOfFileMark = 26;

class DescriptionReader {
 public:
  // Keeps a reference to `in`, which must outlive the reader.
  explicit DescriptionReader(std::istream& in) : in_(in) {}

  // True when no character is left before the physical end or a Ctrl-Z, or
  // when the stream failed (see failed()).
  bool atEnd();

  // Reads at most `limit` (>= 1) bytes of the current line and appends them
  // to `piece`, NULs left out. Dropped NULs count toward the limit, so a run
  // of them of any length still comes back piece by piece. True once the
  // line is complete: its line end consumed, or the end of the file
  // reached. False when more of the line follows.
  bool readPiece(std::string& piece, std::size_t limit);

  // The rest of the current line, whole.
  std::string readLine();

  // True when reading failed (an I/O error), as opposed to ending.
  bool failed() const { return in_.bad(); }

 private:
  std::istream& in_;
  bool sawEndMark_ = false;
};

}  // namespace korvelin
