// The libFuzzer entry of one target. Every fuzzer executable is this file
// compiled with KORVELIN_FUZZ_TARGET_NAME set to its target's name.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "targets/targets.h"

#ifndef KORVELIN_FUZZ_TARGET_NAME
#error "KORVELIN_FUZZ_TARGET_NAME names the target this fuzzer runs"
#endif

namespace {

constexpr const korvelin::fuzz::FuzzTarget* kTarget =
    korvelin::fuzz::findFuzzTarget(KORVELIN_FUZZ_TARGET_NAME);
static_assert(kTarget != nullptr, "the fuzzer's name is not in KORVELIN_FUZZ_TARGETS");

}  // namespace

// A broken invariant aborts, so libFuzzer keeps the input as a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    kTarget->run(data, size);
  } catch (const korvelin::fuzz::InvariantBroken& broken) {
    std::fprintf(stderr, "\n%s: invariant broken: %s%s%s\n", KORVELIN_FUZZ_TARGET_NAME,
                 broken.invariant.c_str(), broken.detail.empty() ? "" : ": ",
                 broken.detail.c_str());
    std::abort();
  }
  return 0;
}
