#pragma once
// A backend for tests: keys come from a script, time is virtual (a pause of
// a second takes no real time), and every screen shown, tone and bell is kept
// for the test to read.

#include <deque>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/backend.h"

namespace korvelin::testing {

// When a scripted key reaches the program.
enum class Arrival {
  // Only when the program waits for a key with no time limit: a user who
  // reads the screen and answers the prompt. Pauses run out before it comes.
  WhenAsked,
  // At the next wait of any kind, a pause or a tone included: a key pressed
  // while the program pauses.
  DuringWait,
  // Already waiting before the program looks: seen even by a poll that does
  // not wait (type-ahead, or a key pressed while a description scrolls).
  Already,
};

struct ToneRecord {
  int frequency;
  Millis duration;
  Millis startedAt;
};

class ScriptedBackend : public Backend {
 public:
  // Queues keys. A string of plain characters is one key per character; use
  // extendedKey(scan) for extended keys and key(F2) for the quit key.
  void type(std::string_view characters, Arrival arrival = Arrival::WhenAsked);
  void press(const KeyText& key, Arrival arrival = Arrival::WhenAsked);
  void press(std::initializer_list<KeyText> keys, Arrival arrival = Arrival::WhenAsked);
  bool scriptDone() const { return script_.empty(); }

  void setToday(CalendarDate date) { today_ = date; }

  // What the device was last told to show, and how often.
  const Screen& shown() const { return shown_; }
  int presentCount() const { return presentCount_; }
  // Every screen shown, oldest first: what the user saw along the way.
  const std::vector<Screen>& screensShown() const { return screensShown_; }
  // The screens shown each time the program waited for a key with no time
  // limit: what the user saw at every prompt and halt.
  const std::vector<Screen>& screensAtKeyWaits() const { return screensAtKeyWaits_; }
  // Forgets the screens kept so far, so a test can look at what comes next.
  void forgetScreens() {
    screensShown_.clear();
    screensAtKeyWaits_.clear();
  }
  // Called with every screen as it is shown (after it is recorded), so a
  // test can act at a given point of the program, as a user would.
  void setPresentHook(std::function<void(const Screen&)> hook) { presentHook_ = std::move(hook); }
  const std::vector<ToneRecord>& tones() const { return tones_; }
  const std::vector<Millis>& bells() const { return bells_; }

  void present(const Screen& screen) override;
  void readKeys(std::optional<Millis> deadline, std::deque<KeyText>& keys) override;
  // A key that arrives during a wait (DuringWait, Already) ends it first;
  // otherwise the descriptors are waited for for real, with the deadline
  // on the virtual clock taken as real milliseconds.
  void awaitReady(std::span<pollfd> watched, std::optional<Millis> deadline,
                  std::deque<KeyText>& keys) override;
  Millis now() override { return clock_; }
  void startTone(int frequency, Millis duration) override;
  void ringBell() override;
  CalendarDate today() override { return today_; }

 private:
  struct Step {
    KeyText key;
    Arrival arrival;
  };
  std::deque<Step> script_;
  Millis clock_ = 1000;
  CalendarDate today_{2024, 3, 5};
  Screen shown_{};
  int presentCount_ = 0;
  std::vector<Screen> screensShown_;
  std::vector<Screen> screensAtKeyWaits_;
  std::function<void(const Screen&)> presentHook_;
  std::vector<ToneRecord> tones_;
  std::vector<Millis> bells_;
};

// Thrown when the program waits for a key the script does not have: the test
// would otherwise hang. Its message says which screen the program was on.
struct ScriptExhausted : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The text of a screen row (columns from..from+count-1), for assertions.
std::string rowText(const Screen& screen, int row, int from = 1, int count = kScreenColumns);
// The whole screen as 25 lines of 80 characters, for failure messages.
std::string dump(const Screen& screen);

}  // namespace korvelin::testing
