/*
 * Drives one peer through a fixed order in its own pseudo-terminal: wait for a first screen, time
 * echoed keys, measure an idle spell, read peak memory while the process still exists, then press
 * Enter and require it to exit.
 */
#include "peer_session.h"

#include <stdexcept>

#include "measure.h"
#include "proc_stats.h"

namespace korvelin::bench {

void measurePeerSession(const Launch& launch, int echoRounds, int echoPerRound, int idleSeconds,
                        ProgramFigures& figures) {
  PtyProcess process(launch);
  if (!process.awaitAnswer(kScreenQuiet, kPatience).firstAt) {
    throw std::runtime_error(launch.argv[0] + " showed nothing");
  }
  figures.echo = measureEcho(process, "x", echoRounds, echoPerRound);
  figures.idle = measureIdle(process, idleSeconds);
  figures.peakResidentKib = peakResidentKib(process.pid());
  process.send("\r");
  if (!process.awaitExit(kPatience))
    throw std::runtime_error(launch.argv[0] + " did not end on Enter");
}

}  // namespace korvelin::bench
