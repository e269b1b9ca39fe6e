#pragma once
// Korvelin's own figures: whole appraisals typed key by key into the real
// program, synchronised on what its screen shows.

#include "figures.h"
#include "pty_process.h"

namespace korvelin::bench {

struct SessionPlan {
  int appraisals = 3;  // Esc is measured twice in each
  // Rounds of echoed keys in the first field: 40 keep the text on the
  // field's row (it starts in column 40) and inside the peers' boxes.
  int echoRounds = 5;
  int echoPerRound = 40;
  int idleSeconds = 10;
};

// Runs `plan.appraisals` appraisals in one process (answering Y to "review
// another person" in between). The first one measures echo, idle and the
// editor; every one measures Esc in both comment sections. The peak
// resident memory is read just before the last key.
void measureKorvelinSession(const Launch& launch, const SessionPlan& plan, ProgramFigures& figures);

// From the title screen through one appraisal's fields and ratings to the
// first comment section, its editor waiting for a key.
void openCommentEditor(PtyProcess& process);

}  // namespace korvelin::bench
