/*
 * Tests DescriptionReader, which splits a stream of description-file bytes into lines. CR LF or a
 * lone CR ends a line, a lone LF stays in it, NUL bytes are dropped, Ctrl-Z ends the file, and
 * every other byte passes through. readLine returns whole lines. readPiece adds at most a limit of
 * input bytes to a string and reports whether the line ended there. atEnd says when input is
 * exhausted, and failed tells a stream error apart from a real end.
 */
#include "files/description_reader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace korvelin {
namespace {

// Reads until atEnd as a caller would, then checks that no stream error was behind the stop.
std::vector<std::string> linesOf(const std::string& bytes) {
  std::istringstream in(bytes);
  DescriptionReader reader(in);
  std::vector<std::string> lines;
  while (!reader.atEnd()) lines.push_back(reader.readLine());
  EXPECT_FALSE(reader.failed());
  return lines;
}

struct ReaderCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;
};

TEST(DescriptionReaderTest, SplitsFileIntoLines) {
  using namespace std::string_literals;
  // The "NUL alone is still a line" row: a byte after the last CR LF starts a line even though the
  // byte itself is dropped, so "a\r\n\0" yields "a" and "".
  const ReaderCase cases[] = {
      {"empty file", "", {}},
      {"CR LF lines", "one\r\ntwo\r\n", {"one", "two"}},
      {"last line without line end", "one\r\ntwo\r\nthree", {"one", "two", "three"}},
      {"empty lines count", "\r\n\r\nx\r\n", {"", "", "x"}},
      {"Ctrl-Z ends the file", "one\r\ntwo\r\n\x1amore\r\ntext\r\n", {"one", "two"}},
      {"Ctrl-Z inside a line", "one\r\ntw\x1ao\r\n", {"one", "tw"}},
      {"Ctrl-Z first",
       "\x1a"
       "one\r\n",
       {}},
      {"lone LF stays in the line", "a\nb\r\nc\r\n", {"a\nb", "c"}},
      {"LF first stays in the line", "\nab\r\n", {"\nab"}},
      {"CR alone ends a line", "a\rb\r", {"a", "b"}},
      {"LF after CR LF starts the next line", "a\r\n\nb\r\n", {"a", "\nb"}},
      {"NUL dropped", "a\0b\r\n\0\r\n"s, {"ab", ""}},
      {"NUL alone is still a line", "a\r\n\0"s, {"a", ""}},
      {"control codes kept", "\x0c\t\x07x\r\n", {"\x0c\t\x07x"}},
      {"8-bit characters kept", "\xc9\xcd\xbb\r\n", {"\xc9\xcd\xbb"}},
  };
  for (const ReaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(linesOf(c.bytes), c.lines);
  }
}

TEST(DescriptionReaderTest, LongLineComesInPiecesOfTheLimit) {
  // Trace with a limit of 4: ten x's give "xxxx" and "xxxx". The next 4 bytes are x, x, NUL and y,
  // giving "xxy". Then "z" and the CR LF end the line, so that call returns true.
  std::istringstream in(std::string(10, 'x') + std::string(1, '\0') + "yz\r\nnext");
  DescriptionReader reader(in);
  std::string piece;
  // false means the limit was reached before the line ended, and the rest of the line is still
  // unread.
  EXPECT_FALSE(reader.readPiece(piece, 4));
  EXPECT_EQ(piece, "xxxx");
  piece.clear();
  EXPECT_FALSE(reader.readPiece(piece, 4));
  EXPECT_EQ(piece, "xxxx");
  piece.clear();
  // The NUL is dropped but counts toward the limit.
  EXPECT_FALSE(reader.readPiece(piece, 4));
  EXPECT_EQ(piece, "xxy");
  piece.clear();
  EXPECT_TRUE(reader.readPiece(piece, 4));
  EXPECT_EQ(piece, "z");
  EXPECT_EQ(reader.readLine(), "next");
  EXPECT_TRUE(reader.atEnd());
}

// However long a run of NULs, every call comes back after `limit` bytes, so
// the caller can look at the keyboard in between.
TEST(DescriptionReaderTest, ARunOfNulsComesBackPieceByPiece) {
  // With a limit of 4096, the first two calls each consume 4096 NULs. The third consumes the
  // remaining 1808 plus "end" and the CR LF. The piece is never cleared, yet it holds only "end".
  std::istringstream in(std::string(10000, '\0') + "end\r\n");
  DescriptionReader reader(in);
  std::string piece;
  // Starts at 1 to count the final call that returns true.
  int calls = 1;
  while (!reader.readPiece(piece, 4096)) ++calls;
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(piece, "end");
}

TEST(DescriptionReaderTest, LinesOfAnyLengthAndCount) {
  std::string bytes;
  // 3000 short lines plus a final 100000-byte line without a line end: the reader must cap neither
  // line length nor line count.
  for (int i = 0; i < 3000; ++i) bytes += "line\r\n";
  bytes += std::string(100000, 'L');
  const std::vector<std::string> lines = linesOf(bytes);
  ASSERT_EQ(lines.size(), 3001u);
  EXPECT_EQ(lines[2999], "line");
  EXPECT_EQ(lines[3000], std::string(100000, 'L'));
}

TEST(DescriptionReaderTest, ReadFailureIsNotTakenForTheEnd) {
  std::istringstream in("text\r\n");
  DescriptionReader reader(in);
  // Sets the error after construction, so atEnd must stop the loop while failed reports that the
  // stop came from an error.
  in.setstate(std::ios::badbit);
  EXPECT_TRUE(reader.atEnd());
  EXPECT_TRUE(reader.failed());
}

}  // namespace
}  // namespace korvelin
