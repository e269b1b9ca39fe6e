#pragma once
// Keeps an unfinished appraisal in the recovery file: after every completed
// step, two seconds after a change in the comment editor, and once more when
// a signal ends the program. A file that cannot be written never disturbs
// the appraisal: the next save tries again.

#include <optional>

#include "console/console.h"
#include "editor/comment_editor.h"
#include "session/recovery_record.h"

namespace korvelin {

// How long the comment editor may hold unsaved typing before it is saved.
inline constexpr Millis kEditorSaveDelay = 2000;

class RecoveryKeeper : public EditorWatcher {
 public:
  // Keeps `appraisal`, which must outlive the keeper. A keeper made with
  // `enabled` false writes and removes nothing: the file there belongs to
  // another appraisal the user kept for later.
  RecoveryKeeper(Appraisal& appraisal, bool enabled);

  // The appraisal goes on from a file: the file is this appraisal's, and
  // the editor stands as it was saved.
  void resumeFrom(const SavedAppraisal& saved);

  // A step is complete and the appraisal goes on at `progress`: saved now,
  // or, on entering a comment section, as soon as its screen is shown (the
  // editor's first wait), so the save does not hold the screen up. The
  // editor's lines start blank there.
  void reached(Progress progress);

  // A signal ends the program: saved once more, with the editor's text as it
  // stood at that moment. Nothing happens before the first step.
  void saveAfterSignal();

  // The report is written, or the user quit: the file goes, if this
  // appraisal wrote it or continued from it.
  void discard();

  // Waits for the editor's next key, saving once unsaved typing is
  // kEditorSaveDelay old, whether keys keep coming or not; while nothing
  // changes it waits without any deadline.
  KeyText nextKey(Console& console, const EditorState& state) override;

 private:
  void save();

  Appraisal& appraisal_;
  bool enabled_;
  bool owns_ = false;
  std::optional<Progress> progress_;
  // The open section's editor as last saved, or as it stood at a signal.
  EditorState editor_;
  std::optional<Millis> unsavedSince_;
  // A step reached whose save waits for the editor's screen.
  bool stepUnsaved_ = false;
};

}  // namespace korvelin
