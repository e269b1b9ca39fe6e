/*
 * Runs the two comment screens in turn and then the listing of both. collectComments builds one
 * LineBuffer for both sections, begins at the improvement or the strengths screen as
 * progress.firstSection says, and hands progress.resume only to the section it begins with.
 * collectSection draws the heading, instruction, box and help lines, then gives control to the
 * comment editor, which fills the record's list for that section. sectionEnded is called as the
 * improvement editor returns and, for strengths, only once the listing is on screen.
 */
#include "session/comment_sections.h"

#include <cstddef>
#include <optional>
#include <string_view>

#include "console/furniture.h"
#include "console/palette.h"
#include "editor/comment_editor.h"
#include "editor/reflow.h"

namespace korvelin {

namespace {

// One frame serves both sections, so the drawn box and the editor's area are the same on both
// screens.
constexpr EditorFrame kCommentFrame{4, 5, 20, 77};

struct SectionScreen {
  CommentSection section;
  std::string_view heading;
  std::string_view instruction;
  // The strengths instruction keeps the heading's colour.
  std::optional<ColorPair> instructionColour;
};

constexpr SectionScreen kImprovementScreen{
    CommentSection::Improvement, "AREAS NEEDING IMPROVEMENT:",
    "Enter comments. Be very specific, and where indicated, set objectives.", kBrown};
constexpr SectionScreen kStrengthsScreen{
    CommentSection::Strengths, "COMMENTS REGARDING STRENGTHS",
    "Enter comments.  Elaborate on all favorable areas - try to be specific.", std::nullopt};

void collectSection(Console& console, Appraisal& appraisal, LineBuffer& buffer,
                    const SectionScreen& screen, const EditorState* resume,
                    const CommentProgress& progress) {
  console.clearScreen();
  console.setColor(kText);
  console.moveCursor(1, 5);
  console.writeLine(screen.heading);
  console.moveCursor(3, 5);
  if (screen.instructionColour) console.setColor(*screen.instructionColour);
  console.writeLine(screen.instruction);

  console.setColor(kYellow);
  drawBox(console, kCommentFrame.top, kCommentFrame.left, kCommentFrame.bottom,
          kCommentFrame.right);
  console.setColor(kLightBlue);
  console.moveCursor(22, 5);
  console.writeLine("Esc to end. Ctrl-Y to delete a line. Ctrl-QY to delete to end of line.");
  console.moveCursor(23, 5);
  console.writeLine("To reformat, move cursor to top left corner and press backspace.");

  // Typed text shows in yellow; the editor sets no colour of its own.
  console.setColor(kYellow);
  // The watcher from progress goes to the editor in both sections; resume is null except in the
  // section the stage began with.
  edit(console, appraisal,
       {.section = screen.section,
        .frame = kCommentFrame,
        .buffer = buffer,
        .resume = resume,
        .watcher = progress.watcher});
  // The text colour is set back so that the next screen does not start in yellow.
  console.setColor(kText);
}

void listSection(Console& console, const CommentList& list) {
  // Lines are printed from slot 1 up to count; slot 0 is never printed, and a count of 0 prints
  // nothing.
  for (int n = 1; n <= list.count; ++n) console.writeLine(list.lines[static_cast<std::size_t>(n)]);
}

}  // namespace

void collectComments(Console& console, Appraisal& appraisal, const CommentProgress& progress) {
  // Both sections share the working lines; each starts from an empty text.
  LineBuffer buffer;
  const bool fromImprovement = progress.firstSection == CommentSection::Improvement;
  const auto ended = [&](CommentSection section) {
    if (progress.sectionEnded) progress.sectionEnded(section);
  };
  if (fromImprovement) {
    // Improvement is the section the stage began with here, so it takes the resumed editor state.
    collectSection(console, appraisal, buffer, kImprovementScreen, progress.resume, progress);
    ended(CommentSection::Improvement);
  }
  // After the improvement screen, strengths starts empty; when the stage began at strengths, it
  // takes the resume state instead.
  collectSection(console, appraisal, buffer, kStrengthsScreen,
                 fromImprovement ? nullptr : progress.resume, progress);
  // Told once the listing shows, so that whatever it sets off (a save to
  // disk) does not hold up the screen after Esc.
  showCommentListing(console, appraisal, [&] { ended(CommentSection::Strengths); });
}

void showCommentListing(Console& console, const Appraisal& appraisal,
                        const std::function<void()>& listed) {
  console.clearScreen();
  console.writeLine("Needs Improvement");
  console.writeLine("");
  listSection(console, appraisal.improvementComments);
  console.writeLine("");
  console.writeLine("Strengths");
  console.writeLine("");
  listSection(console, appraisal.strengthComments);
  // present() is called only when there is a callback, so that the listing is on screen before
  // listed runs; with none, the listing goes straight to the pause.
  if (listed) {
    console.present();
    listed();
  }
  // The pause comes after the callback, so whatever time the callback takes is added before the
  // second of display, not taken from it.
  console.pauseSeconds(1);
}

}  // namespace korvelin
