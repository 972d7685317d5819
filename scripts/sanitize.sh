#!/usr/bin/env bash
# Builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/ and runs
# the whole suite there (the fuzz targets' corpus and reproducer replays included).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Also for the build: test discovery runs the test programs.
# No strict_string_checks: libxkbcommon-x11 strndup()s a counted, unterminated buffer, which that
# check takes for an overflow although strndup stops at the count.
export ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
"$root/scripts/setup.sh" --flavour=asan
cd "$root/build-asan"
# The desktop cases run here under one window manager: what they add under the sanitizers is the
# program's own code on a real X server, which the window manager does not change, and each setup
# takes minutes alone on the machine. The plain suite runs every setup.
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" --timeout 600 \
  -E 'Programs/Desktop\..*/linux_(no_wm|xfwm4)'
