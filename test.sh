#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the plain build, the
# build under AddressSanitizer and UndefinedBehaviorSanitizer, the threaded
# tests under ThreadSanitizer, and a bounded fuzz run of every fuzz target.
# Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/deps.sh
qf_install_deps

JOBS=$(nproc)
FUZZ_SECONDS=${FUZZ_SECONDS:-30}
export QT_QPA_PLATFORM=offscreen
export QF_ROOT="$PWD"

echo "== plain build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$JOBS"
(cd build && ctest --output-on-failure -j "$JOBS" --timeout 300)

echo "== sanitizer build"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQF_SANITIZE=ON -DQF_BENCH=OFF >/dev/null
cmake --build build-asan -j "$JOBS"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
(cd build-asan && ctest --output-on-failure -j "$JOBS" --timeout 600)

echo "== thread sanitizer build"
# The simulation's threads (clock, workers, operand tables, Modbus links and
# server) without a display;
# any report ends the run with an error.
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQF_TSAN=ON -DQF_GUI=OFF -DQF_BENCH=OFF >/dev/null
cmake --build build-tsan -j "$JOBS" --target simcore_tests simmodbus_tests comm_tests
# Without address-space randomisation ThreadSanitizer finds its shadow memory on any kernel.
norandom=()
command -v setarch >/dev/null && setarch "$(uname -m)" -R true 2>/dev/null && norandom=(setarch "$(uname -m)" -R)
for t in simulation/simcore_tests simulation/simmodbus_tests comm/comm_tests; do
  TSAN_OPTIONS=halt_on_error=1:abort_on_error=1 "${norandom[@]}" "build-tsan/tests/$t"
done

echo "== fuzz build"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQF_FUZZ=ON -DQF_GUI=OFF >/dev/null
cmake --build build-fuzz -j "$JOBS" --target qf_fuzzers
artifacts="$PWD/build-fuzz/artifacts"
mkdir -p "$artifacts"
for fuzzer in build-fuzz/tests/fuzz/fuzz_*; do
  [ -f "$fuzzer" ] && [ -x "$fuzzer" ] || continue
  name=$(basename "$fuzzer")
  corpus=tests/data/fuzz/${name#fuzz_}
  work=$(mktemp -d)
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/
  echo "-- $name for ${FUZZ_SECONDS}s"
  if ! "$fuzzer" -max_total_time="$FUZZ_SECONDS" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=0 -artifact_prefix="$artifacts/$name-" "$work" 2>"$work.log"; then
    tail -60 "$work.log"
    echo "$name failed; the input that failed is in $artifacts" >&2
    rm -rf "$work" "$work.log"
    exit 1
  fi
  tail -1 "$work.log"
  rm -rf "$work" "$work.log"
done
echo "== all tests passed"
