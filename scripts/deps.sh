#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the program need,
# only those missing; apt-get update runs only when something is missing.
PACKAGES=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev mold
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev
  fonts-liberation fonts-dejavu-core fonts-wqy-microhei
  libmodbus-dev mbpoll socat locales tshark
  xvfb xauth xclip xdotool libxcb1-dev
  python3-astral python3-crcmod python3-pil python3-pymodbus python3-serial-asyncio poppler-utils imagemagick qt6-translations-l10n
)

qf_install_deps() {
  local missing=()
  local p
  for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  echo "Installing: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      sudo="sudo"
    else
      echo "These packages are missing and installing them needs root: ${missing[*]}" >&2
      return 1
    fi
  fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}
