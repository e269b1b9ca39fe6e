/*
 * Converts a SavedAppraisal to the recovery file's text and back. recoveryText() writes the fixed
 * sequence of lines, quoting and escaping texts, and ends with a CRC-32 of every byte before the
 * end line. readRecoveryText() walks the same lines with Lines, checks each value's form and
 * range, and checks with fitsItsStage() that the record agrees with its stage. It then rebuilds
 * the appraisal and, for an open comment section, the editor. Finally it writes the rebuilt record
 * again and accepts it only if the two texts are byte for byte the same. The writer and reader
 * therefore have to change together.
 */
#include "session/recovery_record.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>

#include "session/recovery_format.h"
#include "util/position_index.h"

namespace korvelin {

namespace {

using namespace recovery;

// Maps each Stage to its stage-line name. A value outside the listed cases gives an empty name.
std::string_view stageName(Stage stage) {
  switch (stage) {
    case Stage::VitalStatistics:
      return kStageVitalStatistics;
    case Stage::Correction:
      return kStageCorrection;
    case Stage::AreaPass:
      return kStageAreas;
    case Stage::Summary:
      return kStageSummary;
    case Stage::Improvement:
      return kStageImprovement;
    case Stage::Strengths:
      return kStageStrengths;
    case Stage::Output:
      return kStageOutput;
  }
  return {};
}

// Only these two stages carry a position on the stage line, as in "areas 11". All others stand
// bare, as in "summary".
bool numbered(Stage stage) { return stage == Stage::VitalStatistics || stage == Stage::AreaPass; }

// The stages progressOf() tries, one at a time, against the stage line.
constexpr std::array<Stage, 7> kStages{Stage::VitalStatistics, Stage::Correction,  Stage::AreaPass,
                                       Stage::Summary,         Stage::Improvement, Stage::Strengths,
                                       Stage::Output};

// Escapes as the format describes. For example, a"b becomes "a\"b", and a tab byte becomes \x09,
// built from its high and low four bits.
void appendQuoted(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += '"';
  for (char c : text) {
    const auto code = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (code >= 32 && code <= 126) {
      out += c;
    } else {
      out += "\\x";
      out += kHex[code >> 4];
      out += kHex[code & 15];
    }
  }
  out += '"';
}

// "ab  " gives "ab", and an all-space or empty line gives an empty view. The reader pads lines
// back to width with paddedLine().
std::string_view withoutTrailingSpaces(std::string_view text) {
  const std::size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

// The rating whose points an area holds, or none when it is not rated.
const Rating* ratingOfArea(const Appraisal& appraisal, int area) {
  // An empty areaRating marks an area as unrated.
  if (appraisal.areaRating[at(area - 1)].empty()) return nullptr;
  // The letter written comes from the scale entry whose points equal the area's points. If no
  // entry matches, the area is written as unrated, "- 0".
  for (const Rating& rating : kRatingScale) {
    if (rating.points == appraisal.areaPoints[at(area - 1)]) return &rating;
  }
  return nullptr;
}

std::string_view sectionName(CommentSection section) {
  return section == CommentSection::Improvement ? "improvement" : "strengths";
}

bool sectionOpen(Stage stage, CommentSection section) {
  return (stage == Stage::Improvement && section == CommentSection::Improvement) ||
         (stage == Stage::Strengths && section == CommentSection::Strengths);
}

void appendSection(std::string& out, const SavedAppraisal& saved, CommentSection section) {
  const CommentList& list = section == CommentSection::Improvement
                                ? saved.appraisal.improvementComments
                                : saved.appraisal.strengthComments;
  // An open section's text is still in the editor. Its lines come from there, and its count is
  // always written as 0, which fitsItsStage() expects.
  const bool open = sectionOpen(saved.progress.stage, section);
  out += sectionName(section);
  out += " count " + std::to_string(open ? 0 : list.count) + "\n";
  for (int n = 1; n <= kCommentLines; ++n) {
    out += sectionName(section);
    out += ' ';
    out += std::to_string(n);
    out += ' ';
    appendQuoted(out,
                 withoutTrailingSpaces(open ? saved.editor.lines.lines[at(n)] : list.lines[at(n)]));
    out += "\n";
  }
}

// Reads the lines of a text one by one; every line must end with LF.
class Lines {
 public:
  explicit Lines(std::string_view text) : rest_(text) {}
  // Returns the line without its LF. A last piece with no LF gives none, so a file cut off
  // mid-line fails to read.
  std::optional<std::string_view> next() {
    const std::size_t end = rest_.find('\n');
    if (end == std::string_view::npos) return std::nullopt;
    std::string_view line = rest_.substr(0, end);
    rest_.remove_prefix(end + 1);
    return line;
  }
  // `prefix` then the rest of the line, which is returned.
  std::optional<std::string_view> after(std::string_view prefix) {
    // A missing line and a wrong prefix both give none, so items out of order are rejected.
    const std::optional<std::string_view> line = next();
    if (!line || !line->starts_with(prefix)) return std::nullopt;
    return line->substr(prefix.size());
  }
  bool atEnd() const { return rest_.empty(); }

 private:
  std::string_view rest_;
};

// A whole number of plain digits from lowest to highest.
std::optional<int> numberIn(std::string_view text, int lowest, int highest) {
  // Six digits at most keeps from_chars within int, and a sign fails the digit check. Leading
  // zeros pass here ("007" gives 7), but the final rewrite comparison rejects them.
  if (text.empty() || text.size() > 6) return std::nullopt;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  if (value < lowest || value > highest) return std::nullopt;
  return value;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The text inside a quoted value that makes up the whole of `text`.
std::optional<std::string> unquoted(std::string_view text, std::size_t limit) {
  // The whole text must be one quoted value, so anything after the closing quote fails.
  if (text.size() < 2 || text.front() != '"' || text.back() != '"') return std::nullopt;
  text = text.substr(1, text.size() - 2);
  std::string value;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // An unescaped quote inside the value is rejected.
    if (c == '"') return std::nullopt;
    if (c != '\\') {
      value += c;
    } else if (i + 1 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\\')) {
      value += text[++i];
    } else if (i + 3 < text.size() && text[i + 1] == 'x' && hexDigit(text[i + 2]) >= 0 &&
               hexDigit(text[i + 3]) >= 0) {
      value += static_cast<char>(hexDigit(text[i + 2]) * 16 + hexDigit(text[i + 3]));
      i += 3;
    } else {
      return std::nullopt;
    }
    // The limit counts decoded bytes: \x41 counts as one.
    if (value.size() > limit) return std::nullopt;
  }
  return value;
}

// Only the field positions and each part's range are checked. Day 31 passes in any month, and
// second 60 is allowed.
std::optional<SavedAt> savedAtOf(std::string_view text) {
  // YYYY-MM-DD HH:MM:SS
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
      text[16] != ':') {
    return std::nullopt;
  }
  const auto part = [&](std::size_t from, std::size_t length, int lowest, int highest) {
    return numberIn(text.substr(from, length), lowest, highest);
  };
  const auto year = part(0, 4, 1970, 9999), month = part(5, 2, 1, 12), day = part(8, 2, 1, 31),
             hour = part(11, 2, 0, 23), minute = part(14, 2, 0, 59), second = part(17, 2, 0, 60);
  if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
  return SavedAt{*year, *month, *day, *hour, *minute, *second};
}

// For example, "areas 11" gives {AreaPass, 11} and "output" gives {Output, 0}. "areas" with no
// number, "areas 0" and "summary 3" all fail.
std::optional<Progress> progressOf(std::string_view text) {
  for (Stage stage : kStages) {
    const std::string_view name = stageName(stage);
    if (!text.starts_with(name)) continue;
    const std::string_view rest = text.substr(name.size());
    if (!numbered(stage)) {
      if (!rest.empty()) return std::nullopt;
      return Progress{stage, 0};
    }
    if (!rest.starts_with(' ')) return std::nullopt;
    // Areas run from 1 to kAreaCount, and vital statistics fields from 1 to 8.
    const auto position = numberIn(rest.substr(1), 1, stage == Stage::AreaPass ? kAreaCount : 8);
    if (!position) return std::nullopt;
    return Progress{stage, *position};
  }
  return std::nullopt;
}

// Lines 1-15 of a section into `lines`; its count.
std::optional<int> readSection(Lines& lines, CommentSection section,
                               std::array<std::string, 16>& texts) {
  const std::string prefix(sectionName(section));
  const auto count = lines.after(prefix + " count ");
  if (!count) return std::nullopt;
  const auto value = numberIn(*count, 0, kCommentLines);
  if (!value) return std::nullopt;
  for (int n = 1; n <= kCommentLines; ++n) {
    const auto line = lines.after(prefix + " " + std::to_string(n) + " ");
    if (!line) return std::nullopt;
    auto text = unquoted(*line, kCommentWidth);
    if (!text) return std::nullopt;
    texts[at(n)] = std::move(*text);
  }
  return value;
}

bool allEmpty(const std::array<std::string, 16>& texts) {
  for (const std::string& text : texts) {
    if (!text.empty()) return false;
  }
  return true;
}

// Pads with spaces, or cuts, to the width blankEditor() gives each line, restoring the spaces the
// writer stripped.
std::string paddedLine(const std::string& text) {
  std::string line = text;
  line.resize(at(kCommentWidth), ' ');
  return line;
}

// Whether what the record holds fits the stage it says it reached: what
// comes later is still empty, what comes earlier is there.
bool fitsItsStage(const Progress& progress, const Appraisal& appraisal, int improvementCount,
                  const std::array<std::string, 16>& improvement, int strengthsCount,
                  const std::array<std::string, 16>& strengths) {
  const Stage stage = progress.stage;
  int rated = 0;
  while (rated < kAreaCount && !appraisal.areaRating[at(rated)].empty()) ++rated;
  for (int area = rated + 1; area <= kAreaCount; ++area) {
    if (!appraisal.areaRating[at(area - 1)].empty()) return false;  // gaps never happen
  }
  if (stage == Stage::VitalStatistics) {
    // At field p, fields p to 8 must still be empty. For example, at position 3, only fields 1 and
    // 2 may hold text.
    for (int k = progress.position; k <= 8; ++k) {
      if (!vitalStatistic(appraisal, k).empty()) return false;
    }
  }
  // Stages are compared by their enumerator order. For example, at "areas 11", exactly 10 areas
  // must be rated; before AreaPass none, and after it all kAreaCount.
  const int ratedBefore = stage <= Stage::Correction ? 0
                          : stage == Stage::AreaPass ? progress.position - 1
                                                     : kAreaCount;
  if (rated != ratedBefore) return false;
  const bool improvementStarted = stage >= Stage::Improvement;
  const bool improvementEnded = stage >= Stage::Strengths;
  const bool strengthsStarted = stage >= Stage::Strengths;
  const bool strengthsEnded = stage >= Stage::Output;
  // A section's count is nonzero exactly when the section has ended. Improvement ends when
  // Strengths is reached, and Strengths ends at Output.
  if ((improvementCount != 0) != improvementEnded) return false;
  if ((strengthsCount != 0) != strengthsEnded) return false;
  // A section not yet reached must have no text at all.
  if (!improvementStarted && !allEmpty(improvement)) return false;
  if (!strengthsStarted && !allEmpty(strengths)) return false;
  return true;
}

}  // namespace

// The two stages during which the comment editor is on screen and its state belongs in the file.
bool editorOpen(Stage stage) { return stage == Stage::Improvement || stage == Stage::Strengths; }

// Computes CRC-32 one bit at a time. 0u - (crc & 1u) is all ones only when the low bit is set, so
// the constant is XORed in only for those bits.
std::uint32_t crc32Of(std::string_view bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (char c : bytes) {
    crc ^= static_cast<unsigned char>(c);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::string recoveryText(const SavedAppraisal& saved) {
  const Appraisal& appraisal = saved.appraisal;
  std::string out;
  out.reserve(4096);
  out += kMagicLine;
  out += "\nversion " + std::to_string(kVersion) + "\n";
  // %04d and %02d write the zero-padded form that savedAtOf() reads back.
  char when[64];
  std::snprintf(when, sizeof when, "saved %04d-%02d-%02d %02d:%02d:%02d\n", saved.savedAt.year,
                saved.savedAt.month, saved.savedAt.day, saved.savedAt.hour, saved.savedAt.minute,
                saved.savedAt.second);
  out += when;
  out += "stage ";
  out += stageName(saved.progress.stage);
  if (numbered(saved.progress.stage)) {
    out += ' ';
    out += std::to_string(saved.progress.position);
  }
  out += "\n";
  for (int k = 1; k <= 8; ++k) {
    out += "field " + std::to_string(k) + " ";
    appendQuoted(out, vitalStatistic(appraisal, k));
    out += "\n";
  }
  for (int area = 1; area <= kAreaCount; ++area) {
    const Rating* rating = ratingOfArea(appraisal, area);
    out += "area " + std::to_string(area) + " ";
    out += rating == nullptr
               ? std::string("- 0")
               : std::string(1, rating->letter) + " " + std::to_string(rating->points);
    out += "\n";
  }
  out += "absences " + std::to_string(appraisal.absences) + "\n";
  out += "late " + std::to_string(appraisal.timesLate) + "\n";
  appendSection(out, saved, CommentSection::Improvement);
  appendSection(out, saved, CommentSection::Strengths);
  // The cursor line is written only while a section is open. The reader requires it then and
  // rejects it otherwise, through the end-line and rewrite checks.
  if (editorOpen(saved.progress.stage)) {
    out += "cursor " + std::to_string(saved.editor.cursor.line) + " " +
           std::to_string(saved.editor.cursor.column) + " ";
    out += saved.editor.insertMode ? kInsertMode : kOverwriteMode;
    out += "\n";
  }
  char end[32];
  // The CRC is printed as eight lower-case hex digits. The reader never parses the value; the
  // rewrite comparison checks it.
  std::snprintf(end, sizeof end, "end %08x\n", static_cast<unsigned>(crc32Of(out)));
  out += end;
  return out;
}

std::optional<SavedAppraisal> readRecoveryText(std::string_view text) {
  // The size bound comes first, before any line is split.
  if (text.size() > kMaxFileBytes) return std::nullopt;
  Lines lines(text);
  SavedAppraisal saved;
  Appraisal& appraisal = saved.appraisal;

  // A missing line gives none, which never equals the magic line, so an empty text fails here.
  if (lines.next() != kMagicLine) return std::nullopt;
  if (lines.next() != "version " + std::to_string(kVersion)) return std::nullopt;
  const auto when = lines.after("saved ");
  if (!when) return std::nullopt;
  const auto savedAt = savedAtOf(*when);
  if (!savedAt) return std::nullopt;
  saved.savedAt = *savedAt;
  const auto stage = lines.after("stage ");
  if (!stage) return std::nullopt;
  const auto progress = progressOf(*stage);
  if (!progress) return std::nullopt;
  saved.progress = *progress;

  for (int k = 1; k <= 8; ++k) {
    const auto field = lines.after("field " + std::to_string(k) + " ");
    if (!field) return std::nullopt;
    auto value = unquoted(*field, kMaxFieldBytes);
    if (!value) return std::nullopt;
    vitalStatistic(appraisal, k) = std::move(*value);
  }
  for (int area = 1; area <= kAreaCount; ++area) {
    const auto rated = lines.after("area " + std::to_string(area) + " ");
    if (!rated || rated->empty()) return std::nullopt;
    // The points are checked below, where the whole text is written again.
    if (rated->front() == '-') continue;
    const Rating* rating = ratingFor(rated->substr(0, 1));
    if (rating == nullptr) return std::nullopt;
    rateArea(appraisal, area, *rating);
  }
  const auto absences = lines.after("absences ");
  // late is read only when the absences line was found, so lines are not consumed after a failure.
  const auto late = absences ? lines.after("late ") : std::nullopt;
  if (!absences || !late) return std::nullopt;
  // The range 0 to 32767 fits the int16_t fields these values are stored in.
  const auto absencesValue = numberIn(*absences, 0, 32767);
  const auto lateValue = numberIn(*late, 0, 32767);
  if (!absencesValue || !lateValue) return std::nullopt;
  appraisal.absences = static_cast<std::int16_t>(*absencesValue);
  appraisal.timesLate = static_cast<std::int16_t>(*lateValue);

  std::array<std::string, 16> improvement{};
  std::array<std::string, 16> strengths{};
  const auto improvementCount = readSection(lines, CommentSection::Improvement, improvement);
  if (!improvementCount) return std::nullopt;
  const auto strengthsCount = readSection(lines, CommentSection::Strengths, strengths);
  if (!strengthsCount) return std::nullopt;
  if (!fitsItsStage(saved.progress, appraisal, *improvementCount, improvement, *strengthsCount,
                    strengths)) {
    return std::nullopt;
  }

  const Stage reached = saved.progress.stage;
  for (CommentSection section : {CommentSection::Improvement, CommentSection::Strengths}) {
    const bool isImprovement = section == CommentSection::Improvement;
    const auto& texts = isImprovement ? improvement : strengths;
    const int count = isImprovement ? *improvementCount : *strengthsCount;
    // An open section's text goes to the editor, padded. An ended section's text and count go to
    // the appraisal's comment list. A section not reached stays as it was built, and
    // fitsItsStage() has already checked that its texts are empty.
    if (sectionOpen(reached, section)) {
      for (int n = 1; n <= kCommentLines; ++n)
        saved.editor.lines.lines[at(n)] = paddedLine(texts[at(n)]);
    } else if (count > 0) {
      CommentList& list = commentListFor(appraisal, section);
      for (int n = 1; n <= kCommentLines; ++n) list.lines[at(n)] = paddedLine(texts[at(n)]);
      list.count = static_cast<std::int16_t>(count);
    }
  }
  if (editorOpen(reached)) {
    const auto cursor = lines.after("cursor ");
    if (!cursor) return std::nullopt;
    const std::size_t space1 = cursor->find(' ');
    const std::size_t space2 =
        space1 == std::string_view::npos ? space1 : cursor->find(' ', space1 + 1);
    if (space2 == std::string_view::npos) return std::nullopt;
    const auto line = numberIn(cursor->substr(0, space1), 1, kCommentLines);
    const auto column =
        numberIn(cursor->substr(space1 + 1, space2 - space1 - 1), 1, kCommentWidth + 1);
    const std::string_view mode = cursor->substr(space2 + 1);
    if (!line || !column || (mode != kInsertMode && mode != kOverwriteMode)) return std::nullopt;
    saved.editor.cursor = {*line, *column};
    saved.editor.insertMode = mode == kInsertMode;
  }
  // The end line must exist and be the last line, with nothing after its LF.
  if (!lines.after("end ") || !lines.atEnd()) return std::nullopt;
  // The file holds no total, so computeTotal() runs on the rebuilt appraisal before it is
  // returned.
  computeTotal(appraisal);
  // Only the very text the writer makes for this record is accepted: that
  // checks the points of every rating, the canonical spelling of every value
  // and number, and the checksum in one go.
  if (recoveryText(saved) != text) return std::nullopt;
  return saved;
}

}  // namespace korvelin
