#!/usr/bin/env bash
# Measures the WinHTTP engine under Wine against the hostile replies its watchdog is for, each case
# in a process of its own, and holds the figures to their goals:
#   slow-head        a header line a second, timeout_seconds = 5: ends with a failure within 25 s
#   header-flood     100 MB of header lines: ends with 712, peak resident memory under 200 MB
#   short-lines      20,000 short header lines: ends within 5 s
#   body-past-length Content-Length: 2, then "hello": exactly "he"
#   gbk-before-crlf  a GBK lead byte before CR LF, then Location: /next: the Location survives
#   dot-segments     Location: ../../../echo/x from /a/b: /echo/x is requested
#   paced-flood      200 MB of header lines at 8 MB/s, slower than WinHTTP reads them, so they
#                    never pile up on the socket: ends with 712, peak under 200 MB
# The peak is the Wine process's own (its resident high-water mark, as the kernel counts it).
# Usage: bench/http_win/run.sh [case ...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
"$root/scripts/setup.sh" --flavour=windows qingwu_http_measure >/dev/null
build="$root/build-win"
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64

export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml=" LANG=C.UTF-8
export WINEPREFIX="$build/wine/measure"
server=
stop() {
  if [[ -n "$server" ]]; then
    "$wineserver" -k 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
}
trap stop EXIT
if [[ ! -f "$WINEPREFIX/.ready" ]]; then
  rm -rf "$WINEPREFIX" && mkdir -p "$WINEPREFIX"
  "$wine" wineboot --init </dev/null >/dev/null 2>&1
  "$wineserver" -w
  touch "$WINEPREFIX/.ready"
fi
"$wineserver" -f -p >/dev/null 2>&1 &
server=$!
"$wine" cmd /c exit </dev/null >/dev/null 2>&1

# The paced flood's server: a header line of a kilobyte at a time, 8 MB a second.
paced_server() {
  python3 - "$1" <<'PY'
import socket, sys, time
s = socket.socket()
s.bind(("127.0.0.1", 0))
s.listen(1)
open(sys.argv[1], "w").write(str(s.getsockname()[1]))
c, _ = s.accept()
c.recv(65536)
c.sendall(b"HTTP/1.1 200 OK\r\n")
line = b"X-Flood: " + b"h" * 1000 + b"\r\n"
try:
    for i in range(200 * 1024):
        c.sendall(line)
        if i % 64 == 63:
            time.sleep(64 * len(line) / (8 << 20))
except OSError:
    pass
PY
}

cases=("$@")
((${#cases[@]})) || cases=(slow-head header-flood short-lines body-past-length gbk-before-crlf dot-segments paced-flood)
failed=0
for c in "${cases[@]}"; do
  args=("$c")
  if [[ $c == paced-flood ]]; then
    port_file="$(mktemp)"
    paced_server "$port_file" &
    paced=$!
    for _ in $(seq 100); do [[ -s "$port_file" ]] && break; sleep 0.05; done
    args=(url "http://127.0.0.1:$(cat "$port_file")/")
    rm -f "$port_file"
  fi
  out="$( { /usr/bin/time -f "rss_mb=%M" "$wine" "$build/qingwu_http_measure.exe" "${args[@]}" </dev/null; } 2>&1 )"
  if [[ $c == paced-flood ]]; then
    kill "$paced" 2>/dev/null || true
    wait "$paced" 2>/dev/null || true
  fi
  line="$(grep '^case=' <<<"$out" || true)"
  rss_kb="$(sed -n 's/^rss_mb=\([0-9]*\)$/\1/p' <<<"$out")"
  rss=$((rss_kb / 1024))
  seconds="$(sed -n 's/.*seconds=\([0-9.]*\).*/\1/p' <<<"$line")"
  status="$(sed -n 's/.*status="\([^"]*\)".*/\1/p' <<<"$line")"
  body="$(sed -n 's/.*body="\([^"]*\)".*/\1/p' <<<"$line")"
  location="$(sed -n 's/.*location="\([^"]*\)".*/\1/p' <<<"$line")"
  verdict=ok
  case "$c" in
    slow-head) [[ "$status" == 7* ]] && awk "BEGIN{exit !($seconds < 25)}" || verdict=MISSED ;;
    header-flood | paced-flood) [[ "$status" == 712* ]] && ((rss < 200)) || verdict=MISSED ;;
    short-lines) awk "BEGIN{exit !($seconds < 5)}" || verdict=MISSED ;;
    body-past-length) [[ "$body" == he ]] || verdict=MISSED ;;
    gbk-before-crlf) [[ "$location" == /next ]] || verdict=MISSED ;;
    dot-segments) [[ "$body" == /echo/x ]] || verdict=MISSED ;;
  esac
  [[ $verdict == ok ]] || failed=1
  printf '%-17s %-6s %6ss  peak %4s MB  status "%s"  body "%s"  location "%s"\n' "$c" "$verdict" "$seconds" "$rss" \
    "$status" "$body" "$location"
done
exit "$failed"
