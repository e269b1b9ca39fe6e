/*
 * Timing primitives shared by all programs' measurements. Each sample comes from a PtyProcess: the
 * start or send time, the first and last byte of the answer once output stays quiet, and, for
 * keys, the kernel's processor and run-queue totals for the process's threads, read just before
 * and after. measureKey appends one entry to each KeyTimings vector, so their indices line up.
 */
#include "measure.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "proc_stats.h"

namespace korvelin::bench {

namespace {

const std::string kBackspace = "\x7f";

// KORVELIN_BENCH_TRACE=1 shows every measured key and its answer on
// standard error, escapes made visible.
bool tracing() {
  // Read once, on the first call.
  static const bool on = std::getenv("KORVELIN_BENCH_TRACE") != nullptr;
  return on;
}

// ESC becomes \e, and other control bytes and DEL become \xNN, so "\x1bOH" prints as \eOH.
std::string visible(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == 0x1b) {
      out += "\\e";
    } else if (byte < 0x20 || byte == 0x7f) {
      char text[8];
      std::snprintf(text, sizeof text, "\\x%02x", byte);
      out += text;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

KeyTimings measureStartUp(const Launch& launch, int runs) {
  KeyTimings timings;
  for (int run = 0; run < runs; ++run) {
    PtyProcess process(launch);
    // A fresh process for every run. A start that gives no output within the patience limit throws
    // instead of recording a sample.
    const Answer screen = process.awaitAnswer(kScreenQuiet, kPatience);
    if (!screen.lastAt) throw std::runtime_error(launch.argv[0] + " showed nothing");
    timings.lastByteMicros.push_back(microsBetween(process.startedAt(), *screen.lastAt));
    timings.firstByteMicros.push_back(microsBetween(process.startedAt(), *screen.firstAt));
    timings.bytes.push_back(static_cast<double>(screen.bytes.size()));
    process.terminate();
  }
  return timings;
}

void measureKey(PtyProcess& process, const std::string& key, KeyTimings& into) {
  // The screen is copied before sending so that the cells changed by this key alone can be counted
  // afterwards.
  const VtScreen before = process.screen();
  const ThreadTotals kernelBefore = threadTotals(process.pid());
  const Clock::time_point sentAt = process.send(key);
  const Answer answer = process.awaitAnswer(kAnswerQuiet, kPatience);
  const ThreadTotals kernelAfter = threadTotals(process.pid());
  if (!answer.firstAt) {
    throw std::runtime_error("no answer to a key; the screen shows:\n" + process.screen().dump());
  }
  into.firstByteMicros.push_back(microsBetween(sentAt, *answer.firstAt));
  into.lastByteMicros.push_back(microsBetween(sentAt, *answer.lastAt));
  into.bytes.push_back(static_cast<double>(answer.bytes.size()));
  into.cellsChanged.push_back(process.screen().cellsDifferingFrom(before));
  // The kernel totals are in nanoseconds; a difference of 250,000 is recorded as 250 µs.
  into.onCpuMicros.push_back(static_cast<double>(kernelAfter.onCpuNanos - kernelBefore.onCpuNanos) /
                             1000.0);
  into.runQueueMicros.push_back(
      static_cast<double>(kernelAfter.runQueueNanos - kernelBefore.runQueueNanos) / 1000.0);
  if (tracing()) {
    std::fprintf(stderr, "key %s -> %zu B: %s\n", visible(key).c_str(), answer.bytes.size(),
                 visible(answer.bytes).c_str());
  }
}

KeyTimings measureEcho(PtyProcess& process, const std::string& key, int rounds, int perRound) {
  KeyTimings timings;
  // The Backspace samples are collected only so the field empties again, and are dropped.
  KeyTimings erasing;
  for (int round = 0; round < rounds; ++round) {
    for (int i = 0; i < perRound; ++i) measureKey(process, key, timings);
    for (int i = 0; i < perRound; ++i) measureKey(process, kBackspace, erasing);
  }
  return timings;
}

IdleFigures measureIdle(PtyProcess& process, int seconds) {
  // Lets pending output finish first, so that it is not counted as idle output.
  process.settle(kScreenQuiet, kPatience);
  const ThreadTotals before = threadTotals(process.pid());
  const Clock::time_point from = Clock::now();
  const std::chrono::seconds span(seconds);
  const Answer output = process.settle(span, span);
  const ThreadTotals after = threadTotals(process.pid());
  // Elapsed time is measured rather than assumed; 2,000,000 ns of processor time over 10 s gives
  // 200,000 ns per second.
  const double elapsed = microsBetween(from, Clock::now()) / 1e6;
  return IdleFigures{static_cast<double>(after.onCpuNanos - before.onCpuNanos) / elapsed,
                     static_cast<double>(after.contextSwitches - before.contextSwitches) / elapsed,
                     output.bytes.size()};
}

}  // namespace korvelin::bench
