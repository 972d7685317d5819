#!/usr/bin/env bash
# Installs what the build needs (Debian packages), then configures and builds one flavour
# (everything, or the one target given):
#   setup.sh [target]                 build/: the program, tests and benchmarks (gcc)
#   setup.sh --flavour=asan [target]  build-asan/: tests under AddressSanitizer + UBSan (gcc)
#   setup.sh --flavour=fuzz [target]  build-fuzz/: libFuzzer targets with ASan + UBSan (clang)
#   setup.sh --flavour=windows [target]  build-win/: qingwu.exe, the portable layers and their tests
#                                     for 64-bit Windows (mingw-w64, static; scripts/test-windows.sh
#                                     runs them under Wine)
# The two flavours that ./test runs treat warnings in our own code as errors.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
flavour=default
if [[ "${1:-}" == --flavour=* ]]; then
  flavour="${1#--flavour=}"
  shift
fi

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libgl-dev libpng-dev libjpeg-dev zlib1g-dev
  libcurl4-openssl-dev libpcre2-dev nlohmann-json3-dev
  libgtest-dev libbenchmark-dev
  libssl-dev                    # the HTTP tests serve TLS with a certificate they make
  fonts-wqy-microhei fonts-dejavu-core ca-certificates
  python3-pil                   # the picture generator's regeneration check
  clang libclang-rt-14-dev      # libFuzzer and the sanitizer runtimes for clang
  libxcb1-dev                   # owned windows kept out of the taskbar (X11)
  libx11-dev libxtst-dev xvfb openbox xdotool x11-utils  # the desktop test
  xfwm4 dbus-daemon             # the desktop test's second window manager, with its session bus
)
if [[ $flavour == windows ]]; then
  packages+=(
    g++-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev
    dpkg-dev                    # apt-get source: the libraries Debian has no mingw build of
    wine wine64                 # runs the Windows tests
    python3                     # packs the program's icon
  )
fi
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

case "$flavour" in
  # One configuration for both commands, so switching between them rebuilds nothing.
  default) dir=build; config=(-DQINGWU_TESTS=ON -DQINGWU_BENCH=ON -DQINGWU_WERROR=ON) ;;
  # Any undefined behaviour stops the test that met it.
  asan) dir=build-asan; config=(-DQINGWU_TESTS=ON -DQINGWU_BENCH=OFF -DQINGWU_WERROR=ON -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++
    "-DCMAKE_CXX_FLAGS=-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all -fno-omit-frame-pointer"
    "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined") ;;
  fuzz) dir=build-fuzz; config=(-DQINGWU_TESTS=OFF -DQINGWU_BENCH=OFF -DQINGWU_FUZZ_ENGINE=libfuzzer
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
    "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
    "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined") ;;
  windows)
    dir=build-win
    "$root/scripts/windows-deps.sh" "$root/$dir/third_party"
    config=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DQINGWU_WIN_DEPS="$root/$dir/third_party"
      -DQINGWU_TESTS=ON -DQINGWU_BENCH=OFF -DQINGWU_WERROR=ON) ;;
  *) echo "unknown flavour: $flavour (default, asan, fuzz or windows)" >&2; exit 2 ;;
esac
cmake -S "$root" -B "$root/$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${config[@]}" >/dev/null
cmake --build "$root/$dir" --parallel "$(nproc)" ${1:+--target "$1"}
