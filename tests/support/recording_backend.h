#pragma once
// A scripted backend that also keeps every screen the console showed, and
// apart from those the screens shown each time the program waited for a key
// with no time limit, so a test can look at what the user saw at every
// prompt, halt and pause, not just at the end.

#include <vector>

#include "support/scripted_backend.h"

namespace korvelin::testing {

class RecordingBackend : public ScriptedBackend {
 public:
  void present(const Screen& screen) override {
    ScriptedBackend::present(screen);
    presented.push_back(screen);
  }

  // The console shows its screen before it blocks, so shown() is current.
  void readKeys(std::optional<Millis> deadline, std::deque<KeyText>& keys) override {
    if (!deadline) screensAtKeyWaits.push_back(shown());
    ScriptedBackend::readKeys(deadline, keys);
  }

  std::vector<Screen> presented;
  std::vector<Screen> screensAtKeyWaits;
};

}  // namespace korvelin::testing
