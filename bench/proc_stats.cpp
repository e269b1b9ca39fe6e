/*
 * Reads per-process figures from the Linux /proc text files: write calls from io, scheduler time
 * and context switches summed over each thread directory under task, the peak resident set from
 * status, and resident memory grouped by mapping from smaps. Every call opens its files afresh, so
 * each figure is a snapshot of that moment. The first three readers throw std::runtime_error on a
 * missing file or key rather than report zero; residentByMapping reads whatever smaps yields and,
 * on an unreadable file, returns only a totals line of zeros.
 */
#include "proc_stats.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvelin::bench {

namespace {

// The number after `key` in a "Key:   value" file such as status.
std::uint64_t statusField(const std::filesystem::path& file, const std::string& key) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    // The key must be followed directly by a colon, so a key that merely begins another key's name
    // does not match; stoull skips the blanks and stops at the unit, e.g. "VmHWM:\t  2048 kB"
    // gives 2048.
    if (line.starts_with(key + ":")) return std::stoull(line.substr(key.size() + 1));
  }
  throw std::runtime_error("no " + key + " in " + file.string());
}

}  // namespace

std::uint64_t writeCalls(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string name;
  std::uint64_t value = 0;
  // Each io line is "name: value", so the colon stays part of the name read here; when the process
  // has gone the stream fails at once and the loop falls through to the throw.
  while (io >> name >> value) {
    if (name == "syscw:") return value;
  }
  throw std::runtime_error("no write count for process " + std::to_string(pid));
}

ThreadTotals threadTotals(pid_t pid) {
  ThreadTotals totals;
  const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
  // A thread can end between the listing and its reads; its schedstat then fails and the whole
  // call throws instead of returning a partial sum.
  for (const auto& task : std::filesystem::directory_iterator(tasks)) {
    std::ifstream schedstat(task.path() / "schedstat");
    std::uint64_t onCpu = 0;
    std::uint64_t waiting = 0;
    if (!(schedstat >> onCpu >> waiting)) {
      throw std::runtime_error("unreadable " + task.path().string());
    }
    totals.onCpuNanos += onCpu;
    totals.runQueueNanos += waiting;
    // Each statusField call reopens status, so one thread's file is read twice.
    totals.contextSwitches += statusField(task.path() / "status", "voluntary_ctxt_switches") +
                              statusField(task.path() / "status", "nonvoluntary_ctxt_switches");
  }
  return totals;
}

std::uint64_t peakResidentKib(pid_t pid) {
  return statusField("/proc/" + std::to_string(pid) + "/status", "VmHWM");
}

std::string residentByMapping(pid_t pid) {
  std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
  // Per mapping: Rss, the part of it shared with other processes (a shared
  // library's pages count in full for every process that touched them), and
  // Pss, the process's proportional share.
  struct Figures {
    std::uint64_t rss = 0;
    std::uint64_t shared = 0;
    std::uint64_t pss = 0;
  };
  std::map<std::string, Figures> resident;
  std::string line;
  std::string mapping;
  while (std::getline(smaps, line)) {
    std::istringstream fields(line);
    std::string first;
    fields >> first;
    if (first.empty()) continue;
    // Field lines begin with a single token ending in a colon; a header begins with an address
    // range "start-end", which has a dash and no colon.
    if (first.back() != ':' || first.find('-') != std::string::npos) {
      // A mapping's header: range, permissions, offset, device, inode, name.
      std::string skip;
      // Skips permissions, offset, device and inode; the rest of the line is the name, read with
      // getline because a path may contain spaces.
      for (int i = 0; i < 4; ++i) fields >> skip;
      std::getline(fields >> std::ws, mapping);
      if (mapping.empty()) mapping = "[anon]";
      continue;
    }
    std::uint64_t kib = 0;
    fields >> kib;
    // Figures are keyed by name, so the several mappings of one file (its code, its data) are
    // added together into one line.
    if (first == "Rss:") resident[mapping].rss += kib;
    if (first == "Pss:") resident[mapping].pss += kib;
    if (first == "Shared_Clean:" || first == "Shared_Dirty:") resident[mapping].shared += kib;
  }
  std::vector<std::pair<Figures, std::string>> sorted;
  Figures total;
  for (const auto& [name, figures] : resident) {
    sorted.emplace_back(figures, name);
    total.rss += figures.rss;
    total.shared += figures.shared;
    total.pss += figures.pss;
  }
  // Largest Rss first; std::sort is not stable, so mappings with equal Rss come out in no fixed
  // order.
  std::sort(sorted.begin(), sorted.end(),
            [](const auto& a, const auto& b) { return a.first.rss > b.first.rss; });
  std::string out;
  for (const auto& [figures, name] : sorted) {
    // Mappings with nothing resident are left out of the listing but still count toward the
    // totals, where they add zero.
    if (figures.rss == 0) continue;
    out += std::to_string(figures.rss) + " KiB (shared " + std::to_string(figures.shared) +
           ", Pss " + std::to_string(figures.pss) + ")  " + name + "\n";
  }
  out += "total: Rss " + std::to_string(total.rss) + " KiB, shared " +
         std::to_string(total.shared) + " KiB, Pss " + std::to_string(total.pss) + " KiB\n";
  return out;
}

}  // namespace korvelin::bench
