#!/usr/bin/env bash
# The long random walk through the program:  scripts/walk.sh [EVENTS (default 1000000)] [SEED (default 1)]
# Prints the events walked, the time taken and the faults found; exits non-zero on a fault.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh" test_walk
QINGWU_WALK_EVENTS="${1:-1000000}" QINGWU_WALK_SEED="${2:-1}" QT_QPA_PLATFORM=offscreen \
  "$root/build/test_walk" --gtest_also_run_disabled_tests --gtest_filter=RandomWalk.DISABLED_LongRun
