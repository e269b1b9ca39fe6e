#pragma once
// The figures the benchmark collects for one program, and the statistics
// it reports them with.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvelin::bench {

// One sample per measured key (or start, or Esc).
struct KeyTimings {
  std::vector<double> firstByteMicros;
  std::vector<double> lastByteMicros;
  std::vector<double> bytes;
  std::vector<double> cellsChanged;  // on the emulated screen, cursor not counted
  // The program's own share of each answer, from the kernel: processor
  // time, and time ready to run but waiting for a processor (other load).
  std::vector<double> onCpuMicros;
  std::vector<double> runQueueMicros;
};

struct IdleFigures {
  double onCpuNanosPerSecond = 0;
  double contextSwitchesPerSecond = 0;
  std::size_t bytesWritten = 0;  // output while waiting; should be none
};

struct ProgramFigures {
  std::string name;
  KeyTimings startUp;  // first byte unused: start to the last byte of the first screen
  // The same from a cold page cache (bench/cold_start.h), and how many bytes
  // of the program's start-up files the eviction left cached, per start.
  KeyTimings coldStartUp;
  std::vector<double> cachedAfterEvictionBytes;
  KeyTimings echo;
  std::optional<IdleFigures> idle;
  std::optional<std::uint64_t> peakResidentKib;
  // The comment editor; measured for Korvelin only.
  KeyTimings escape;
  KeyTimings editorEndOfLine;
  KeyTimings editorMidLine;
  KeyTimings editorRewrap;
};

// The p-th percentile (0-100) by nearest rank; NaN for no samples.
double percentile(std::vector<double> samples, double p);
inline double median(const std::vector<double>& samples) { return percentile(samples, 50); }
double mean(const std::vector<double>& samples);
double maximum(const std::vector<double>& samples);

}  // namespace korvelin::bench
