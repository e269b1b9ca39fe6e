#!/usr/bin/env bash
# Builds the program with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs every test: unit tests and end-to-end tests in a real terminal
# emulator, then each fuzz target for a short while (fuzz/run.sh, in a build
# directory of its own).
#
# Environment: KORVELIN_FUZZ_SECONDS, the seconds each fuzz target runs
# (default 30; 0 leaves fuzzing out).
set -euo pipefail
cd "$(dirname "$0")/.."
export DEBIAN_FRONTEND=noninteractive
fuzz_seconds=${KORVELIN_FUZZ_SECONDS:-30}
if ! [[ "$fuzz_seconds" =~ ^[0-9]+$ ]]; then
  echo "KORVELIN_FUZZ_SECONDS must be a whole number of seconds, not '$fuzz_seconds'" >&2
  exit 2
fi
. scripts/deps.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
# Checked before the long run, so that a missing compiler is named at once.
if [ "$fuzz_seconds" -gt 0 ]; then ensure_fuzzer_toolchain; fi

# One format for the code (.clang-format): a file clang-format would change
# fails the run, naming the file and the line.
find src tests bench fuzz \( -name '*.cpp' -o -name '*.h' \) -print0 |
  xargs -0 clang-format --dry-run --Werror

build=build-test
# A warning fails the build: the code is kept free of them.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVELIN_SANITIZE=ON -DKORVELIN_TESTS=ON \
  -DKORVELIN_WERROR=ON >/dev/null
cmake --build "$build"
# Sanitizer reports fail the tests; leak checks stay on.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest_log=$(mktemp)
trap 'rm -f "$ctest_log"' EXIT
ctest --test-dir "$build" --output-on-failure -j2 2>&1 | tee "$ctest_log"

# A crash fails the run; its input is kept under fuzz/corpus/<target>/, where
# the unit tests replay it from then on.
if [ "$fuzz_seconds" -gt 0 ]; then
  KORVELIN_FUZZ_BUILD=build-fuzz-test fuzz/run.sh "$fuzz_seconds"
fi

# The tests' count once more as the very last line, after the fuzzing output.
summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$ctest_log" | tail -n 1)
failed=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/' <<<"$summary")
total=$(sed -E 's/.* tests failed out of ([0-9]+).*/\1/' <<<"$summary")
skipped=$(grep -c -E '^[[:space:]]*[0-9]+ - .*\(Skipped\)$' "$ctest_log" || true)
echo "tests: $((total - failed - skipped)) passed, $failed failed, $skipped skipped"
