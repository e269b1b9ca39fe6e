#pragma once
// The saved form of an unfinished appraisal: what was entered, where the
// appraisal stood, and the comment editor's lines while a section is open.
// Pure text in and out; the file itself is handled in recovery_file.

#include <optional>
#include <string>
#include <string_view>

#include "editor/comment_editor.h"
#include "record/appraisal.h"

namespace korvelin {

// Where an appraisal goes on, in the order of the stages.
enum class Stage { VitalStatistics, Correction, AreaPass, Summary, Improvement, Strengths, Output };

struct Progress {
  Stage stage = Stage::VitalStatistics;
  // The field (1-8) or area (1-16) the appraisal goes on with; 0 elsewhere.
  int position = 1;
  friend bool operator==(const Progress&, const Progress&) = default;
};

// Local wall-clock time of a save.
struct SavedAt {
  int year = 2000;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  friend bool operator==(const SavedAt&, const SavedAt&) = default;
};

struct SavedAppraisal {
  Progress progress;
  SavedAt savedAt;
  // The vital statistics, the ratings (areaPoints with areaRating), the two
  // counts and the comment lists of the sections already ended; a section
  // not yet ended has no lines and count 0. Nothing else of it is kept: the
  // configuration and the date are read afresh when the appraisal goes on.
  Appraisal appraisal;
  // The open section's lines 1-15 (69 characters each), cursor and mode
  // while progress is Improvement or Strengths.
  EditorState editor;
};

// Whether a comment section is open at this stage.
bool editorOpen(Stage stage);

// The file's text.
std::string recoveryText(const SavedAppraisal& saved);

// The record of a file's text, or none when the text is not exactly what
// recoveryText writes for some record: another version, a wrong or missing
// checksum, anything out of its bounds, out of order or contradicting the
// stage. Never throws.
std::optional<SavedAppraisal> readRecoveryText(std::string_view text);

// CRC-32 (the one of zlib and PNG), which ends the file.
std::uint32_t crc32Of(std::string_view bytes);

}  // namespace korvelin
