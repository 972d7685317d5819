#!/usr/bin/env bash
# Runs one fuzz target (text, gbk, regex, template, picture, http, url, framing, redirect, raster)
# under libFuzzer with ASan and UBSan for as long as asked:
#   scripts/fuzz.sh TARGET [SECONDS (default 60)] [libFuzzer options...]
# It builds into build-fuzz/ (clang). The committed seeds in fuzz/corpus/TARGET/ are read, new inputs
# go to build-fuzz/corpus/TARGET/, and an input that fails is written to build-fuzz/artifacts/TARGET/:
# copy it to fuzz/repro/TARGET/ and ./test replays it from then on.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
target="${1:?usage: scripts/fuzz.sh TARGET [SECONDS] [libFuzzer options...]}"
seconds="${2:-60}"
shift $(($# < 2 ? $# : 2))
[[ -d "$root/fuzz/corpus/$target" ]] || { echo "no fuzz target: $target" >&2; exit 2; }

"$root/scripts/setup.sh" --flavour=fuzz "fuzz_$target"
work="$root/build-fuzz"
mkdir -p "$work/corpus/$target" "$work/artifacts/$target"
export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
# A run that needs more than 2 GB or 10 s for one input is a fault too (pictures that claim huge
# sizes, patterns that never end).
exec "$work/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$work/artifacts/$target/" "$@" "$work/corpus/$target" "$root/fuzz/corpus/$target"
