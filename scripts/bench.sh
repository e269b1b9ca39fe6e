#!/usr/bin/env bash
# Builds the program and the benchmarks in Release (build-bench) and runs
# them: the whole program in a pseudo-terminal of 80 x 25 beside dialog and
# whiptail, then the micro-benchmarks of the hot paths. Arguments go to the
# whole-program benchmark (--runs N, --appraisals N, --idle-seconds N,
# --peers dialog,whiptail|none, --cold-runs N, --paste-samples N,
# --paste-only yes).
set -euo pipefail
cd "$(dirname "$0")/.."
export DEBIAN_FRONTEND=noninteractive
. scripts/deps.sh
ensure_packages "${BUILD_PACKAGES[@]}" libbenchmark-dev
# The peers are only compared with; without them the benchmark still runs.
# nano is the editor the paste rows are judged against; vim joins them when
# it is installed. The PDF row compares with paps | ps2pdf (ghostscript) and
# CUPS's cupsfilter (cups) with its text filter (cups-filters), and reads the
# PDFs back with poppler's tools.
ensure_packages dialog whiptail nano || echo "bench.sh: going on without the missing peers" >&2
ensure_packages fonts-dejavu-core poppler-utils paps ghostscript cups cups-filters ||
  echo "bench.sh: going on without the missing PDF peers" >&2

build=build-bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVELIN_TESTS=OFF -DKORVELIN_BENCH=ON >/dev/null
cmake --build "$build" -j2 --target korvelin korvelin_man_page korvelin_bench korvelin_micro_bench
# The program as it is installed (stripped), which is what a cold start reads.
cmake --install "$build" --prefix "$build/installed" >/dev/null
"$build/bench/korvelin_bench" --korvelin "$build/installed/bin/korvelin" --data data "$@"
echo
"$build/bench/korvelin_micro_bench" --benchmark_min_time=0.5
