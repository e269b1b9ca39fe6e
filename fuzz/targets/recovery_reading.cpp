// The recovery file reader on any file content, and the writer's file read
// back for a record made from the same bytes.
//
// Any content, as it is and with its last line made the right checksum (so
// the fuzzer gets past it): reading never throws; a text it accepts is
// exactly the text the writer makes of the record read (nothing is accepted
// in any other spelling), no longer than the bound; the record keeps every
// bound: texts of at most 255 bytes, comment lines of 69 characters in the
// sections that were opened and none in the others, counts 0-15, ratings
// from the scale with their points, areas rated up to the one the stage
// names and none after it, an editor cursor inside the 15 lines of 69.
//
// Any record the program can save, made from the bytes (a stage and
// position, texts of any bytes, ratings, counts, comment lines, an editor
// cursor and mode): the writer's text is read back to the same text.
//
// Input: the whole input is the file content; the same bytes make the record.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "session/recovery_format.h"
#include "session/recovery_record.h"
#include "targets/targets.h"
#include "util/position_index.h"

namespace korvelin::fuzz {

namespace {

// The text with its last line replaced by "end" and the right checksum.
std::string sealed(std::string_view text) {
  std::string body(text);
  const std::size_t end = body.rfind("end ");
  if (end != std::string::npos && (end == 0 || body[end - 1] == '\n')) body.resize(end);
  char line[32];
  std::snprintf(line, sizeof line, "end %08x\n", static_cast<unsigned>(crc32Of(body)));
  return body + line;
}

void checkBounds(const SavedAppraisal& saved) {
  const Appraisal& appraisal = saved.appraisal;
  const Progress progress = saved.progress;
  for (int k = 1; k <= 8; ++k) {
    require(vitalStatistic(appraisal, k).size() <= recovery::kMaxFieldBytes,
            "a field fits its bound");
  }
  int rated = 0;
  for (int area = 1; area <= kAreaCount; ++area) {
    const std::string& label = appraisal.areaRating[at(area - 1)];
    if (label.empty()) {
      require(appraisal.areaPoints[at(area - 1)] == 0, "an unrated area has no points");
      continue;
    }
    require(rated == area - 1, "areas are rated in order, without gaps");
    ++rated;
    bool onScale = false;
    for (const Rating& rating : kRatingScale) {
      onScale = onScale ||
                (rating.shortLabel == label && rating.points == appraisal.areaPoints[at(area - 1)]);
    }
    require(onScale, "a rating is one of the scale with its points");
  }
  if (progress.stage == Stage::AreaPass) {
    require(progress.position >= 1 && progress.position <= kAreaCount, "the area is 1-16");
    require(rated == progress.position - 1, "the areas before the one it stopped at are rated");
  } else if (progress.stage == Stage::VitalStatistics) {
    require(progress.position >= 1 && progress.position <= 8, "the field is 1-8");
  }
  if (progress.stage > Stage::AreaPass) require(rated == kAreaCount, "all areas are rated");
  if (progress.stage < Stage::AreaPass) require(rated == 0, "no area is rated yet");
  require(appraisal.absences >= 0 && appraisal.timesLate >= 0, "counts are not negative");
  for (const CommentList* list : {&appraisal.improvementComments, &appraisal.strengthComments}) {
    require(list->count >= 0 && list->count <= recovery::kCommentLines, "a count is 0-15");
    for (int n = 0; n < 25; ++n) {
      const std::string& line = list->lines[at(n)];
      const bool slot = n >= 1 && n <= recovery::kCommentLines && list->count > 0;
      require(line.size() == (slot ? 69u : 0u),
              "an ended section's lines are 69 characters, others none");
    }
  }
  require((appraisal.improvementComments.count > 0) == (progress.stage >= Stage::Strengths),
          "the improvement count is set once that section ended");
  require((appraisal.strengthComments.count > 0) == (progress.stage >= Stage::Output),
          "the strengths count is set once that section ended");
  if (editorOpen(progress.stage)) {
    require(saved.editor.cursor.line >= 1 && saved.editor.cursor.line <= recovery::kCommentLines &&
                saved.editor.cursor.column >= 1 &&
                saved.editor.cursor.column <= recovery::kCommentWidth + 1,
            "the editor's cursor is inside its lines");
    for (int n = 1; n <= recovery::kCommentLines; ++n) {
      require(saved.editor.lines.lines[at(n)].size() == 69u,
              "the editor's lines are 69 characters");
    }
  }
}

void checkText(std::string_view text) {
  const std::optional<SavedAppraisal> saved = readRecoveryText(text);
  if (!saved) return;
  require(text.size() <= recovery::kMaxFileBytes, "an accepted file fits the bound");
  if (recoveryText(*saved) != text) {
    invariantBroken("an accepted text is the writer's text of its record", std::string(text));
  }
  checkBounds(*saved);
}

std::string textFrom(ByteReader& bytes, std::size_t longest) {
  std::string text(bytes.take() % (longest + 1), ' ');
  for (char& c : text) c = static_cast<char>(bytes.take());
  return text;
}

std::string commentLineFrom(ByteReader& bytes) {
  std::string line = textFrom(bytes, 69);
  line.resize(69, ' ');
  return line;
}

SavedAppraisal recordFrom(ByteReader& bytes) {
  SavedAppraisal saved;
  const Stage stage = static_cast<Stage>(bytes.takeInRange(0, 6));
  saved.progress.stage = stage;
  saved.progress.position = stage == Stage::VitalStatistics ? bytes.takeInRange(1, 8)
                            : stage == Stage::AreaPass      ? bytes.takeInRange(1, kAreaCount)
                                                            : 0;
  saved.savedAt = {bytes.takeInRange(1970, 2100), bytes.takeInRange(1, 12),
                   bytes.takeInRange(1, 31),      bytes.takeInRange(0, 23),
                   bytes.takeInRange(0, 59),      bytes.takeInRange(0, 59)};
  Appraisal& appraisal = saved.appraisal;
  const int fields = stage == Stage::VitalStatistics ? saved.progress.position - 1 : 8;
  for (int k = 1; k <= fields; ++k) vitalStatistic(appraisal, k) = textFrom(bytes, 255);
  const int rated = stage < Stage::AreaPass    ? 0
                    : stage == Stage::AreaPass ? saved.progress.position - 1
                                               : kAreaCount;
  for (int area = 1; area <= rated; ++area) {
    rateArea(appraisal, area, kRatingScale[at(bytes.takeInRange(0, 4))]);
  }
  appraisal.absences = static_cast<std::int16_t>(bytes.take() * 128 + bytes.take() % 128);
  appraisal.timesLate = static_cast<std::int16_t>(bytes.take());
  CommentList* ended[] = {stage >= Stage::Strengths ? &appraisal.improvementComments : nullptr,
                          stage >= Stage::Output ? &appraisal.strengthComments : nullptr};
  for (CommentList* list : ended) {
    if (list == nullptr) continue;
    for (int n = 1; n <= recovery::kCommentLines; ++n) list->lines[at(n)] = commentLineFrom(bytes);
    list->count = static_cast<std::int16_t>(bytes.takeInRange(1, recovery::kCommentLines));
  }
  if (editorOpen(stage)) {
    for (int n = 1; n <= recovery::kCommentLines; ++n) {
      saved.editor.lines.lines[at(n)] = commentLineFrom(bytes);
    }
    saved.editor.cursor = {bytes.takeInRange(1, recovery::kCommentLines),
                           bytes.takeInRange(1, recovery::kCommentWidth + 1)};
    saved.editor.insertMode = bytes.take() % 2 == 0;
  }
  return saved;
}

}  // namespace

void fuzzRecoveryReading(const std::uint8_t* data, std::size_t size) {
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  checkText(content);
  checkText(sealed(content));

  ByteReader bytes(data, size);
  const std::string written = recoveryText(recordFrom(bytes));
  const std::optional<SavedAppraisal> read = readRecoveryText(written);
  if (!read) invariantBroken("the writer's text is read back", written);
  if (recoveryText(*read) != written)
    invariantBroken("the text read back is written the same", written);
}

}  // namespace korvelin::fuzz
