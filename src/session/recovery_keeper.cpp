/*
 * Decides when the appraisal is written to this copy's recovery file and what goes in it.
 * reached() records each completed step and saves at once, except on entering a comment section,
 * where the save waits for the editor's first call to nextKey(). nextKey() also times edits: a
 * change starts a kEditorSaveDelay clock, and the editor state is saved when it runs out. Every
 * save builds a SavedAppraisal from progress_, the referenced appraisal and, for an open section,
 * editor_. The first save creates and claims a file in own_, and later saves replace it.
 */
#include "session/recovery_keeper.h"

#include <cstddef>
#include <string>
#include <utility>

#include "console/backend.h"
#include "session/recovery_format.h"
#include "util/position_index.h"

namespace korvelin {

namespace {

// Fifteen comment lines of spaces with default cursor and mode; reached() uses it when a comment
// section opens.
EditorState blankEditor() {
  EditorState state;
  for (int n = 1; n <= recovery::kCommentLines; ++n) {
    state.lines.lines[at(n)] = std::string(at(recovery::kCommentWidth), ' ');
  }
  return state;
}

bool sameEditor(const EditorState& a, const EditorState& b) {
  if (a.cursor != b.cursor || a.insertMode != b.insertMode) return false;
  for (int n = 1; n <= recovery::kCommentLines; ++n) {
    if (a.lines.lines[at(n)] != b.lines.lines[at(n)]) return false;
  }
  return true;
}

}  // namespace

RecoveryKeeper::RecoveryKeeper(Appraisal& appraisal) : appraisal_(appraisal) {}

void RecoveryKeeper::resumeFrom(const SavedAppraisal& saved, ClaimedRecoveryFile file) {
  progress_ = saved.progress;
  editor_ = saved.editor;
  own_ = std::move(file);
  lastSave_.clear();
}

void RecoveryKeeper::reached(Progress progress) {
  // With no earlier step, the comparison is against VitalStatistics. A repeated reach of the same
  // section keeps the typed text, and a new section starts blank.
  if (progress.stage != (progress_ ? progress_->stage : Stage::VitalStatistics) &&
      editorOpen(progress.stage)) {
    editor_ = blankEditor();
  }
  progress_ = progress;
  unsavedSince_.reset();
  // Deferred so the save does not delay drawing the editor's screen; nextKey() saves it after
  // console.present().
  stepUnsaved_ = editorOpen(progress.stage);
  if (!stepUnsaved_) save();
}

void RecoveryKeeper::saveAfterSignal() {
  if (progress_) save();
}

bool RecoveryKeeper::complete() const { return progress_ && progress_->stage == Stage::Output; }

std::error_code RecoveryKeeper::keepForLater() {
  // lastSave_ holds an error until a save succeeds (ENOENT before any), so only a failed or
  // missing save is retried here.
  if (lastSave_) save();
  return lastSave_;
}

std::error_code RecoveryKeeper::discard() {
  progress_.reset();
  // progress_ is cleared first so a later saveAfterSignal() writes nothing back.
  if (!own_.claimed()) return {};
  return own_.remove();
}

KeyText RecoveryKeeper::nextKey(Console& console, const EditorState& state) {
  try {
    if (stepUnsaved_) {
      console.present();
      stepUnsaved_ = false;
      save();
    }
    // The clock starts at the first difference and is not restarted by more typing. For example, a
    // change at 1000 ms gives a deadline of 3000, and keys at 1500 and 2500 are returned at once.
    if (!unsavedSince_ && !sameEditor(state, editor_)) unsavedSince_ = console.now();
    if (unsavedSince_) {
      const Millis deadline = *unsavedSince_ + kEditorSaveDelay;
      // An empty key means the deadline passed with no key pressed.
      if (console.now() < deadline) {
        const KeyText key = console.waitKeyUntil(deadline);
        if (!key.empty()) return key;
      }
      // The state passed in on this call is saved. Afterwards the wait has no deadline until the
      // next change.
      editor_ = state;
      unsavedSince_.reset();
      save();
    }
    return console.waitKey();
  } catch (const TerminatedBySignal&) {
    // The signal save comes when the signal reaches the session driver,
    // after this state is gone: keep the text the user sees now.
    editor_ = state;
    throw;
  }
}

void RecoveryKeeper::save() {
  if (!progress_) return;
  SavedAppraisal saved;
  saved.progress = *progress_;
  saved.savedAt = localTimeNow();
  saved.appraisal = appraisal_;
  if (editorOpen(progress_->stage)) saved.editor = editor_;
  // A failed create leaves own_ unclaimed, so the next save tries createRecoveryFile again.
  lastSave_ = own_.claimed() ? own_.save(saved) : createRecoveryFile(saved, own_);
}

}  // namespace korvelin
