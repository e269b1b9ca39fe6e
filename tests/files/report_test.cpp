/*
 * Tests writeReport's byte layout, the column tab, integerText and ReportSink's column counting
 * and line breaking. A file sink never breaks lines, while a printer sink breaks at 80 counted
 * columns. The expected report is rebuilt line by line from the layout. lines() splits bytes at CR
 * LF, and expectSameLines compares line by line first, so a mismatch names its report line, then
 * compares the whole bytes. fixedAppraisal is the common input; each test changes only what it
 * needs.
 */
#include "files/report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvelin {
namespace {

const std::string ESC = "\x1b";
const std::string CRLF = "\r\n";

std::string spaces(std::size_t count) { return std::string(count, ' '); }
// resize pads short text with spaces and cuts long text, so the result is always exactly width
// characters.
std::string padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// The report split at its CR LF line ends (the last, empty piece dropped).
std::vector<std::string> lines(const std::string& bytes) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find(CRLF, start)) != std::string::npos; start = end + 2) {
    out.push_back(bytes.substr(start, end - start));
  }
  // Text after the last CR LF fails here rather than being dropped without notice.
  EXPECT_EQ(start, bytes.size()) << "bytes after the last line end";
  return out;
}

void expectSameLines(const std::string& actual, const std::string& expected) {
  const std::vector<std::string> got = lines(actual);
  const std::vector<std::string> want = lines(expected);
  // Comparing only the shared prefix lets a missing or extra line show up as a size difference,
  // not as a run of shifted mismatches.
  for (std::size_t i = 0; i < std::min(got.size(), want.size()); ++i) {
    EXPECT_EQ(got[i], want[i]) << "report line " << i + 1;
  }
  EXPECT_EQ(got.size(), want.size());
  EXPECT_EQ(actual, expected);
}

Appraisal fixedAppraisal() {
  Appraisal a;
  a.companyName = "Acme Widgets Ltd";
  a.dateLine = "January  5, 1990";
  a.printerType = "EPSON";
  a.employeeName = "Jane Q. Public";
  a.jobTitle = "Senior Clerk";
  a.dateHired = "03/15/1985";
  a.socialSecurityNumber = "123-45-6789";
  a.department = "Accounts";
  a.manager = "John Smith";
  a.reviewer = "Mary Jones";
  a.reviewerTitle = "Director";
  // One rating letter per area, in area order: area n takes letters[n - 1]. The expected lines
  // read E as Excellent, V as Very Good, G as Good, F as Fair and U as Unacceptable.
  const char* letters = "EVGFUEEVVGGEEVGE";
  for (int area = 1; area <= kAreaCount; ++area)
    rateArea(a, area, *ratingFor({&letters[area - 1], 1}));
  a.absences = 12;
  a.timesLate = 3;
  // overallEvaluationFor reads totalScore, so the total must be computed first.
  computeTotal(a);
  a.overallEvaluation = std::string(overallEvaluationFor(a.totalScore));
  // Improvement: the editor's cursor stood on line 2; line 3 is blank.
  for (int n = 1; n <= 15; ++n) a.improvementComments.lines[n] = spaces(69);
  a.improvementComments.lines[1] = padded("Needs to file reports on time.", 69);
  a.improvementComments.lines[2] = padded("Should delegate more.", 69);
  a.improvementComments.count = 2;
  // Strengths: the cursor stood on line 15, so the empty slot 16 is written.
  for (int n = 1; n <= 15; ++n)
    a.strengthComments.lines[n] = padded("Strength " + std::to_string(n), 69);
  a.strengthComments.count = 15;
  return a;
}

