#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test in four stages; each
# closes with "== <stage> done in <n> s":
#   plain      the program and the benchmarks, optimised (build/, as ./run.sh
#              builds it); the program is started on an X server with files
#              that are no programs
#   sanitized  every test under AddressSanitizer and
#              UndefinedBehaviorSanitizer (build-asan/)
#   fuzz       every fuzz target of that same build, side by side, for
#              FUZZ_SECONDS (default 30) each; failing inputs are kept in
#              build-asan/artifacts/
#   thread     the simulation's threaded tests under ThreadSanitizer
#              (build-tsan/)
# Everything is built with clang. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/deps.sh
qf_install_deps

JOBS=$(nproc)
FUZZ_SECONDS=${FUZZ_SECONDS:-30}
export QT_QPA_PLATFORM=offscreen
export QF_ROOT="$PWD"

stage_name=""
stage_start=0
stage() {
  stage_name=$1
  stage_start=$SECONDS
  echo "== $stage_name"
}
stage_done() { echo "== $stage_name done in $((SECONDS - stage_start)) s"; }

stage plain
CC=clang CXX=clang++ cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQF_TESTS=OFF >/dev/null
cmake --build build -j "$JOBS"
status=0
python3 tests/app/outside_files_run.py build/src/app/quolteditor tests/data/document/empty_fbd.qfb || status=$?
if [ "$status" -eq 77 ]; then
  echo "the program's run on an X server was skipped"
elif [ "$status" -ne 0 ]; then
  exit "$status"
fi
stage_done

stage sanitized
CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQF_SANITIZE=ON -DQF_FUZZ=ON \
  -DQF_BENCH=OFF >/dev/null
cmake --build build-asan -j "$JOBS"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
# Most tests wait on links, peers and X servers more than they compute: twice
# as many at once as there are cores.
(cd build-asan && ctest --output-on-failure -j "$((JOBS * 2))" --timeout 1200)
stage_done

stage fuzz
artifacts="$PWD/build-asan/artifacts"
mkdir -p "$artifacts"
fuzz_work=$(mktemp -d)
# One fuzz target: its seeds copied into a private corpus, its log kept for a failure.
run_fuzzer() {
  local fuzzer=$1 name corpus work
  name=$(basename "$fuzzer")
  corpus=tests/data/fuzz/${name#fuzz_}
  work="$fuzz_work/$name"
  mkdir -p "$work"
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/
  if "$fuzzer" -max_total_time="$FUZZ_SECONDS" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=0 -artifact_prefix="$artifacts/$name-" "$work" >"$work.log" 2>&1; then
    echo "-- $name: $(tail -1 "$work.log")"
  else
    tail -60 "$work.log"
    echo "$name failed; the input that failed is in $artifacts" >&2
    return 1
  fi
}
pids=()
failed=0
for fuzzer in build-asan/tests/fuzz/fuzz_*; do
  [ -f "$fuzzer" ] && [ -x "$fuzzer" ] || continue
  # At most JOBS at a time.
  while [ "$(jobs -rp | wc -l)" -ge "$JOBS" ]; do
    wait -n || failed=1
  done
  run_fuzzer "$fuzzer" &
done
while [ "$(jobs -rp | wc -l)" -gt 0 ]; do
  wait -n || failed=1
done
rm -rf "$fuzz_work"
[ "$failed" -eq 0 ] || exit 1
stage_done

stage thread
# The simulation's threads (clock, workers, operand tables, Modbus links and
# server) without a display; any report ends the run with an error.
CC=clang CXX=clang++ cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQF_TSAN=ON -DQF_GUI=OFF -DQF_BENCH=OFF >/dev/null
cmake --build build-tsan -j "$JOBS" --target simcore_tests simmodbus_tests comm_tests
# Without address-space randomisation ThreadSanitizer finds its shadow memory on any kernel.
norandom=()
command -v setarch >/dev/null && setarch "$(uname -m)" -R true 2>/dev/null && norandom=(setarch "$(uname -m)" -R)
tsan_pids=()
for t in simulation/simcore_tests simulation/simmodbus_tests comm/comm_tests; do
  TSAN_OPTIONS=halt_on_error=1:abort_on_error=1 "${norandom[@]}" "build-tsan/tests/$t" --gtest_brief=1 &
  tsan_pids+=($!)
done
for pid in "${tsan_pids[@]}"; do
  wait "$pid"
done
stage_done
echo "== all tests passed"
