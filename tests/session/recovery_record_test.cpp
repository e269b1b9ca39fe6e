/*
 * Tests the recovery record text format. The checks cover round trips, the exact bytes written,
 * what the reader refuses, and the checksum. recordAt builds a SavedAppraisal filled only as far
 * as its stage has come, and recoveryText turns it into text that readRecoveryText must give back
 * unchanged. Each refusal case starts from a good text and changes one thing. resealed then
 * rewrites the end line, so that the reader refuses the text for the change itself and not only
 * for the stale checksum. A last test reads whole files from the fuzz corpus, so that the fuzzer's
 * seeds stay valid records.
 */
#include "session/recovery_record.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "session/recovery_format.h"

namespace korvelin {
namespace {

// Pads with spaces or cuts to exactly 69 bytes, so comment and editor lines compare equal as whole
// lines after a round trip.
std::string line69(std::string_view text) {
  std::string line(text);
  line.resize(69, ' ');
  return line;
}

// A record at `progress`, filled as far as that stage has come, with texts
// that need every kind of escape.
SavedAppraisal recordAt(Progress progress) {
  SavedAppraisal saved;
  saved.progress = progress;
  saved.savedAt = {2026, 12, 12, 20, 45, 7};
  Appraisal& appraisal = saved.appraisal;
  // During vital statistics at position p, only fields 1 to p-1 are typed. For example,
  // {VitalStatistics, 5} fills fields 1 to 4 and leaves 5 to 8 empty, which the "field typed after
  // the one it stopped at" case relies on. Every later stage fills all 8.
  const int fields = progress.stage == Stage::VitalStatistics ? progress.position - 1 : 8;
  // The texts hold a quote and a backslash (field 1), an embedded NUL (field 3), the high bytes E9
  // and FF (field 5), trailing spaces (field 6) and an empty text (field 7). Splitting "\x00" from
  // "02" ends the hex escape, and the length 5 keeps the bytes after the NUL.
  const std::array<std::string, 8> texts{std::string("Jane \"JD\" Doe\\"),
                                         "Clerk",
                                         std::string("01\x00"
                                                     "02",
                                                     5),
                                         "123-45-6789",
                                         "Sales \xe9\xff",
                                         "Max Boss  ",
                                         "",
                                         "Director"};
  for (int k = 1; k <= fields; ++k)
    vitalStatistic(appraisal, k) = texts[static_cast<std::size_t>(k - 1)];
  // Before the area pass nothing is rated. At {AreaPass, p}, areas 1 to p-1 are rated, and at
  // later stages all of them are. So {AreaPass, 11} rates 1 to 10 and leaves area 12 as "- 0".
  const int rated = progress.stage <= Stage::Correction ? 0
                    : progress.stage == Stage::AreaPass ? progress.position - 1
                                                        : kAreaCount;
  // The letters cycle E, V, G, F, U. Area 3 gets G, area 5 gets U and area 6 gets E, giving the
  // lines "area 3 G 2", "area 5 U -10" and "area 6 E 4" that the other tests look for.
  const std::string letters = "EVGFUEVGFUEVGFUE";
  for (int area = 1; area <= rated; ++area) {
    rateArea(appraisal, area, *ratingFor(letters.substr(static_cast<std::size_t>(area - 1), 1)));
  }
  // 32767 is the largest count in 16 signed bits; the refusal case pushes it to 32768.
  if (rated >= kAttendanceArea) {
    appraisal.absences = 12;
    appraisal.timesLate = 32767;
  }
  // The total is computed after the ratings, so that the written total agrees with the points that
  // are read back.
  computeTotal(appraisal);
  if (progress.stage >= Stage::Strengths) {
    appraisal.improvementComments.lines[1] = line69("Plan the week earlier.");
    appraisal.improvementComments.lines[3] = line69(std::string(69, 'x'));
    for (int n = 4; n <= 15; ++n)
      appraisal.improvementComments.lines[static_cast<std::size_t>(n)] = line69("");
    appraisal.improvementComments.lines[2] = line69("  indented \x01 \"quoted\"");
    appraisal.improvementComments.count = 3;
  }
  if (progress.stage >= Stage::Output) {
    for (int n = 1; n <= 15; ++n)
      appraisal.strengthComments.lines[static_cast<std::size_t>(n)] = line69("");
    appraisal.strengthComments.lines[15] = line69("Always on time.");
    appraisal.strengthComments.count = 15;
  }
  // Editor state is set only while a section is open. The cursor {1, 27} with insert mode off is
  // written as "cursor 1 27 overwrite".
  if (editorOpen(progress.stage)) {
    for (int n = 1; n <= 15; ++n)
      saved.editor.lines.lines[static_cast<std::size_t>(n)] = line69("");
    saved.editor.lines.lines[1] = line69("Typing in the open section");
    saved.editor.cursor = {1, 27};
    saved.editor.insertMode = false;
  }
  return saved;
}

// `text` with its end line made right again, so a case is refused for what
// it changed and not for the checksum alone.
std::string resealed(std::string text) {
  // Cuts at the last "end " and writes the CRC-32 of everything before it as 8 lower-case hex
  // digits, followed by a newline.
  const std::size_t end = text.rfind("end ");
  text.resize(end);
  char line[32];
  std::snprintf(line, sizeof line, "end %08x\n", static_cast<unsigned>(crc32Of(text)));
  return text + line;
}

std::string replaced(std::string text, std::string_view from, std::string_view to) {
  const std::size_t at = text.find(from);
  // An absent pattern fails the test by name, instead of leaving a text that is not changed at
  // all.
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Covers the first, a middle and the last position of the vital statistics and the area pass.
// Stages without a position use 0.
const std::vector<Progress> kEveryStage{
    {Stage::VitalStatistics, 1}, {Stage::VitalStatistics, 5}, {Stage::VitalStatistics, 8},
    {Stage::Correction, 0},      {Stage::AreaPass, 1},        {Stage::AreaPass, 11},
    {Stage::AreaPass, 16},       {Stage::Summary, 0},         {Stage::Improvement, 0},
    {Stage::Strengths, 0},       {Stage::Output, 0}};

std::string nameOf(const Progress& progress) {
  return "stage " + std::to_string(static_cast<int>(progress.stage)) + " at " +
         std::to_string(progress.position);
}

// Compares each part of the record on its own, so that a failure names the part. Editor state is
// compared only when a section is open, since recordAt leaves it unset otherwise.
TEST(RecoveryRecord, EveryStageReadsBackAsWritten) {
  for (const Progress& progress : kEveryStage) {
    SCOPED_TRACE(nameOf(progress));
    const SavedAppraisal written = recordAt(progress);
    const std::string text = recoveryText(written);
    const std::optional<SavedAppraisal> read = readRecoveryText(text);
    ASSERT_TRUE(read.has_value()) << text;
    EXPECT_EQ(read->progress, written.progress);
    EXPECT_EQ(read->savedAt, written.savedAt);
    for (int k = 1; k <= 8; ++k) {
      EXPECT_EQ(vitalStatistic(read->appraisal, k), vitalStatistic(written.appraisal, k)) << k;
    }
    EXPECT_EQ(read->appraisal.areaPoints, written.appraisal.areaPoints);
    EXPECT_EQ(read->appraisal.areaRating, written.appraisal.areaRating);
    EXPECT_EQ(read->appraisal.totalScore, written.appraisal.totalScore);
    EXPECT_EQ(read->appraisal.absences, written.appraisal.absences);
    EXPECT_EQ(read->appraisal.timesLate, written.appraisal.timesLate);
    EXPECT_EQ(read->appraisal.improvementComments.lines,
              written.appraisal.improvementComments.lines);
    EXPECT_EQ(read->appraisal.improvementComments.count,
              written.appraisal.improvementComments.count);
    EXPECT_EQ(read->appraisal.strengthComments.lines, written.appraisal.strengthComments.lines);
    EXPECT_EQ(read->appraisal.strengthComments.count, written.appraisal.strengthComments.count);
    if (editorOpen(progress.stage)) {
      EXPECT_EQ(read->editor.lines.lines, written.editor.lines.lines);
      EXPECT_EQ(read->editor.cursor, written.editor.cursor);
      EXPECT_EQ(read->editor.insertMode, written.editor.insertMode);
    }
  }
}

// Pins the exact bytes: the header lines, backslash escapes, upper-case \x escapes, kept trailing
// spaces, area lines with letter and points, and the cursor line just before the end line.
TEST(RecoveryRecord, ThePlainTextAPersonReads) {
  const std::string text = recoveryText(recordAt({Stage::Strengths, 0}));
  EXPECT_TRUE(
      text.starts_with("KORVELIN RECOVERY FILE\nversion 1\nsaved 2026-12-12 20:45:07\n"
                       "stage strengths\nfield 1 \"Jane \\\"JD\\\" Doe\\\\\"\n"))
      << text;
  // The NUL becomes \x00 and is followed by the plain digits 02.
  EXPECT_NE(text.find("\nfield 3 \"01\\x0002\"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nfield 5 \"Sales \\xE9\\xFF\"\n"), std::string::npos);
  EXPECT_NE(text.find("\nfield 6 \"Max Boss  \"\n"), std::string::npos) << "trailing spaces kept";
  EXPECT_NE(text.find("\narea 5 U -10\narea 6 E 4\n"), std::string::npos);
  EXPECT_NE(text.find("\nabsences 12\nlate 32767\nimprovement count 3\n"
                      "improvement 1 \"Plan the week earlier.\"\n"),
            std::string::npos);
  // At the Strengths stage, the open editor's lines are written under "strengths", in place of the
  // saved strength comments.
  EXPECT_NE(text.find("\nstrengths 1 \"Typing in the open section\"\n"), std::string::npos);
  EXPECT_NE(text.find("\ncursor 1 27 overwrite\nend "), std::string::npos);
}

// reseal is false for changes to the framing or the checksum itself, where a fresh end line would
// undo the case or cannot be placed.
struct Refused {
  const char* name;
  Progress progress;
  std::string (*change)(std::string);
  bool reseal = true;
};

const Refused kRefused[] = {
    {"another magic",
     {Stage::Summary, 0},
     [](std::string t) { return replaced(t, "KORVELIN RECOVERY", "KORVELIN RECOVERX"); }},
    {"another version",
     {Stage::Summary, 0},
     [](std::string t) { return replaced(t, "version 1", "version 2"); }},
    {"truncated in the middle",
     {Stage::Summary, 0},
     [](std::string t) { return t.substr(0, t.size() / 2); },
     false},
    {"truncated before its end line",
     {Stage::Summary, 0},
     [](std::string t) { return t.substr(0, t.rfind("end ")); },
     false},
    {"no line end at the very end",
     {Stage::Summary, 0},
     [](std::string t) {
       // Drops the final newline of the end line.
       t.pop_back();
       return t;
     },
     false},
    {"a wrong checksum",
     {Stage::Summary, 0},
     [](std::string t) { return replaced(t, "area 3 G 2", "area 3 V 3"); },
     false},
    {"one byte changed",
     {Stage::Summary, 0},
     [](std::string t) { return replaced(t, "Clerk", "Clerc"); },
     false},
    {"CR LF line ends",
     {Stage::Summary, 0},
     [](std::string t) { return replaced(t, "version 1\n", "version 1\r\n"); }},
    {"a line more",
     {Stage::Summary, 0},
     [](std::string t) { return replaced(t, "absences", "note hello\nabsences"); }},
    {"lines out of order",
     {Stage::Summary, 0},
     [](std::string t) {
       // Each line is valid on its own, so only their order can be refused.
       return replaced(t, "absences 12\nlate 32767", "late 32767\nabsences 12");
     }},
    {"an unknown stage",
     {Stage::Summary, 0},
     [](std::string t) { return replaced(t, "stage summary", "stage printing"); }},
    {"area 17",
     {Stage::AreaPass, 11},
     [](std::string t) { return replaced(t, "stage areas 11", "stage areas 17"); }},
    {"field 0",
     {Stage::VitalStatistics, 5},
     [](std::string t) {
       // Fields count from 1, so position 0 is refused although it is well formed.
       return replaced(t, "stage vital-statistics 5", "stage vital-statistics 0");
     }},
    {"a number with a leading zero",
     {Stage::Summary, 0},
     [](std::string t) { return replaced(t, "absences 12", "absences 012"); }},
    {"a negative count",
     {Stage::Summary, 0},
     [](std::string t) { return replaced(t, "absences 12", "absences -12"); }},
    {"a count past 16 bits",
     {Stage::Summary, 0},
     [](std::string t) { return replaced(t, "late 32767", "late 32768"); }},
    {"points that do not go with the letter",
     {Stage::Summary, 0},
     [](std::string t) { return replaced(t, "area 1 E 4", "area 1 E 3"); }},
    {"a lower-case rating",
     {Stage::Summary, 0},
     [](std::string t) { return replaced(t, "area 1 E 4", "area 1 e 4"); }},
    {"a rating that is no rating",
     {Stage::Summary, 0},
     [](std::string t) { return replaced(t, "area 1 E 4", "area 1 X 4"); }},
    {"an unquoted text",
     {Stage::Summary, 0},
     [](std::string t) { return replaced(t, "\"Clerk\"", "Clerk"); }},
    {"a quote inside a text",
     {Stage::Summary, 0},
     [](std::string t) { return replaced(t, "\"Clerk\"", "\"Cl\"erk\""); }},
    {"an unknown escape",
     {Stage::Summary, 0},
     [](std::string t) { return replaced(t, "\"Clerk\"", "\"Cl\\nerk\""); }},
    {"a lower-case hex escape",
     {Stage::Summary, 0},
     [](std::string t) { return replaced(t, "\\xE9", "\\xe9"); }},
    {"an escape where none is needed",
     {Stage::Summary, 0},
     [](std::string t) { return replaced(t, "\"Clerk\"", "\"\\x43lerk\""); }},
    {"a field longer than 255 bytes",
     {Stage::Summary, 0},
     [](std::string t) { return replaced(t, "\"Clerk\"", "\"" + std::string(256, 'c') + "\""); }},
    {"a comment line longer than 69",
     {Stage::Strengths, 0},
     [](std::string t) {
       // 60 bytes plus the 22 of "Plan the week earlier." make 82, which is past 69.
       return replaced(t, "improvement 1 \"Plan",
                       "improvement 1 \"" + std::string(60, 'w') + "Plan");
     }},
    {"a comment count past 15",
     {Stage::Output, 0},
     [](std::string t) { return replaced(t, "strengths count 15", "strengths count 16"); }},
    {"a later area rated in the pass",
     {Stage::AreaPass, 11},
     [](std::string t) { return replaced(t, "area 12 - 0", "area 12 E 4"); }},
    {"an unrated area on the summary",
     {Stage::Summary, 0},
     [](std::string t) { return replaced(t, "area 16 E 4", "area 16 - 0"); }},
    {"a field typed after the one it stopped at",
     {Stage::VitalStatistics, 5},
     [](std::string t) { return replaced(t, "field 6 \"\"", "field 6 \"Max\""); }},
    {"an ended section that was never open",
     {Stage::Summary, 0},
     [](std::string t) { return replaced(t, "improvement count 0", "improvement count 1"); }},
    {"text in a section not yet reached",
     {Stage::Summary, 0},
     [](std::string t) { return replaced(t, "strengths 2 \"\"", "strengths 2 \"early\""); }},
    {"no cursor while a section is open",
     {Stage::Improvement, 0},
     [](std::string t) { return replaced(t, "cursor 1 27 overwrite\n", ""); }},
    {"a cursor while no section is open",
     {Stage::Output, 0},
     [](std::string t) { return replaced(t, "\nend ", "\ncursor 1 1 insert\nend "); }},
    {"a cursor past column 70",
     {Stage::Improvement, 0},
     [](std::string t) { return replaced(t, "cursor 1 27", "cursor 1 71"); }},
    {"a cursor on line 16",
     {Stage::Improvement, 0},
     [](std::string t) { return replaced(t, "cursor 1 27", "cursor 16 27"); }},
    {"an unknown editing mode",
     {Stage::Improvement, 0},
     [](std::string t) { return replaced(t, "overwrite", "replace"); }},
    {"the 13th month",
     {Stage::Summary, 0},
     [](std::string t) { return replaced(t, "2026-12-12", "2026-13-12"); }},
    {"a time without seconds",
     {Stage::Summary, 0},
     [](std::string t) { return replaced(t, "20:45:07", "20:45"); }},
    {"a file past its size bound",
     {Stage::Summary, 0},
     [](std::string t) { return t + std::string(recovery::kMaxFileBytes, '\n'); },
     false},
    {"something after the end line",
     {Stage::Summary, 0},
     [](std::string t) { return t + "x\n"; },
     false},
};

// The good text must read first, so that each refusal comes from the change alone.
TEST(RecoveryRecord, RefusesEverythingItDidNotWriteItself) {
  for (const Refused& refused : kRefused) {
    SCOPED_TRACE(refused.name);
    const std::string good = recoveryText(recordAt(refused.progress));
    ASSERT_TRUE(readRecoveryText(good).has_value());
    std::string bad = refused.change(good);
    if (refused.reseal) bad = resealed(bad);
    EXPECT_FALSE(readRecoveryText(bad).has_value()) << bad;
  }
}

TEST(RecoveryRecord, TheChecksumIsTheCrc32OfZlib) {
  // 0xCBF43926 is the standard CRC-32 check value for "123456789", and the CRC of no bytes is 0.
  EXPECT_EQ(crc32Of("123456789"), 0xCBF43926u);
  EXPECT_EQ(crc32Of(""), 0u);
}

}  // namespace
}  // namespace korvelin

namespace korvelin {
namespace {

// The fuzzer's seeds begin from whole files of every kind of stage, so its
// mutations start inside the reader, past the checksum.
TEST(RecoveryRecord, TheWholeFilesAmongTheFuzzSeedsAreRead) {
  const std::string folder = std::string(KORVELIN_SOURCE_DIR) + "/fuzz/corpus/recovery_reading/";
  for (const char* name :
       {"seed-vital-statistics-field-3", "seed-areas-11", "seed-improvement-open", "seed-output"}) {
    SCOPED_TRACE(name);
    std::ifstream in(folder + name, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A missing or unreadable seed gives no bytes, and this check then catches it.
    ASSERT_FALSE(text.empty());
    EXPECT_TRUE(readRecoveryText(text).has_value()) << text;
  }
}

}  // namespace
}  // namespace korvelin
