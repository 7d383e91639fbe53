#!/usr/bin/env bash
# Installs what is missing, builds, and starts the editor. Arguments are
# passed on (program files to open).
set -euo pipefail
cd "$(dirname "$0")"
. scripts/deps.sh
qf_install_deps

CC=clang CXX=clang++ cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQF_TESTS=OFF >/dev/null
cmake --build build -j "$(nproc)" --target quolteditor quolteditor_help

APP=build/src/app/quolteditor
if [ ! -x "$APP" ]; then
  echo "The build made no $APP." >&2
  exit 1
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != "offscreen" ]; then
  echo "No display: set DISPLAY (for example run under xvfb-run ./run.sh) to start the editor." >&2
  exit 1
fi
exec "$APP" "$@"
