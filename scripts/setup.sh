#!/usr/bin/env bash
# Installs what building and testing Velomark needs on Debian or Ubuntu: only the packages that are
# missing, after one package-list update. Quick when everything is there.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ libgtest-dev      # the native core and its tests
  g++-mingw-w64-x86-64 g++-mingw-w64-i686 # Velomark.exe and Velomark32.exe
  wine wine64 fonts-wine fonts-liberation # running Velomark.exe
  libxrender1 libxcursor1 libxrandr2 libxi6 libxfixes3 libxinerama1 libxcomposite1
                                          # X extensions Wine draws with (only recommended)
  xvfb x11-apps imagemagick               # the virtual display and its screenshots
  util-linux                              # flock
  bc mawk diffutils findutils coreutils   # what the end-to-end test scripts call
  clang libclang-rt-dev                   # the fuzz targets (libFuzzer and the sanitizer runtimes)
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all build and test tools are installed"
  exit 0
fi

SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "setup: need root (or sudo) to install: ${missing[*]}" >&2; exit 1; }
  SUDO=(sudo)
fi
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
