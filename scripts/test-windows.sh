#!/usr/bin/env bash
# Builds the Windows suite (build-win/, scripts/setup.sh --flavour=windows) and runs it under Wine:
# a private Wine prefix under build-win/ with the Chinese font substitutions, on an X server of
# its own (Xvfb) with a window manager (openbox), and Wine's server and services started before
# CTest, since a test that started them would hand them its output and CTest would wait forever.
# Everything started here is stopped here, by pid. Arguments go to CTest (-R pattern, ...); without
# them the desktop test of qingwu.exe runs after the suite (it needs the Linux build/ as well).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh" --flavour=windows
build="$root/build-win"
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64

# Each program must run on a bare Windows: it may load only the system's own DLLs.
system_dlls=" kernel32 msvcrt ws2_32 user32 gdi32 advapi32 winhttp shell32 ole32 oleaut32 comctl32 comdlg32
  imm32 shlwapi uxtheme dwmapi crypt32 bcrypt version winmm windowscodecs msimg32 gdiplus "
foreign=0
while IFS= read -r exe; do
  for dll in $(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: \(.*\)\.dll$/\1/Ip'); do
    if [[ "$system_dlls" != *" ${dll,,} "* ]]; then
      echo "${exe#"$build"/} needs $dll.dll, which Windows does not have" >&2
      foreign=1
    fi
  done
done < <(find "$build" -name '*.exe' -not -path "$build/third_party/*" -not -path "$build/wine/*")
((foreign == 0)) || exit 1

pids=()
stop() {
  local pid
  if [[ -n "${WINEPREFIX:-}" && -d "$WINEPREFIX" ]]; then "$wineserver" -k 2>/dev/null || true; fi
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap stop EXIT

# A display of our own: -displayfd names the first free one.
display_fd="$build/.xvfb-display"
rm -f "$display_fd"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$display_fd" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [[ -s "$display_fd" ]] && break; sleep 0.05; done
[[ -s "$display_fd" ]] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -1 "$display_fd")"
openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)

export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml=" LANG=C.UTF-8
# The prefix is made once (about 10 s) and copied fresh for each run (2 s), so no run sees what
# an earlier one left. Made with the display set, it takes the display's size as its desktop.
template="$build/wine/template"
if [[ ! -f "$template/.ready" ]]; then
  rm -rf "$template" && mkdir -p "$template"
  export WINEPREFIX="$template"
  "$wineserver" -f -p >/dev/null 2>&1 &
  server=$!
  pids+=($server)
  "$wine" wineboot --init </dev/null >/dev/null 2>&1
  # regedit reads a file without a byte-order mark in the ANSI code page, which holds no Chinese.
  fonts="$build/wine/fonts.reg"
  { printf '\xFF\xFE'; iconv -f UTF-8 -t UTF-16LE "$root/scripts/wine-fonts.reg"; } >"$fonts"
  "$wine" regedit /S "$fonts" </dev/null >/dev/null 2>&1
  # The server writes the registry out as it ends.
  "$wineserver" -k
  wait "$server" || true
  grep -q 'WenQuanYi Micro Hei' "$template/system.reg" || { echo "font substitutions not imported" >&2; exit 1; }
  touch "$template/.ready"
fi
export WINEPREFIX="$build/wine/prefix"
rm -rf "$WINEPREFIX"
cp -a "$template" "$WINEPREFIX"
"$wineserver" -f -p >/dev/null 2>&1 &
pids+=($!)
"$wine" cmd /c exit </dev/null >/dev/null 2>&1

# A TLS server with a self-signed certificate, which the Windows programs cannot make themselves.
tls_ports="$build/.tls-ports"
rm -f "$tls_ports"
python3 "$root/tests/support/tls_host_server.py" "$tls_ports" </dev/null >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 200); do [[ -s "$tls_ports" ]] && break; sleep 0.05; done
[[ -s "$tls_ports" ]] || { echo "the TLS test server did not start" >&2; exit 1; }
export QINGWU_TLS_PORTS="$(cat "$tls_ports")"

cd "$build"
status=0
ctest --output-on-failure --parallel "$(nproc)" --timeout 300 "$@" || status=1

# The desktop suite's Windows setups: qingwu.exe under Wine with each window manager, and beside
# the Linux program, on X servers of their own. The suite is a Linux program (X, Qt) and runs the
# Linux build's programs too, so it is built in build/, whose CTest runs its Linux setups.
if [[ $# -eq 0 ]]; then
  if [[ -f "$build/qingwu.exe" ]]; then
    "$root/scripts/setup.sh" test_desktop
    QINGWU_WIN_BUILD="$build" QINGWU_WINE_TEMPLATE="$template" QINGWU_SHOTS="$build/desktop-shots" \
      "$root/build/test_desktop" --gtest_filter='*/windows_*:SideBySide.*' || status=1
  else
    echo "No qingwu.exe in this tree's Windows build: the Windows desktop test did not run" >&2
  fi
fi
exit "$status"
