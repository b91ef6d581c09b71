#!/bin/sh
# Records the files of headless runs, so that two builds can be compared byte for byte:
#   record_runs.sh TARVOLIN OUTPUT_FOLDER [TURNS]
# then `diff -r` the two output folders. Each case is a folder with the map (mapa.txt, generated
# when the case has none), the turn log (zazn.txt) and the listing and seed line (out.txt).
set -eu
program=$(realpath "$1")
output=$2
turns=${3:-400}
maps=$(dirname "$(realpath "$0")")
mkdir -p "$output"
output=$(realpath "$output")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
python3 "$maps/make_map.py" crowded "$scratch/crowded.txt"
python3 "$maps/make_map.py" crowded --borderless --seed 2 "$scratch/crowded-borderless.txt"
python3 "$maps/make_map.py" mixed --seed 4 "$scratch/mixed.txt"
python3 "$maps/make_map.py" open "$scratch/open.txt"
python3 "$maps/make_map.py" open --borderless --seed 3 "$scratch/open-borderless.txt"

run() {  # name seed [map]
  mkdir -p "$output/$1"
  rm -f "$output/$1/mapa.txt" "$output/$1/zazn.txt"
  if [ $# -ge 3 ]; then cp "$3" "$output/$1/mapa.txt"; fi
  (cd "$output/$1" && "$program" --headless --seed "$2" --turns "$turns" >out.txt 2>&1)
}

for seed in 1 7 42 1000; do run "generated-$seed" "$seed"; done
for map in crowded crowded-borderless mixed open open-borderless; do
  for seed in 5 11 23; do run "$map-$seed" "$seed" "$scratch/$map.txt"; done
done
