#!/usr/bin/env bash
# Cross-builds the libraries Debian ships no mingw build of, static, for x86_64-w64-mingw32, into
# DEST (include/, lib/): PCRE2, libpng and libjpeg-turbo from Debian's own source packages, and
# GoogleTest from the sources libgtest-dev installs. Built once: a DEST that holds a finished build
# is left as it is.
#   windows-deps.sh DEST
# The source entries come from the machine's own apt sources (its deb lines as deb-src, the
# security suite left out: it serves no sources) into a private apt folder under DEST, so the
# system's apt set-up is untouched.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dest="$(mkdir -p "$1" && cd "$1" && pwd)"
[[ -f "$dest/.built" ]] && exit 0

work="$dest/work"
rm -rf "$work" && mkdir -p "$work/apt/sources" "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/src"
if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
  # deb822 stanzas: keep those of the main suites, as source entries.
  awk -v RS= -v ORS='\n\n' '!/Suites:[^\n]*-security/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' \
    /etc/apt/sources.list.d/debian.sources >"$work/apt/sources/src.sources"
else
  grep -hE '^deb ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null | grep -v -- '-security' |
    sed 's/^deb /deb-src /' >"$work/apt/sources/src.list"
fi
apt_private=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$work/apt/sources"
  -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt/cache" -o Debug::NoLocking=1)
apt-get "${apt_private[@]}" update -qq
(cd "$work/src" && apt-get "${apt_private[@]}" source -qq pcre2 libpng1.6 libjpeg-turbo >/dev/null 2>&1)

toolchain=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DQINGWU_WIN_DEPS="$dest"
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$dest" -DCMAKE_INSTALL_LIBDIR="$dest/lib")
build() {  # name source-dir cmake-options...
  local name=$1 src=$2
  shift 2
  cmake -S "$src" -B "$work/build-$name" "${toolchain[@]}" "$@" >"$work/$name.log" 2>&1 &&
    cmake --build "$work/build-$name" --parallel "$(nproc)" >>"$work/$name.log" 2>&1 &&
    cmake --install "$work/build-$name" >>"$work/$name.log" 2>&1 ||
    { echo "building $name failed; see $work/$name.log" >&2; tail -20 "$work/$name.log" >&2; exit 1; }
}
one_dir() { compgen -G "$work/src/$1-*/" | head -1; }

build pcre2 "$(one_dir pcre2)" -DBUILD_SHARED_LIBS=OFF -DBUILD_STATIC_LIBS=ON -DPCRE2_SUPPORT_JIT=ON \
  -DPCRE2_BUILD_PCRE2GREP=OFF -DPCRE2_BUILD_TESTS=OFF -DPCRE2_SUPPORT_LIBBZ2=OFF -DPCRE2_SUPPORT_LIBZ=OFF \
  -DPCRE2_SUPPORT_LIBEDIT=OFF -DPCRE2_SUPPORT_LIBREADLINE=OFF
build libpng "$(one_dir libpng1.6)" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include
build libjpeg "$(one_dir libjpeg-turbo)" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF \
  -DWITH_TURBOJPEG=OFF -DWITH_JPEG8=OFF
# nlohmann/json is header-only; the folder is linked on its own, since all of /usr/include would
# hide mingw's C headers.
ln -sfn /usr/include/nlohmann "$dest/include/nlohmann"
build googletest /usr/src/googletest -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON

rm -rf "$work"
touch "$dest/.built"
