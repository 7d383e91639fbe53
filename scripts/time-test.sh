#!/usr/bin/env bash
# Times ./test.sh as CI runs it on a small machine: a fresh clone of this
# working tree's HEAD, pinned to two cores (CORES=0,1 by default), printing
# the wall time of each stage and the total.
# usage: scripts/time-test.sh [--keep]   (--keep leaves the clone for a look)
set -euo pipefail
cd "$(dirname "$0")/.."
CORES=${CORES:-0,1}
keep=0
[ "${1:-}" = "--keep" ] && keep=1

work=$(mktemp -d /tmp/qf-time-test.XXXXXX)
cleanup() { [ "$keep" = 1 ] || rm -rf "$work"; }
trap cleanup EXIT
git clone -q --no-hardlinks "$PWD" "$work/clone"
log="$work/test.log"
echo "clone of $(git rev-parse --short HEAD) in $work/clone, cores $CORES"

start=$SECONDS
status=0
(cd "$work/clone" && CI=true taskset -c "$CORES" ./test.sh) >"$log" 2>&1 || status=$?
total=$((SECONDS - start))

# test.sh closes each stage with "== <stage> done in <n> s".
grep -E '^== .* done in [0-9]+ s$' "$log" || true
echo "total: $((total / 60)) min $((total % 60)) s (exit $status); log: $log"
if [ "$status" -ne 0 ]; then
  tail -40 "$log"
  keep=1
fi
exit "$status"
