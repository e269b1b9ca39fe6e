#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer, UndefinedBehavior-
# Sanitizer) and runs each for a bounded time.
#
#   fuzz/run.sh [seconds-per-target] [target...]
#
# Each target starts from a temporary copy of fuzz/corpus/<name>/, so the
# inputs a run discovers do not pile up in the repository. An input that
# crashes a target is copied into fuzz/corpus/<name>/ as a regression input
# (crash-<hash>), which the ordinary tests then replay; the script exits
# non-zero when any target crashed.
#
# Environment: KORVELIN_FUZZ_BUILD (build directory, default build-fuzz),
# KORVELIN_FUZZ_MERGE=1 (merge the new inputs that add coverage back into
# fuzz/corpus/<name>/, minimised, instead of dropping them).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

seconds=${1:-30}
shift $(( $# > 0 ? 1 : 0 ))
if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: fuzz/run.sh [seconds-per-target] [target...]" >&2
  exit 2
fi
build=${KORVELIN_FUZZ_BUILD:-build-fuzz}

. scripts/deps.sh
ensure_packages "${BUILD_PACKAGES[@]}"
ensure_fuzzer_toolchain

CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKORVELIN_FUZZ=ON -DKORVELIN_TESTS=OFF >/dev/null

if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for source in fuzz/targets/*.cpp; do
    name=$(basename "$source" .cpp)
    grep -q "TARGET($name," fuzz/targets/targets.h && targets+=("$name")
  done
fi
cmake --build "$build" -j2 --target "${targets[@]/%/_fuzzer}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
crashed=()
for name in "${targets[@]}"; do
  fuzzer="$build/fuzz/${name}_fuzzer"
  kept="fuzz/corpus/$name"
  corpus="$work/$name/corpus"
  artifacts="$work/$name/artifacts"
  mkdir -p "$kept" "$corpus" "$artifacts"
  cp -R "$kept/." "$corpus/"
  log="$work/$name/log"

  # A dictionary hands the fuzzer the byte strings a parser looks for.
  dictionary=()
  [ -f "fuzz/dictionaries/$name.dict" ] && dictionary=(-dict="fuzz/dictionaries/$name.dict")

  echo "== $name: ${seconds}s"
  status=0
  # Sanitizer findings abort, so each is a crash libFuzzer records.
  ASAN_OPTIONS=abort_on_error=1:detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$fuzzer" -max_total_time="$seconds" -timeout=20 -print_final_stats=1 "${dictionary[@]}" \
      -artifact_prefix="$artifacts/" "$corpus" >"$log" 2>&1 || status=$?

  grep -E '^#[0-9]+[[:space:]]+(INITED|DONE)' "$log" | sed 's/^/   /' || true
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec|new_units_added)' "$log" |
    sed 's/^/   /' || true

  found=0
  for artifact in "$artifacts"/*; do
    [ -e "$artifact" ] || continue
    found=1
    base=$(basename "$artifact")
    hash=$(sha1sum "$artifact" | cut -c1-40)
    kind=${base%%-*}  # crash, leak, timeout, oom, slow-unit
    cp "$artifact" "$kept/$kind-$hash"
    echo "   kept $kept/$kind-$hash"
  done
  if [ "$status" -ne 0 ] || [ "$found" -ne 0 ]; then
    crashed+=("$name")
    echo "   CRASHED (exit $status); the fuzzer's report:"
    grep -E 'invariant broken|ERROR: |SUMMARY: |runtime error' "$log" | head -n 5 | sed 's/^/   /'
  fi

  if [ "${KORVELIN_FUZZ_MERGE:-0}" = 1 ]; then
    if "$fuzzer" -merge=1 "$kept" "$corpus" >"$work/$name/merge.log" 2>&1; then
      echo "   merged new inputs into $kept"
    else
      echo "   merging into $kept failed:" && tail -n 3 "$work/$name/merge.log" | sed 's/^/   /'
    fi
  fi
done

if [ ${#crashed[@]} -gt 0 ]; then
  echo "crashed: ${crashed[*]}" >&2
  exit 1
fi
echo "no crashes"
