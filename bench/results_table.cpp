/*
 * Turns ProgramFigures into Markdown tables: Korvelin beside each peer, a per-key breakdown of the
 * editor figures, and fixed targets each marked met or MISSED. The comparison is driven by a list
 * of rows; each row pairs a label, a function that picks one number from ProgramFigures (nullopt
 * when a program has no such figure) and a function that formats it, so one entry in
 * comparisonRows adds a line with a value for every program and a ratio for every peer. Both the
 * cells and the ratios print n/a when a figure is absent or NaN.
 */
#include "results_table.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>

namespace korvelin::bench {

namespace {

using Figure = std::function<std::optional<double>(const ProgramFigures&)>;

// NaN becomes "n/a"; the 64-character buffer holds any of the patterns used here, and snprintf
// would cut a longer text short.
std::string format(const char* pattern, double value) {
  if (std::isnan(value)) return "n/a";
  char text[64];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

// Takes microseconds: 1234.5 gives "1.235 ms".
std::string millis(double micros) { return format("%.3f ms", micros / 1000.0); }

// One comparison line: its label, how to get the number from a program's figures, and how to print
// it.
struct Row {
  std::string label;
  Figure figure;
  std::function<std::string(double)> show;
};

std::vector<Row> comparisonRows() {
  const auto ms = [](double value) { return millis(value); };
  const auto count = [](double value) { return format("%.0f", value); };
  const auto oneDecimal = [](double value) { return format("%.1f", value); };
  const auto wholeKib = [](double value) { return format("%.0f KiB", value); };
  // Prints both units, e.g. 3072 KiB gives "3.00 MiB (3072 KiB)".
  const auto mib = [](double kib) {
    return format("%.2f MiB", kib / 1024.0) + format(" (%.0f KiB)", kib);
  };
  // Every statistic here is in microseconds, counts, or KiB; the cache figure is stored in bytes
  // and divided by 1024 on the way in.
  return {
      {"start-up to first screen, median",
       [](const ProgramFigures& f) { return median(f.startUp.lastByteMicros); }, ms},
      {"start-up to first screen, p95",
       [](const ProgramFigures& f) { return percentile(f.startUp.lastByteMicros, 95); }, ms},
      {"first screen, bytes", [](const ProgramFigures& f) { return median(f.startUp.bytes); },
       count},
      {"cold start-up (start-up files evicted), median",
       [](const ProgramFigures& f) { return median(f.coldStartUp.lastByteMicros); }, ms},
      {"cold start-up (start-up files evicted), p95",
       [](const ProgramFigures& f) { return percentile(f.coldStartUp.lastByteMicros, 95); }, ms},
      {"start-up files still cached after eviction, median",
       [](const ProgramFigures& f) { return median(f.cachedAfterEvictionBytes) / 1024.0; },
       wholeKib},
      {"echo, first byte, median",
       [](const ProgramFigures& f) { return median(f.echo.firstByteMicros); }, ms},
      {"echo, first byte, p95",
       [](const ProgramFigures& f) { return percentile(f.echo.firstByteMicros, 95); }, ms},
      {"echo, last byte, median",
       [](const ProgramFigures& f) { return median(f.echo.lastByteMicros); }, ms},
      {"echo, last byte, p95",
       [](const ProgramFigures& f) { return percentile(f.echo.lastByteMicros, 95); }, ms},
      {"echo, program on-CPU per key, median",
       [](const ProgramFigures& f) { return median(f.echo.onCpuMicros); }, ms},
      {"echo, program waiting for a CPU per key, p95",
       [](const ProgramFigures& f) { return percentile(f.echo.runQueueMicros, 95); }, ms},
      {"echo, program waiting for a CPU per key, max",
       [](const ProgramFigures& f) { return maximum(f.echo.runQueueMicros); }, ms},
      {"echo, bytes per key, median", [](const ProgramFigures& f) { return median(f.echo.bytes); },
       count},
      {"echo, bytes per key, mean", [](const ProgramFigures& f) { return mean(f.echo.bytes); },
       oneDecimal},
      {"idle, on-CPU ns per second",
       [](const ProgramFigures& f) -> std::optional<double> {
         // Without an idle measurement the row yields nullopt, so both the cell and the ratio show
         // n/a.
         if (!f.idle) return std::nullopt;
         return f.idle->onCpuNanosPerSecond;
       },
       count},
      {"idle, context switches per second",
       [](const ProgramFigures& f) -> std::optional<double> {
         if (!f.idle) return std::nullopt;
         return f.idle->contextSwitchesPerSecond;
       },
       [](double v) { return format("%.2f", v); }},
      {"idle, bytes written",
       [](const ProgramFigures& f) -> std::optional<double> {
         if (!f.idle) return std::nullopt;
         return static_cast<double>(f.idle->bytesWritten);
       },
       count},
      {"peak resident memory (VmHWM)",
       [](const ProgramFigures& f) -> std::optional<double> {
         if (!f.peakResidentKib) return std::nullopt;
         return static_cast<double>(*f.peakResidentKib);
       },
       mib},
  };
}

// Ours divided by theirs, e.g. 0.5 ms against 2 ms gives "0.25×"; a zero denominator gives "="
// when both are zero and n/a otherwise.
std::string ratio(std::optional<double> ours, std::optional<double> theirs) {
  if (!ours || !theirs || std::isnan(*ours) || std::isnan(*theirs)) return "n/a";
  if (*theirs == 0) return *ours == 0 ? "=" : "n/a";
  return format("%.2f×", *ours / *theirs);
}

std::string cell(const Row& row, const ProgramFigures& figures) {
  const std::optional<double> value = row.figure(figures);
  return value ? row.show(*value) : std::string("n/a");
}

}  // namespace

// Besides the label column, Korvelin's column, then two per peer: the peer's value and Korvelin's
// divided by it; the rule row grows in step so the column counts match, e.g. 6 columns for two
// peers.
std::string comparisonTable(const ProgramFigures& ours, const std::vector<ProgramFigures>& peers) {
  std::string out = "| figure | " + ours.name;
  std::string rule = "|---|---";
  for (const ProgramFigures& peer : peers) {
    out += " | " + peer.name + " | " + ours.name + " ÷ " + peer.name;
    rule += "|---|---";
  }
  out += " |\n" + rule + "|\n";
  for (const Row& row : comparisonRows()) {
    out += "| " + row.label + " | " + cell(row, ours);
    for (const ProgramFigures& peer : peers) {
      // The ratio uses the raw numbers, not the printed text, so display rounding does not change
      // it.
      out += " | " + cell(row, peer) + " | " + ratio(row.figure(ours), row.figure(peer));
    }
    out += " |\n";
  }
  return out;
}

std::string editorTable(const ProgramFigures& ours) {
  std::string out =
      "| key | samples | bytes, median | bytes, max | cells changed, median | first byte, median | "
      "first byte, p95 | last byte, median | last byte, p95 |\n"
      "|---|---|---|---|---|---|---|---|---|\n";
  // Samples is the number of byte counts recorded for that key; every other column is a median,
  // maximum or p95 over that key's own samples.
  const auto line = [&out](const std::string& label, const KeyTimings& t) {
    out += "| " + label + " | " + std::to_string(t.bytes.size()) + " | " +
           format("%.0f", median(t.bytes)) + " | " + format("%.0f", maximum(t.bytes)) + " | " +
           format("%.0f", median(t.cellsChanged)) + " | " + millis(median(t.firstByteMicros)) +
           " | " + millis(percentile(t.firstByteMicros, 95)) + " | " +
           millis(median(t.lastByteMicros)) + " | " + millis(percentile(t.lastByteMicros, 95)) +
           " |\n";
  };
  line("lone Esc in the comment editor (to the next screen)", ours.escape);
  line("insert mode, key at the end of the line's text", ours.editorEndOfLine);
  line("insert mode, key mid-line, no re-wrap", ours.editorMidLine);
  line("insert mode, key that re-wraps a full line", ours.editorRewrap);
  return out;
}

std::string targetTable(const ProgramFigures& ours) {
  std::string out = "| target | figure | met |\n|---|---|---|\n";
  const auto line = [&out](const std::string& target, const std::string& figure, bool met) {
    out += "| " + target + " | " + figure + " | " + (met ? "met" : "MISSED") + " |\n";
  };
  // Idle targets appear only when an idle spell was measured.
  if (ours.idle) {
    line("idle: 0 on-CPU time while waiting for a key",
         format("%.0f ns/s", ours.idle->onCpuNanosPerSecond), ours.idle->onCpuNanosPerSecond == 0);
    line("idle: 0 wake-ups per second",
         format("%.2f switches/s", ours.idle->contextSwitchesPerSecond),
         ours.idle->contextSwitchesPerSecond == 0);
  }
  // The first key sets the field's colour; every later one is judged.
  const std::vector<double> laterKeys(ours.echo.bytes.begin() + (ours.echo.bytes.empty() ? 0 : 1),
                                      ours.echo.bytes.end());
  const double echoMaxBytes = maximum(laterKeys);
  // With no keys at all the first key's figure is NaN and prints as n/a.
  line("echo: 1 byte per echoed character once its colour is set (all keys but the first)",
       format("at most %.0f B", echoMaxBytes) +
           format(" (first key %.0f B)", ours.echo.bytes.empty() ? NAN : ours.echo.bytes[0]),
       echoMaxBytes <= 1);
  const double echoMedian = median(ours.echo.firstByteMicros);
  // Limits are in microseconds: 200 is 0.2 ms.
  line("echo: first byte, median at most 0.2 ms", millis(echoMedian), echoMedian <= 200);
  const double echoP95 = percentile(ours.echo.firstByteMicros, 95);
  line("echo: first byte, p95 at most 1 ms", millis(echoP95), echoP95 <= 1000);
  const double escape = median(ours.escape.firstByteMicros);
  // 25000 µs is 25 ms.
  line("Esc: at most 25 ms (median; max " + millis(maximum(ours.escape.firstByteMicros)) + ")",
       millis(escape), escape <= 25000);
  const double endOfLine = maximum(ours.editorEndOfLine.bytes);
  line("editor: key at the end of a line's text at most 16 bytes",
       format("at most %.0f B", endOfLine), endOfLine <= 16);
  // Only the changed cells: the bytes stay within the changed cells (at
  // most 3 bytes of UTF-8 each) plus a cursor move out and back and one
  // colour change (24 bytes in all on xterm).
  for (const auto& [label, timings] :
       {std::pair<std::string, const KeyTimings*>{"mid-line", &ours.editorMidLine},
        std::pair<std::string, const KeyTimings*>{"re-wrap", &ours.editorRewrap}}) {
    // An empty list counts as missed; each sample is checked against its own cell count, e.g. 5
    // changed cells allow 5 × 3 + 24 = 39 bytes, and one sample over the limit misses the target.
    bool onlyChanged = !timings->bytes.empty();
    for (std::size_t i = 0; i < timings->bytes.size(); ++i) {
      onlyChanged = onlyChanged && timings->bytes[i] <= timings->cellsChanged[i] * 3 + 24;
    }
    line("editor: " + label + " key sends only the changed cells",
         format("median %.0f B", median(timings->bytes)) +
             format(" for %.0f changed cells", median(timings->cellsChanged)),
         onlyChanged);
  }
  const double startUp = median(ours.startUp.lastByteMicros);
  // 5000 µs is 5 ms, judged on the median time to the first screen's last byte.
  line("start-up to first complete screen at most 5 ms (median)", millis(startUp), startUp <= 5000);
  const double title = median(ours.startUp.bytes);
  // Judged on the median size of the first screen in bytes.
  line("title screen at most 1.5 KB (1536 B)", format("%.0f B", title), title <= 1536);
  if (ours.peakResidentKib) {
    // VmHWM is in KiB, so 3 MB is taken as 3072 KiB; the target is left out when no peak was read.
    line("peak resident memory at most 3 MB (3072 KiB)",
         format("%.0f KiB", static_cast<double>(*ours.peakResidentKib)),
         *ours.peakResidentKib <= 3072);
  }
  return out;
}

}  // namespace korvelin::bench
