#!/usr/bin/env bash
# Installs what the build needs (Debian packages), then configures and builds into build/
# (everything, or the one target given).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

packages=(cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev libpng-dev libjpeg-dev zlib1g-dev
  libcurl4-openssl-dev libpcre2-dev nlohmann-json3-dev libgtest-dev libbenchmark-dev
  fonts-wqy-microhei ca-certificates libxcb1-dev
  # the desktop test: an X server, a window manager, synthetic input and the X tools
  libx11-dev libxtst-dev xvfb openbox xdotool x11-utils)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  if [[ $(id -u) -ne 0 ]]; then sudo=sudo; else sudo=; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# One configuration for both commands, so switching between them rebuilds nothing.
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQINGWU_TESTS=ON -DQINGWU_BENCH=ON >/dev/null
cmake --build "$root/build" --parallel "$(nproc)" ${1:+--target "$1"}
