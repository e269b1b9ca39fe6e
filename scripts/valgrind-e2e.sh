#!/usr/bin/env bash
# Runs the end-to-end tests once with every start of the program under
# valgrind's memcheck: a Debug build without the sanitizers (they cannot
# share a process with valgrind), the program wrapped through
# KORVELIN_E2E_WRAPPER, and the screens given more time to come. Any memcheck
# error or leak fails the run. Slow (several minutes), so not part of
# scripts/test.sh. Arguments go to the test binary (e.g. --gtest_filter=...).
set -euo pipefail
cd "$(dirname "$0")/.."
export DEBIAN_FRONTEND=noninteractive
. scripts/deps.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" valgrind

build=build-valgrind
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVELIN_SANITIZE=OFF -DKORVELIN_TESTS=ON \
  >/dev/null
cmake --build "$build" --target korvelin korvelin_e2e_tests

logs=$(mktemp -d /tmp/korvelin-valgrind.XXXXXX)
trap 'rm -rf "$logs"' EXIT
# Some tests run the program as another user, who must be able to read the
# suppressions and write its log.
chmod 1777 "$logs"
cp scripts/valgrind-e2e.supp "$logs/suppressions"
chmod 644 "$logs/suppressions"
export KORVELIN_E2E_WRAPPER="valgrind --quiet --error-exitcode=99 --leak-check=full \
--show-leak-kinds=definite,indirect,possible --errors-for-leak-kinds=definite,indirect,possible \
--suppressions=$logs/suppressions --log-file=$logs/memcheck.%p.log"
export KORVELIN_E2E_TIME_SCALE=${KORVELIN_E2E_TIME_SCALE:-10}

status=0
"$build/tests/e2e/korvelin_e2e_tests" "$@" || status=$?

# With --quiet a clean run writes nothing: any text in a log is a report.
runs=0
reports=0
for log in "$logs"/memcheck.*.log; do
  [ -e "$log" ] || continue
  runs=$((runs + 1))
  # This valgrind does not know pidfd_open (syscall 434) and says so in five
  # lines; the program then looks for lp's end every 50 ms instead.
  sed -i '/^--[0-9]*-- WARNING: unhandled amd64-linux syscall: 434$/,+4d' "$log"
  if [ -s "$log" ]; then
    reports=$((reports + 1))
    echo "=== memcheck report: $(basename "$log")"
    cat "$log"
  fi
done
echo "valgrind-e2e: $runs runs of the program under memcheck, $reports with a report"
if [ "$runs" -eq 0 ]; then
  echo "valgrind-e2e: the program never ran under valgrind" >&2
  exit 1
fi
[ "$reports" -eq 0 ] || exit 1
exit "$status"
