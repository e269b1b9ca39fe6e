#pragma once
// A peer program with one input box (dialog, whiptail): the same echo, idle
// and memory figures as Korvelin's first field.

#include "figures.h"
#include "pty_process.h"

namespace korvelin::bench {

// Starts the peer, types the echo keys into its box, lets it wait idle,
// reads its peak resident memory and ends it with Enter.
void measurePeerSession(const Launch& launch, int echoRounds, int echoPerRound, int idleSeconds,
                        ProgramFigures& figures);

}  // namespace korvelin::bench