// The report of the fixed appraisal, line by line from the layout.
std::string expectedFixedReport() {
  // Each rating is padded to 13 characters, the width of "Unacceptable ", so every area line ends
  // at the same column.
  const std::vector<std::string> areaLines = {
      "KNOWLEDGE of own job and ability to backup others ...... Excellent    ",
      "QUALITY and accuracy of performance .................... Very Good    ",
      "QUANTITY  - Employee's ability to meet objective ....... Good         ",
      "DEPENDABILITY and general sense of responsibility ...... Fair         ",
      "COMMUNICATION skills, oral & written ................ .. Unacceptable ",
      "ATTENDANCE - Consult records - Lateness - Absences ..... Excellent    ",
      "EDUCATION, background, special skills and training ..... Excellent    ",
      "COOPERATION with associates and management ............. Very Good    ",
      "DECISION MAKING - Working with minimum supervision ......Very Good    ",
      "INNOVATION and ability to adjust to new systems ........ Good         ",
      "LEADERSHIP qualities and patience ...................... Good         ",
      "PLANNING and ability to manage responsibilities ........ Excellent    ",
      "ATTITUDE towards job, associates, guests & management .. Excellent    ",
      "PHYSICAL condition and endurance under pressure ........ Very Good    ",
      "APPEARANCE - Overall image and self conduct ............ Good         ",
      "HOUSEKEEPING and ability to keep work area neat ........ Excellent    ",
  };
  std::string r;
  // Every line, the last one included, ends in CR LF.
  auto add = [&r](const std::string& text) { r += text + CRLF; };
  // The third argument to writeReport is this first line: the file tests pass " ", and the printer
  // test passes "" and expects the same report without the space.
  add(" ");
  // ESC G turns double-strike on and ESC H turns it off; each stands on its own line here, as the
  // layout writes them.
  add(ESC + "GAcme Widgets Ltd - Evaluation Report - January  5, 1990");
  add(ESC + "H");
  // "Employee      : " is 16 characters; the right half starts in column 45.
  add("Employee      : Jane Q. Public" + spaces(44 - 30) + "Position: Senior Clerk");
  // 27 characters written plus 17 spaces reach 44, so "Depart  : " starts in column 45 like
  // "Position: ".
  add("Soc. Sec. #   : 123-45-6789" + spaces(44 - 27) + "Depart  : Accounts");
  add("Date of Hire  : 03/15/1985" + spaces(44 - 26) + "Manager : John Smith");
  add("");
  add(ESC + "G" + spaces(16) + "Performance Areas and Evaluations");
  add(ESC + "H");
  for (const std::string& areaLine : areaLines) add(areaLine);
  // 4*6 + 3*4 + 2*4 + 1 - 10 = 35: satisfactory.
  add("No. Absences during past year:  12     No. times late:   3 ");
  add(ESC + "G");
  add("Overall evaluation: Satisfactory - meets objectives");
  add("");
  add("AREAS NEEDING IMPROVEMENT:");
  add("");
  add(ESC + "H" + padded("Needs to file reports on time.", 69));
  add(padded("Should delegate more.", 69));
  add(spaces(69));
  add(ESC + "GCOMMENTS REGARDING STRENGTHS: ");
  add("");
  add(ESC + "H" + padded("Strength 1", 69));
  for (int n = 2; n <= 15; ++n) add(padded("Strength " + std::to_string(n), 69));
  add("");
  add(spaces(44) + std::string(32, '_'));
  add(spaces(44) + "EMPLOYEE'S SIGNATURE/Date");
  add(spaces(44) + "(Acknowledges appraisal has been");
  add(spaces(44) + " discussed with me.)");
  add("");
  add("");
  // 37 underscores, a gap of 7, then the manager's rule at 44 characters in; 25 + 12 + 7 puts the
  // manager's caption there too.
  add(std::string(37, '_') + spaces(7) + std::string(32, '_'));
  add("REVIEWER'S SIGNATURE/Date" + spaces(12) + spaces(7) + "MANAGER'S SIGNATURE/Date");
  // 22 is the length of "(Mary Jones, Director)", so "(John Smith)" starts in column 45.
  add("(Mary Jones, Director)" + spaces(44 - 22) + "(John Smith)");
  // The form feed sits on a line of its own, followed by the last CR LF.
  add("\f");
  return r;
}

TEST(WriteReport, FileHoldsTheExactLayout) {
  ReportSink sink = ReportSink::file();
  writeReport(fixedAppraisal(), sink, " ");
  expectSameLines(sink.bytes(), expectedFixedReport());
  // 31 + (2 + 1) + 2 + (15 + 1) + 10 lines.
  EXPECT_EQ(lines(sink.bytes()).size(), 62u);
}

