#!/usr/bin/env bash
# Builds the map reader's fuzz target with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) from the sources, replays every input in fuzz/regressions/, then
# fuzzes for the given number of seconds from the seed corpus in fuzz/corpus/.
#
#   fuzz/run_fuzz.sh [SECONDS]          default 60
#
# The build and the inputs the fuzzer finds go to $TARVOLIN_FUZZ_DIR (default build/fuzz), so
# the seed corpus in the repository is only read. An input that crashes, hangs or trips a
# sanitizer is left there as crash-*, timeout-* or leak-*; once it is understood it belongs in
# fuzz/regressions/, so that every later run replays it.
set -euo pipefail

seconds="${1:-60}"
repo="$(cd "$(dirname "$0")/.." && pwd)"
work="${TARVOLIN_FUZZ_DIR:-$repo/build/fuzz}"
target="$work/map_reader_fuzz"
compiler="${CLANGXX:-clang++}"

mkdir -p "$work/objects" "$work/corpus"

sources=("$repo/fuzz/map_reader_fuzz.cpp")
for source in "$repo"/console/*.cpp "$repo"/world/*.cpp; do
  [[ "$source" == *_test.cpp ]] || sources+=("$source")
done

flags=(-std=c++20 -g -O1 -I"$repo" -fno-omit-frame-pointer
       -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all)

# The objects compile in parallel; the fuzzer's own main is linked in only at the end.
rm -f "$work"/objects/*.o
compiles=()
for source in "${sources[@]}"; do
  object="$work/objects/$(basename "$(dirname "$source")")_$(basename "$source" .cpp).o"
  "$compiler" "${flags[@]/fuzzer,/fuzzer-no-link,}" -c "$source" -o "$object" &
  compiles+=($!)
done
for compile in "${compiles[@]}"; do wait "$compile"; done
"$compiler" "${flags[@]}" "$work"/objects/*.o -o "$target"

options=(-timeout=10 -rss_limit_mb=2048 -max_len=40000 -dict="$repo/fuzz/map.dict"
         -artifact_prefix="$work/")

regressions=("$repo"/fuzz/regressions/*)
if [[ -e "${regressions[0]}" ]]; then
  echo "Replaying ${#regressions[@]} regression inputs"
  "$target" "${options[@]}" "${regressions[@]}"
fi

echo "Fuzzing for $seconds seconds"
"$target" "${options[@]}" -max_total_time="$seconds" -print_final_stats=1 \
  "$work/corpus" "$repo/fuzz/corpus"
