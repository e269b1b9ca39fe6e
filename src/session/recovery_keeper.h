#pragma once
// Keeps an unfinished appraisal in this copy's own recovery file: after
// every completed step, two seconds after a change in the comment editor,
// and once more when a signal ends the program. A file that cannot be
// written never disturbs the appraisal: the next save tries again.

#include <optional>
#include <string>
#include <system_error>

#include "console/console.h"
#include "editor/comment_editor.h"
#include "session/recovery_file.h"
#include "session/recovery_record.h"

namespace korvelin {

// How long the comment editor may hold unsaved typing before it is saved.
inline constexpr Millis kEditorSaveDelay = 2000;

class RecoveryKeeper : public EditorWatcher {
 public:
  // Keeps `appraisal`, which must outlive the keeper, in a recovery file of
  // this copy's own, made at the first save.
  explicit RecoveryKeeper(Appraisal& appraisal);

  // The appraisal goes on from `file`, which becomes this copy's own: the
  // editor stands as it was saved.
  void resumeFrom(const SavedAppraisal& saved, ClaimedRecoveryFile file);

  // A step is complete and the appraisal goes on at `progress`: saved now,
  // or, on entering a comment section, as soon as its screen is shown (the
  // editor's first wait), so the save does not hold the screen up. The
  // editor's lines start blank there.
  void reached(Progress progress);

  // A signal ends the program: saved once more, with the editor's text as it
  // stood at that moment. Nothing happens before the first step.
  void saveAfterSignal();

  // Whether the appraisal is complete (both comment sections ended) and
  // only its report remains: from then on the file is kept for the next
  // start until the report is written, also on F2.
  bool complete() const;

  // For a complete appraisal whose report is not written: the file is made
  // to hold it whole (saved again if the last save failed). None when it
  // does, else the reason it cannot be kept.
  std::error_code keepForLater();

  // The report is written, or the user quit before the appraisal was
  // complete: this copy's own file goes. The system error when it could not
  // be removed (it then stays, and is offered at the next start).
  std::error_code discard();

  // This copy's own recovery file, or empty before the first save.
  const std::string& fileName() const { return own_.name(); }

  // Waits for the editor's next key, saving once unsaved typing is
  // kEditorSaveDelay old, whether keys keep coming or not; while nothing
  // changes it waits without any deadline.
  KeyText nextKey(Console& console, const EditorState& state) override;

 private:
  void save();

  Appraisal& appraisal_;
  ClaimedRecoveryFile own_;
  // How the last save went; a file continued holds its appraisal whole.
  std::error_code lastSave_ = std::make_error_code(std::errc::no_such_file_or_directory);
  std::optional<Progress> progress_;
  // The open section's editor as last saved, or as it stood at a signal.
  EditorState editor_;
  std::optional<Millis> unsavedSince_;
  // A step reached whose save waits for the editor's screen.
  bool stepUnsaved_ = false;
};

}  // namespace korvelin
