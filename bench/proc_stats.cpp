#include "proc_stats.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <vector>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace korvelin::bench {

namespace {

// The number after `key` in a "Key:   value" file such as status.
std::uint64_t statusField(const std::filesystem::path& file, const std::string& key) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.starts_with(key + ":")) return std::stoull(line.substr(key.size() + 1));
  }
  throw std::runtime_error("no " + key + " in " + file.string());
}

}  // namespace

std::uint64_t writeCalls(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string name;
  std::uint64_t value = 0;
  while (io >> name >> value) {
    if (name == "syscw:") return value;
  }
  throw std::runtime_error("no write count for process " + std::to_string(pid));
}

ThreadTotals threadTotals(pid_t pid) {
  ThreadTotals totals;
  const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
  for (const auto& task : std::filesystem::directory_iterator(tasks)) {
    std::ifstream schedstat(task.path() / "schedstat");
    std::uint64_t onCpu = 0;
    std::uint64_t waiting = 0;
    if (!(schedstat >> onCpu >> waiting)) {
      throw std::runtime_error("unreadable " + task.path().string());
    }
    totals.onCpuNanos += onCpu;
    totals.runQueueNanos += waiting;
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
  std::map<std::string, std::uint64_t> resident;
  std::string line;
  std::string mapping;
  while (std::getline(smaps, line)) {
    std::istringstream fields(line);
    std::string first;
    fields >> first;
    if (first.empty()) continue;
    if (first.back() != ':' || first.find('-') != std::string::npos) {
      // A mapping's header: range, permissions, offset, device, inode, name.
      std::string skip;
      for (int i = 0; i < 4; ++i) fields >> skip;
      std::getline(fields >> std::ws, mapping);
      if (mapping.empty()) mapping = "[anon]";
    } else if (first == "Rss:") {
      std::uint64_t kib = 0;
      fields >> kib;
      resident[mapping] += kib;
    }
  }
  std::vector<std::pair<std::uint64_t, std::string>> sorted;
  for (const auto& [name, kib] : resident) sorted.emplace_back(kib, name);
  std::sort(sorted.rbegin(), sorted.rend());
  std::string out;
  for (const auto& [kib, name] : sorted) {
    if (kib > 0) out += std::to_string(kib) + " KiB  " + name + "\n";
  }
  return out;
}

}  // namespace korvelin::bench
