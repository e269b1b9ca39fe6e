/*
 * Feeds keys to the program from a queue according to each key's Arrival, keeps a virtual clock,
 * and records every screen, tone and bell. readKeys and awaitReady share the script and the clock.
 * Each call hands over at most one key. If no key arrives, a wait with a deadline moves the clock
 * forward to that deadline, and a wait with no limit throws.
 */
#include "support/scripted_backend.h"

#include <poll.h>

#include <algorithm>
#include <stdexcept>

namespace korvelin::testing {

void ScriptedBackend::type(std::string_view characters, Arrival arrival) {
  for (char c : characters) script_.push_back({KeyText(1, c), arrival});
}

void ScriptedBackend::press(const KeyText& key, Arrival arrival) {
  script_.push_back({key, arrival});
}

void ScriptedBackend::press(std::initializer_list<KeyText> keys, Arrival arrival) {
  for (const KeyText& key : keys) press(key, arrival);
}

void ScriptedBackend::present(const Screen& screen) {
  shown_ = screen;
  ++presentCount_;
  screensShown_.push_back(screen);
  if (presentHook_) presentHook_(screen);
}

void ScriptedBackend::readKeys(std::optional<Millis> deadline, std::deque<KeyText>& keys) {
  const bool waits = !deadline || *deadline > clock_;
  // The console shows its screen before it blocks, so shown() is current.
  if (!deadline) screensAtKeyWaits_.push_back(shown_);
  if (!script_.empty()) {
    const Arrival arrival = script_.front().arrival;
    // A deadline equal to the clock is a poll that does not wait, so only Already keys are
    // delivered. DuringWait keys also need a later deadline or no deadline at all. WhenAsked keys
    // need no deadline.
    const bool delivered = arrival == Arrival::Already ||
                           (arrival == Arrival::DuringWait && waits) ||
                           (arrival == Arrival::WhenAsked && !deadline);
    if (delivered) {
      keys.push_back(script_.front().key);
      script_.pop_front();
      return;
    }
  }
  if (!deadline) {
    throw ScriptExhausted("the program waits for a key the script does not have; screen:\n" +
                          dump(shown_));
  }
  // The pause runs out in no real time. For example, clock 1000 and deadline 1500 give clock 1500,
  // and a WhenAsked key stays queued. A past deadline leaves the clock alone, so time never goes
  // back.
  if (*deadline > clock_) clock_ = *deadline;
}

void ScriptedBackend::awaitReady(std::span<pollfd> watched, std::optional<Millis> deadline,
                                 std::deque<KeyText>& keys) {
  // Cleared so that a wait ended by a scripted key reports no descriptor as ready.
  for (pollfd& fd : watched) fd.revents = 0;
  // Unlike readKeys, this ends the wait on any key that is not WhenAsked, even with a past
  // deadline.
  if (!script_.empty() && script_.front().arrival != Arrival::WhenAsked) {
    keys.push_back(script_.front().key);
    script_.pop_front();
    return;
  }
  // No deadline gives -1, which makes poll wait forever; a past deadline gives 0. With clock 1000
  // and deadline 1250, poll waits 250 real ms.
  const Millis wait = deadline ? std::max<Millis>(*deadline - clock_, 0) : -1;
  const int ready = ::poll(watched.data(), watched.size(), static_cast<int>(wait));
  // The clock moves only on timeout or error; a ready descriptor leaves it where it was.
  if (ready <= 0 && deadline && *deadline > clock_) clock_ = *deadline;
}

void ScriptedBackend::startTone(int frequency, Millis duration) {
  tones_.push_back({frequency, duration, clock_});
}

void ScriptedBackend::ringBell() { bells_.push_back(clock_); }

std::string rowText(const Screen& screen, int row, int from, int count) {
  return screen.text(row, from, count);
}

std::string dump(const Screen& screen) {
  std::string out;
  for (int row = 1; row <= kScreenRows; ++row) {
    std::string line = screen.text(row);
    for (char& c : line) {
      const auto code = static_cast<unsigned char>(c);
      // Bytes 0 and 255 become spaces and other non-printing bytes become '#', so failure messages
      // stay plain text. The '|' after each line shows trailing spaces.
      if (code < 32 || code >= 127) c = code == 0 || code == 255 ? ' ' : '#';
    }
    out += line + "|\n";
  }
  return out;
}

}  // namespace korvelin::testing
