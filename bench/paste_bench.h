#pragma once
// Pasting prepared notes: 1,000 and 5,000 characters pasted at once into
// Korvelin's comment editor and, in the same run, into nano --softwrap and
// vim, each as one paste, bracketed when the program turned bracketed paste
// on. Time until the output is quiet, processor time, bytes and writes.

#include <cstddef>
#include <string>
#include <vector>

#include "pty_process.h"

namespace korvelin::bench {

struct PasteFigures {
  std::string program;
  std::size_t characters = 0;
  bool bracketed = false;
  std::vector<double> quietMicros;  // from the paste to its output's last byte
  std::vector<double> onCpuMicros;  // the program's processor time for it
  std::vector<double> bytes;
  std::vector<double> writes;  // write system calls
  // Korvelin only: pastes after which the box did not show exactly the text
  // that fits, word-wrapped as typing it would.
  int wrongScreens = -1;
  // Korvelin's last size only: whether the saved report held every line of
  // the box (1) or not (0).
  int reportRight = -1;
};

// A peer editor: how to start it on a new file and what to send before a
// paste goes into its text (vim's i).
struct PastePeer {
  std::string name;
  std::vector<std::string> argvBeforeFile;
  std::string beforePaste;
};

// Prose of `characters` characters: words, single spaces, and a line end
// (CR, as a terminal pastes it) after every few sentences.
std::string notesText(std::size_t characters);

// Each size `samples` times into Korvelin (one process, the box emptied
// between pastes), then into each installed peer (a new process each time).
std::vector<PasteFigures> measurePastes(const Launch& korvelin, const Launch& peerBase,
                                        const std::vector<PastePeer>& peers,
                                        const std::vector<std::size_t>& sizes, int samples);

// One row per program and size, medians, with Korvelin's ratio to nano.
std::string pasteTable(const std::vector<PasteFigures>& figures);

}  // namespace korvelin::bench