TEST(WriteReport, PrinterBeginsWithAnEmptyLineAndOtherwiseMatchesTheFile) {
  // No line of the fixed report reaches 80 columns, so the printer gets the
  // file's bytes with an empty first line.
  ReportSink sink = ReportSink::printer();
  writeReport(fixedAppraisal(), sink, "");
  // substr(1) drops the leading space of the first line, leaving that line empty.
  expectSameLines(sink.bytes(), expectedFixedReport().substr(1));
}

// A count of n writes n + 1 slots (the cursor's line plus the empty one after it), so count 1
// gives two lines per list: 31 + 2 + 2 + 2 + 10 = 47.
TEST(WriteReport, BothCommentCountsOneGiveTwoBlankLinesEachAnd47Lines) {
  Appraisal a = fixedAppraisal();
  for (CommentList* list : {&a.improvementComments, &a.strengthComments}) {
    for (int n = 1; n <= 15; ++n) list->lines[n] = spaces(69);
    list->count = 1;
  }
  ReportSink sink = ReportSink::file();
  writeReport(a, sink, " ");
  const std::vector<std::string> got = lines(sink.bytes());
  ASSERT_EQ(got.size(), 47u);
  // Index 31 is the first improvement line, after the 31 fixed lines before it.
  EXPECT_EQ(got[31], ESC + "H" + spaces(69));
  EXPECT_EQ(got[32], spaces(69));
  EXPECT_EQ(got[33], ESC + "GCOMMENTS REGARDING STRENGTHS: ");
  EXPECT_EQ(got[35], ESC + "H" + spaces(69));
  EXPECT_EQ(got[36], spaces(69));
  EXPECT_EQ(got[37], spaces(44) + std::string(32, '_'));
}

TEST(WriteReport, NegativeAndZeroCountsTakeTheIntegerForm) {
  Appraisal a = fixedAppraisal();
  a.absences = 0;
  a.timesLate = -10;
  ReportSink sink = ReportSink::file();
  writeReport(a, sink, " ");
  // 0 prints as " 0 " and -10 as "-10 ", so the sign takes the leading space's place.
  EXPECT_EQ(lines(sink.bytes())[25], "No. Absences during past year:  0     No. times late:  -10 ");
}

// The cases include both ends of the int16 range; -32768 has no positive int16 counterpart, yet
// still prints as sign and digits.
TEST(IntegerText, SignOrSpaceDigitsAndOneSpace) {
  struct Case {
    std::int16_t value;
    const char* text;
  };
  for (const Case& c : {Case{5, " 5 "}, Case{0, " 0 "}, Case{-10, "-10 "}, Case{32767, " 32767 "},
                        Case{-32768, "-32768 "}}) {
    EXPECT_EQ(integerText(c.value), c.text) << c.value;
  }
}

