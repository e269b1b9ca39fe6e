#pragma once
// The constants of the recovery file's format, shared by its writer and its
// reader, so the two cannot drift apart.
//
// The file is text, one item a line, ended by LF, always in this order:
//
//   KORVELIN RECOVERY FILE
//   version 1
//   saved 2026-12-12 20:45:07
//   stage areas 11                 (see kStageNames; a number only where shown)
//   field 1 "Jane Doe"             (fields 1-8, in screen order)
//   area 1 E 4                     (areas 1-16: letter and points, "- 0" unrated)
//   absences 0
//   late 0
//   improvement count 0            (then "improvement 1 ..." to 15)
//   strengths count 0              (then "strengths 1 ..." to 15)
//   cursor 3 12 insert             (only while a comment section is open)
//   end 1a2b3c4d                   (CRC-32 of every byte before this line)
//
// Texts are quoted. Bytes 32-126 stand as themselves except the double quote
// and the backslash, which are written \" and \\; every other byte is \xHH
// with two upper-case hex digits. Comment lines are written without their
// trailing spaces. Numbers have no leading zeros and no plus sign. Anything
// else, in any other order, is not this format.

#include <array>
#include <cstddef>
#include <string_view>

namespace korvelin::recovery {

// The first recovery file's name. While it is taken (another copy of the
// program runs here, or an appraisal is kept there for later), a copy keeps
// its appraisal under the first free one of KORVELIN-2.SAV to KORVELIN-99.SAV.
inline constexpr std::string_view kFileName = "KORVELIN.SAV";
inline constexpr std::string_view kNumberedStem = "KORVELIN-";
inline constexpr std::string_view kNumberedExtension = ".SAV";
inline constexpr int kMostFiles = 99;
// Added to a file's name where it is moved when it cannot be read (it is
// never deleted); a number follows when that name is taken.
inline constexpr std::string_view kAsideSuffix = ".bad";

inline constexpr std::string_view kMagicLine = "KORVELIN RECOVERY FILE";
inline constexpr int kVersion = 1;

// The stage names of the "stage" line. "vital-statistics" and "areas" take
// the number of the field or area the appraisal goes on with.
inline constexpr std::string_view kStageVitalStatistics = "vital-statistics";
inline constexpr std::string_view kStageCorrection = "correction";
inline constexpr std::string_view kStageAreas = "areas";
inline constexpr std::string_view kStageSummary = "summary";
inline constexpr std::string_view kStageImprovement = "improvement";
inline constexpr std::string_view kStageStrengths = "strengths";
inline constexpr std::string_view kStageOutput = "output";

inline constexpr std::string_view kInsertMode = "insert";
inline constexpr std::string_view kOverwriteMode = "overwrite";

// Bounds the reader holds every file to. The longest real file (every text
// at its longest, every byte escaped) stays well below the file bound.
inline constexpr std::size_t kMaxFileBytes = 32 * 1024;
inline constexpr std::size_t kMaxFieldBytes = 255;
inline constexpr int kCommentLines = 15;
inline constexpr int kCommentWidth = 69;

}  // namespace korvelin::recovery
