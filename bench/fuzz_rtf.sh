#!/usr/bin/env bash
# Builds an RTF libFuzzer target with clang (address and undefined behaviour
# sanitizers) and runs it, seeded with the RTF test fixtures and the seeds
# in tests/fixtures/rtf/seeds. Not part of CTest; CTest replays the seeds
# through the same checks (tests/unit/rtf/test_rtfcorpus.cpp).
#
#   bench/fuzz_rtf.sh [reader|lexer] [seconds=600] [extra libFuzzer options...]
#
# "reader" reads whole documents into a QTextDocument and writes them back;
# "lexer" runs the lexer alone, many times faster.
#
# Works in a temporary folder (or $FUZZ_WORK): the seeds are copied into a
# working corpus there, and crashing inputs land in its artifacts/ folder.
# A crashing input worth keeping goes into tests/fixtures/rtf/seeds.
set -euo pipefail

target=${1:-reader}
seconds=${2:-600}
shift $(( $# < 2 ? $# : 2 ))
# The lexer's work is linear in the input and its tokens are local, so
# inputs beyond 1 KB only slow it down (from ~20,000 runs a second to ~4,000)
# without reaching new states; a later -max_len on the command line wins.
case "$target" in
    reader) main=fuzz_rtf.cpp; lenlimit=() ;;
    lexer) main=fuzz_rtf_lexer.cpp; lenlimit=(-max_len=1024) ;;
    *) echo "unknown target $target (reader or lexer)" >&2; exit 2 ;;
esac
root=$(cd "$(dirname "$0")/.." && pwd)
work=${FUZZ_WORK:-$(mktemp -d /tmp/fuzz_rtf.XXXXXX)}
mkdir -p "$work/corpus_$target" "$work/artifacts"
cp "$root"/tests/fixtures/rtf/*.rtf "$root"/tests/fixtures/rtf/seeds/* "$work/corpus_$target/" 2>/dev/null || true

exe="$work/fuzz_rtf_$target"
echo "building $exe"
# shellcheck disable=SC2046
clang++ -std=c++20 -g -O1 -fPIC \
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$root/src" -I"$root/tests/unit/rtf" $(pkg-config --cflags Qt6Gui) \
    "$root"/src/rtf/*.cpp "$root/tests/unit/rtf/fuzzchecks.cpp" "$root/bench/rtf/$main" \
    $(pkg-config --libs Qt6Gui) \
    -o "$exe"

echo "fuzzing for $seconds s; corpus $work/corpus_$target, crashes in $work/artifacts"
QT_QPA_PLATFORM=offscreen "$exe" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -dict="$root/bench/rtf/rtf.dict" -artifact_prefix="$work/artifacts/" \
    "${lenlimit[@]}" "$@" "$work/corpus_$target"
