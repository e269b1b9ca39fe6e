#pragma once
// The fuzz targets: each checks one input against the invariants of one part
// of the program. libFuzzer drives them in the fuzz build; the ordinary tests
// replay the inputs kept under fuzz/corpus/<name>/ through the same functions.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

// Every target, one line each: its name (the executable is <name>_fuzzer and
// its inputs live in fuzz/corpus/<name>/) and the function that checks one
// input. The function must accept any bytes and signal a broken invariant
// only through invariantBroken.
#define KORVELIN_FUZZ_TARGETS(TARGET)                 \
  TARGET(console_writes, fuzzConsoleWrites)           \
  TARGET(line_editing, fuzzLineEditing)               \
  TARGET(reflow, fuzzReflow)                          \
  TARGET(key_decoding, fuzzKeyDecoding)               \
  TARGET(config_reading, fuzzConfigReading)           \
  TARGET(description_reading, fuzzDescriptionReading) \
  TARGET(recovery_reading, fuzzRecoveryReading)       \
  TARGET(paste_reading, fuzzPasteReading)

namespace korvelin::fuzz {

using FuzzFunction = void (*)(const std::uint8_t* data, std::size_t size);

#define KORVELIN_DECLARE_FUZZ_TARGET(name, function) \
  void function(const std::uint8_t* data, std::size_t size);
KORVELIN_FUZZ_TARGETS(KORVELIN_DECLARE_FUZZ_TARGET)
#undef KORVELIN_DECLARE_FUZZ_TARGET

struct FuzzTarget {
  std::string_view name;
  FuzzFunction run;
};

inline constexpr FuzzTarget kFuzzTargets[] = {
#define KORVELIN_LIST_FUZZ_TARGET(name, function) {#name, &function},
    KORVELIN_FUZZ_TARGETS(KORVELIN_LIST_FUZZ_TARGET)
#undef KORVELIN_LIST_FUZZ_TARGET
};

// The target of that name, or nullptr. Usable at compile time, so a fuzzer
// built for a name that is not in the list fails to compile.
constexpr const FuzzTarget* findFuzzTarget(std::string_view name) {
  for (const FuzzTarget& target : kFuzzTargets) {
    if (target.name == name) return &target;
  }
  return nullptr;
}

// What a target throws when an input breaks an invariant. Not a
// std::exception, so a target's own handlers for ordinary failures never
// swallow it; the fuzzer entry turns it into an abort, the replay test into a
// failure naming the input.
struct InvariantBroken {
  std::string invariant;
  std::string detail;
};

// Throws InvariantBroken: `invariant` names the rule, `detail` says how the
// input broke it.
[[noreturn]] void invariantBroken(std::string_view invariant, std::string detail = {});

// Checks `holds`; names the invariant when it does not. (For a detail, which
// costs a string, test first and call invariantBroken.)
inline void require(bool holds, std::string_view invariant) {
  if (!holds) invariantBroken(invariant);
}

// Hands out the bytes of an input one at a time, then zeros: every input,
// however short, decodes to something.
class ByteReader {
 public:
  ByteReader(const std::uint8_t* data, std::size_t size) : bytes_(data, size) {}

  bool empty() const { return next_ >= bytes_.size(); }
  std::uint8_t take() { return empty() ? std::uint8_t{0} : bytes_[next_++]; }
  // A number from lowest to highest (inclusive), from one byte.
  int takeInRange(int lowest, int highest) { return lowest + take() % (highest - lowest + 1); }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t next_ = 0;
};

}  // namespace korvelin::fuzz
