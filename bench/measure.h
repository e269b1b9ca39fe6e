#pragma once
// The measurements every program gets, Korvelin and its peers alike.

#include <chrono>
#include <string>

#include "figures.h"
#include "pty_process.h"

namespace korvelin::bench {

// How long output must pause before an answer or a screen counts as done.
inline constexpr std::chrono::milliseconds kScreenQuiet{100};
inline constexpr std::chrono::milliseconds kAnswerQuiet{30};
inline constexpr std::chrono::milliseconds kPatience{10000};

// Starts the program `runs` times; each time records the time from the
// start to the last byte of the first screen (output then quiet for
// 100 ms) and that screen's bytes, then ends it with SIGTERM.
KeyTimings measureStartUp(const Launch& launch, int runs);

// Writes `key` and waits for the whole answer; one sample.
void measureKey(PtyProcess& process, const std::string& key, KeyTimings& into);

// Types `key` into a field `rounds` times `perRound` times one by one, each
// after the previous answer, with a Backspace (DEL) for each after every
// round (not measured), so the field never fills up or scrolls.
KeyTimings measureEcho(PtyProcess& process, const std::string& key, int rounds, int perRound);

// Lets the program wait for a key for `seconds` and reads its processor
// time and context switches (all threads) before and after.
IdleFigures measureIdle(PtyProcess& process, int seconds);

}  // namespace korvelin::bench
