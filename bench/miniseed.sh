#!/usr/bin/env bash
# Times obscut-batch on one station's Steim 2 miniSEED day files against dd of the same bytes.
#
# For every case a station is made once with obscut-synth and written as miniSEED day files
# by obscut-to-mseed (Steim 2, 4096-byte records; kept in the scratch folder and reused while
# the options stay the same), then obscut-batch --segy-format standard on the day files and dd
# of the same bytes take turns (bench/lib.sh). The cases differ in length only, so equal peak
# memory shows that it is bounded by the window, not by the recording.
#
#   bench/miniseed.sh                       # both cases, the build in build/release
#   bench/miniseed.sh --cases long --rounds 9
#
# See bench/README.md ("miniSEED recordings") for the figures.
set -euo pipefail

script_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(dirname "$script_dir")
script=bench/miniseed.sh
# shellcheck source=bench/lib.sh
source "$script_dir/lib.sh"

build=${OBSCUT_BUILD:-$repo/build/release}
scratch=${OBSCUT_BENCH_DIR:-${TMPDIR:-/tmp}/obscut-bench-mseed}
rounds=5
cases=short,long

usage() {
  cat <<EOF
Usage: bench/miniseed.sh [OPTION]...
Times obscut-batch on one station's Steim 2 miniSEED against dd of the same bytes and
prints a markdown summary.

  --build DIR     the build folder with src/batch/obscut-batch, tools/obscut-synth and
                  tools/obscut-to-mseed (env OBSCUT_BUILD; default build/release)
  --dir DIR       scratch folder (env OBSCUT_BENCH_DIR; default
                  \${TMPDIR:-/tmp}/obscut-bench-mseed); never inside the source tree
  --rounds N      timed rounds of each side (default 5)
  --cases LIST    comma-separated, from short, long (default both)
  --help          show this help and exit

Cases (250 samples/s, four channels, shots every 60 s, window 0 to 60 s):
  short   3 recorder files of 2.5 h with 3 s gaps, as day files
  long    28 such files (about 3 days), as day files
EOF
}

while [[ $# -gt 0 ]]; do
  case $1 in
    --build) build=$2; shift 2 ;;
    --dir) scratch=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --cases) cases=$2; shift 2 ;;
    --help) usage; exit 0 ;;
    *) echo "bench/miniseed.sh: unknown option $1 (see --help)" >&2; exit 2 ;;
  esac
done

batch=$build/src/batch/obscut-batch
synth=$build/tools/obscut-synth
to_mseed=$build/tools/obscut-to-mseed
bench_require "$batch" "$synth" "$to_mseed"
scratch=$(bench_scratch "$scratch")

case_options() {
  case $1 in
    short) echo "--files 3 --file-seconds 9000 --gap 3 --sample-rate 250 --shot-interval 60 --seed 7" ;;
    long) echo "--files 28 --file-seconds 9000 --gap 3,2,4 --sample-rate 250 --shot-interval 60 --seed 7" ;;
    *) echo "bench/miniseed.sh: unknown case $1" >&2; exit 2 ;;
  esac
}

# Makes the station of a case unless the same options made it already.
make_station() {
  local name=$1 folder=$scratch/$1 options
  options=$(case_options "$name")
  if [[ -f $folder/.options && $(cat "$folder/.options") == "$options" ]]; then
    return
  fi
  rm -rf "$folder"
  mkdir -p "$folder/raw"
  # shellcheck disable=SC2086  # the options are words
  "$synth" --out "$folder/raw" $options >/dev/null
  "$to_mseed" --out "$folder/mseed" --seed-id XX.OBS07.00 --record-length 4096 \
    --encoding steim2 -- "$folder"/raw/OBS*.001 >/dev/null
  mv "$folder/raw/shots.txt" "$folder/shots.txt"
  rm -rf "$folder/raw"
  echo "$options" >"$folder/.options"
}

run_obscut() {  # case, its folder, file receiving "seconds cpu_seconds peak_rss_kb"
  local folder=$2 result=$3
  bench_time "$result" "$folder/rss" "$batch" --shot-table "$folder/shots.txt" \
    --output "$folder/out/line" --min-time 0 --max-time 60 --segy-format standard \
    -- "$folder"/mseed/*
}

summary=$scratch/summary.tsv
: >"$summary"
IFS=, read -r -a case_list <<<"$cases"
for name in "${case_list[@]}"; do
  make_station "$name"
  bench_case "$name" "$scratch/$name" "$scratch/$name/shots.txt" "$scratch/$name"/mseed/*
done
bench_summary "" "miniSEED data" "day files" no-cpu