// Line 4 of the file for names of various lengths: "Employee      : " is 16
// characters, so 28 is the longest name that keeps "Position: " in column 45.
TEST(ColumnTab, EmployeeLineKeepsOrMovesThePosition) {
  struct Case {
    std::size_t nameLength;
    std::vector<std::string> reportLines;  // the lines from line 4 on
  };
  // Column 45 starts after 44 characters, 16 of them the caption. Up to 28 name characters are
  // padded to 44; from 29 on, the tab ends the line and indents 44 spaces on the next.
  const std::vector<Case> cases = {
      {0, {"Employee      : " + spaces(28) + "Position: Clerk"}},
      {27, {"Employee      : " + std::string(27, 'n') + " Position: Clerk"}},
      {28, {"Employee      : " + std::string(28, 'n') + "Position: Clerk"}},
      {29, {"Employee      : " + std::string(29, 'n'), spaces(44) + "Position: Clerk"}},
      {60, {"Employee      : " + std::string(60, 'n'), spaces(44) + "Position: Clerk"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("name of " + std::to_string(c.nameLength) + " characters");
    Appraisal a = fixedAppraisal();
    a.employeeName = std::string(c.nameLength, 'n');
    a.jobTitle = "Clerk";
    ReportSink sink = ReportSink::file();
    writeReport(a, sink, " ");
    const std::vector<std::string> got = lines(sink.bytes());
    // got[3] is the fourth line of the report, the employee line.
    for (std::size_t i = 0; i < c.reportLines.size(); ++i) EXPECT_EQ(got[3 + i], c.reportLines[i]);
    // The line after the employee line is the same whether or not the tab broke.
    EXPECT_EQ(got[3 + c.reportLines.size()],
              "Soc. Sec. #   : 123-45-6789" + spaces(17) + "Depart  : Accounts");
  }
}

// columnTab(45) pads to 44 characters written. At 44 it adds nothing; from 45 on, it ends the line
// and indents 44. No case reaches 80, so both sinks behave alike.
TEST(ColumnTab, FromEachStartingColumn) {
  struct Case {
    std::size_t written;
    std::string after;  // the bytes columnTab (45) adds
  };
  const std::vector<Case> cases = {
      {0, spaces(44)}, {10, spaces(34)},        {43, " "},
      {44, ""},        {45, CRLF + spaces(44)}, {79, CRLF + spaces(44)}};
  for (ReportSink sink : {ReportSink::file(), ReportSink::printer()}) {
    for (const Case& c : cases) {
      SCOPED_TRACE("width " + std::to_string(sink.width()) + ", " + std::to_string(c.written) +
                   " characters written");
      // Copying the empty sink gives each case a fresh sink, so the cases do not add up.
      ReportSink s = sink;
      s.put(std::string(c.written, 'x'));
      columnTab(s, 45);
      EXPECT_EQ(s.bytes(), std::string(c.written, 'x') + c.after);
      EXPECT_EQ(s.column(), 44);
    }
  }
}

TEST(ReportSink, ColumnCountsOnlyCharactersFrom32Up) {
  struct Case {
    const char* name;
    std::vector<std::string> pieces;
    int column;
  };
  const std::vector<Case> cases = {
      {"escape letter counts, ESC does not", {"\x1b", "G"}, 1},
      {"form feed", {"\f"}, 0},
      {"backspace takes one off", {"abc", "\b"}, 2},
      {"backspace not below 0", {"\b", "\b"}, 0},
      {"carriage return resets", {"abc\r"}, 0},
      {"code 0 of an extended key does not count", {std::string("\0K", 2)}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReportSink sink = ReportSink::printer();
    for (const std::string& piece : c.pieces) sink.put(piece);
    EXPECT_EQ(sink.column(), c.column);
  }
}

TEST(ReportSink, FileNeverBreaksALine) {
  ReportSink sink = ReportSink::file();
  sink.put(std::string(70, 'a'));
  sink.put(std::string(300, 'b'));
  sink.lineEnd();
  EXPECT_EQ(sink.bytes(), std::string(70, 'a') + std::string(300, 'b') + CRLF);
}

// A piece that would pass column 80 starts a new line; at column 0 it is cut at 80 instead.
// Filling exactly 80 ends the line, as in 50 + 30.
TEST(ReportSink, PrinterBreaksPiecesAndFullLines) {
  struct Case {
    const char* name;
    std::vector<std::string> pieces;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"a piece that fits stays",
       {std::string(50, 'a'), std::string(30, 'b')},
       std::string(50, 'a') + std::string(30, 'b') + CRLF},
      {"a piece one too long starts a new line",
       {std::string(50, 'a'), std::string(31, 'b')},
       std::string(50, 'a') + CRLF + std::string(31, 'b')},
      {"a piece longer than a line is cut at 80",
       {std::string(100, 'a')},
       std::string(80, 'a') + CRLF + std::string(20, 'a')},
      {"a long piece after text starts a new line first",
       {"x", std::string(300, 'a')},
       "x" + CRLF + std::string(80, 'a') + CRLF + std::string(80, 'a') + CRLF +
           std::string(80, 'a') + CRLF + std::string(60, 'a')},
      {"escape bytes are pieces of their own",
       {std::string(79, 'a'), "\x1b", "G"},
       std::string(79, 'a') + "\x1bG" + CRLF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReportSink sink = ReportSink::printer();
    for (const std::string& piece : c.pieces) sink.put(piece);
    EXPECT_EQ(sink.bytes(), c.bytes);
  }
}

// Whole report lines on the printer, by the two breaking rules.
TEST(PrinterReport, BreakingRules) {
  struct Case {
    const char* name;
    void (*change)(Appraisal&);
    std::size_t firstLine;                 // index of the first line to compare
    std::vector<std::string> reportLines;  // printer lines from there on
  };
  // Title case: G counts 1 and the 60 C's count 60, so 61 + 39 for " - Evaluation Report - January
  // 5, 1990" gives 100; the rest moves to the next line.
  const std::vector<Case> cases = {
      {"a 60-character company name breaks the title",
       [](Appraisal& a) { a.companyName = std::string(60, 'C'); },
       1,
       {ESC + "G" + std::string(60, 'C'), " - Evaluation Report - January  5, 1990", ESC + "H"}},
      {"a title of exactly the remaining width: its line end and the line's own",
       [](Appraisal& a) { a.jobTitle = std::string(26, 't'); },
       3,
       {"Employee      : Jane Q. Public" + spaces(14) + "Position: " + std::string(26, 't'), "",
        "Soc. Sec. #   : 123-45-6789" + spaces(17) + "Depart  : Accounts"}},
      {"a title one longer moves to the next line",
       [](Appraisal& a) { a.jobTitle = std::string(27, 't'); },
       3,
       {"Employee      : Jane Q. Public" + spaces(14) + "Position: ", std::string(27, 't'),
        "Soc. Sec. #   : 123-45-6789" + spaces(17) + "Depart  : Accounts"}},
      {"a name that does not fit after the caption moves, the tab breaks again",
       [](Appraisal& a) { a.employeeName = std::string(70, 'n'); },
       3,
       {"Employee      : ", std::string(70, 'n'), spaces(44) + "Position: Senior Clerk"}},
      {"a comment line after doubleStrikeOff is not broken",
       [](Appraisal& a) { a.improvementComments.lines[1] = std::string(69, 'w'); },
       29,
       {"AREAS NEEDING IMPROVEMENT:", "", ESC + "H" + std::string(69, 'w'),
        padded("Should delegate more.", 69)}},
      {"an overall evaluation of exactly the remaining width leaves an empty line",
       [](Appraisal& a) { a.overallEvaluation = std::string(60, 'o'); },
       26,
       {ESC + "G", "Overall evaluation: " + std::string(60, 'o'), "", "",
        "AREAS NEEDING IMPROVEMENT:"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Appraisal a = fixedAppraisal();
    c.change(a);
    ReportSink sink = ReportSink::printer();
    writeReport(a, sink, "");
    const std::vector<std::string> got = lines(sink.bytes());
    ASSERT_GE(got.size(), c.firstLine + c.reportLines.size());
    for (std::size_t i = 0; i < c.reportLines.size(); ++i) {
      EXPECT_EQ(got[c.firstLine + i], c.reportLines[i]) << "printer line " << c.firstLine + i + 1;
    }
    // ESC is not counted as a column, so a full 80-column line may hold a byte or two more than
    // 80.
    for (const std::string& printed : got) EXPECT_LE(printed.size(), 82u);
  }
}

TEST(PrinterReport, FileKeepsTheLongTitleOnOneLine) {
  Appraisal a = fixedAppraisal();
  a.companyName = std::string(60, 'C');
  ReportSink sink = ReportSink::file();
  writeReport(a, sink, " ");
  // Index 1 is the title line, which on a file sink stays whole at 100 columns.
  EXPECT_EQ(lines(sink.bytes())[1],
            ESC + "G" + std::string(60, 'C') + " - Evaluation Report - January  5, 1990");
}

TEST(WriteReport, CommentCountsOutsideTheEditorsRangeStayInsideTheList) {
  Appraisal a = fixedAppraisal();
  a.improvementComments.count = 0;
  a.strengthComments.count = 24;
  ReportSink sink = ReportSink::file();
  writeReport(a, sink, " ");
  const std::vector<std::string> got = lines(sink.bytes());
  // Count 0: line 1 only. Count 24: slots 1 to 24, the last slot of the list.
  EXPECT_EQ(got[31], ESC + "H" + padded("Needs to file reports on time.", 69));
  EXPECT_EQ(got[32], ESC + "GCOMMENTS REGARDING STRENGTHS: ");
  // 31 fixed lines, 1 improvement line for count 0, 2 header lines, 24 strength slots and 10
  // closing lines.
  EXPECT_EQ(got.size(), 31u + 1 + 2 + 24 + 10);
}

}  // namespace
}  // namespace korvelin
