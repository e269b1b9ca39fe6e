#pragma once
// Start-up from a cold page cache. Before each start the files the program
// reads while starting are dropped from the page cache
// (posix_fadvise(POSIX_FADV_DONTNEED)), so they come from the disk again, as
// on the first start after a boot or after a long while. Each program is
// started in turn, run by run, so all share the same moments of the machine.

#include <cstdint>
#include <string>
#include <vector>

#include "figures.h"
#include "pty_process.h"

namespace korvelin::bench {

// The files a program reads when it starts: every file it has mapped once
// its first screen is up (its binary, shared libraries and locale files,
// from /proc/PID/maps of a warm start), the terminfo entry of its TERM
// wherever the database may hold it, and the locale and gconv files.
std::vector<std::string> startUpFiles(const Launch& launch);

// Drops the files' pages from the page cache. Pages that another running
// process has mapped (a shared C library) stay; the result says how many
// bytes of the files were still cached afterwards, from mincore.
std::uint64_t evictFromPageCache(const std::vector<std::string>& files);

// For each program in `launches`, `runs` starts from a cold page cache,
// taken in turn; fills coldStartUp and cachedAfterEvictionBytes of the
// program's figures (same order as `launches`).
void measureColdStartUps(const std::vector<Launch>& launches, int runs,
                         std::vector<ProgramFigures*> into);

}  // namespace korvelin::bench
