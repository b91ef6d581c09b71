#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer)
# from the sources, then for each target replays every input in fuzz/regressions/TARGET/ and
# fuzzes for the given number of seconds from its seed corpus:
#   map_reader_fuzz  the map file's readers, seeds in fuzz/corpus/
#   log_reader_fuzz  the turn log's reader, seeds in fuzz/log_corpus/
#
#   fuzz/run_fuzz.sh [SECONDS]          default 60, for each target
#
# The builds and the inputs the fuzzer finds go to $TARVOLIN_FUZZ_DIR (default build/fuzz), so
# the seed corpora in the repository are only read. An input that crashes, hangs or trips a
# sanitizer is left there as TARGET-crash-*, -timeout-* or -leak-*; once it is understood it
# belongs in fuzz/regressions/TARGET/, so that every later run replays it.
set -euo pipefail

seconds="${1:-60}"
repo="$(cd "$(dirname "$0")/.." && pwd)"
work="${TARVOLIN_FUZZ_DIR:-$repo/build/fuzz}"
compiler="${CLANGXX:-clang++}"

# The line-of-sight tables take clang more compile-time steps than it allows by default.
flags=(-std=c++20 -g -O1 -I"$repo" -fno-omit-frame-pointer -fconstexpr-steps=16000000
       -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all)

# The library sources of the given folders, without their tests and programs.
sources_of() {
  local folder source
  for folder in "$@"; do
    for source in "$repo/$folder"/*.cpp; do
      [[ "$source" == *_test.cpp || "$source" == */main.cpp ]] || echo "$source"
    done
  done
}

# build TARGET SOURCE...: the objects compile in parallel; the fuzzer's own main is linked in
# only at the end.
build() {
  local target="$1" source object compile
  shift
  local objects="$work/objects/$target"
  mkdir -p "$objects"
  rm -f "$objects"/*.o
  local compiles=()
  for source in "$@"; do
    object="$objects/$(basename "$(dirname "$source")")_$(basename "$source" .cpp).o"
    "$compiler" "${flags[@]/fuzzer,/fuzzer-no-link,}" -c "$source" -o "$object" &
    compiles+=($!)
  done
  for compile in "${compiles[@]}"; do wait "$compile"; done
  "$compiler" "${flags[@]}" "$objects"/*.o -o "$work/$target"
}

# fuzz TARGET DICTIONARY SEED_CORPUS
fuzz() {
  local target="$1" dictionary="$2" seeds="$3"
  local options=(-timeout=10 -rss_limit_mb=2048 -max_len=40000 -dict="$dictionary"
                 -artifact_prefix="$work/$target-")
  local regressions=("$repo/fuzz/regressions/$target"/*)
  if [[ -e "${regressions[0]}" ]]; then
    echo "$target: replaying ${#regressions[@]} regression inputs"
    "$work/$target" "${options[@]}" "${regressions[@]}"
  fi
  echo "$target: fuzzing for $seconds seconds"
  mkdir -p "$work/corpus/$target"
  "$work/$target" "${options[@]}" -max_total_time="$seconds" -print_final_stats=1 \
    "$work/corpus/$target" "$seeds"
}

mkdir -p "$work"
mapfile -t map_sources < <(sources_of console world)
log_sources=("$repo"/stats/{log_reader,log_record,turn_stats,csv}.cpp)
build map_reader_fuzz "$repo/fuzz/map_reader_fuzz.cpp" "${map_sources[@]}"
build log_reader_fuzz "$repo/fuzz/log_reader_fuzz.cpp" "${log_sources[@]}"

fuzz map_reader_fuzz "$repo/fuzz/map.dict" "$repo/fuzz/corpus"
fuzz log_reader_fuzz "$repo/fuzz/log.dict" "$repo/fuzz/log_corpus"
