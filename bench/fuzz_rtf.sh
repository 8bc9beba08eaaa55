#!/usr/bin/env bash
# Builds the RTF reader's libFuzzer target with clang (address and undefined
# behaviour sanitizers) and runs it for the given number of seconds, seeded
# with the RTF test fixtures. Not part of CTest.
#
#   bench/fuzz_rtf.sh [seconds=600] [extra libFuzzer options...]
#
# Works in a temporary folder (or $FUZZ_WORK): the seeds are copied into a
# working corpus there, and crashing inputs land in its artifacts/ folder.
set -euo pipefail

seconds=${1:-600}
shift || true
root=$(cd "$(dirname "$0")/.." && pwd)
work=${FUZZ_WORK:-$(mktemp -d /tmp/fuzz_rtf.XXXXXX)}
mkdir -p "$work/corpus" "$work/artifacts"
cp "$root"/tests/fixtures/rtf/*.rtf "$work/corpus/" 2>/dev/null || true

echo "building $work/fuzz_rtf"
# shellcheck disable=SC2046
clang++ -std=c++20 -g -O1 -fPIC \
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$root/src" $(pkg-config --cflags Qt6Gui) \
    "$root"/src/rtf/*.cpp "$root/bench/rtf/fuzz_rtf.cpp" \
    $(pkg-config --libs Qt6Gui) \
    -o "$work/fuzz_rtf"

echo "fuzzing for $seconds s; corpus $work/corpus, crashes in $work/artifacts"
QT_QPA_PLATFORM=offscreen "$work/fuzz_rtf" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -dict="$root/bench/rtf/rtf.dict" -artifact_prefix="$work/artifacts/" \
    "$@" "$work/corpus"
