#pragma once
// What the kernel knows about a running process, from /proc: processor time
// to the nanosecond, context switches and peak resident memory.

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace korvelin::bench {

struct ThreadTotals {
  std::uint64_t onCpuNanos = 0;       // first field of task/*/schedstat
  std::uint64_t runQueueNanos = 0;    // second: ready to run, waiting for a processor
  std::uint64_t contextSwitches = 0;  // voluntary + nonvoluntary, all threads
};

// Sums over every thread of `pid`. Throws std::runtime_error when the
// process has gone.
ThreadTotals threadTotals(pid_t pid);

// The write system calls `pid` has made (syscw of /proc/PID/io, all
// threads). Throws std::runtime_error when the process has gone.
std::uint64_t writeCalls(pid_t pid);

// VmHWM of `pid` in kibibytes: the peak resident set so far.
std::uint64_t peakResidentKib(pid_t pid);

// The resident kibibytes of each mapped file (and [heap], [stack], [anon])
// of `pid`, largest first, one line each with the part shared with other
// processes and the proportional share (Pss), then the totals: where the
// memory is, and how much of it this process alone costs.
std::string residentByMapping(pid_t pid);

}  // namespace korvelin::bench
