#!/usr/bin/env bash
# Times obscut-batch against the physical limit of the machine on synthetic surveys.
#
# For every case a survey is made once with obscut-synth (kept in the scratch folder and
# reused while its options stay the same), then obscut-batch on its recorder files and dd of
# the same bytes take turns (bench/lib.sh).
#
#   bench/run.sh                                   # all cases, the build in build/release
#   bench/run.sh --batch build/before/build/src/batch/obscut-batch --label before
#   bench/run.sh --cases large --rounds 9
#
# See bench/README.md for the cases and the figures.
set -euo pipefail

script_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(dirname "$script_dir")
script=bench/run.sh
# shellcheck source=bench/lib.sh
source "$script_dir/lib.sh"

batch=${OBSCUT_BATCH:-$repo/build/release/src/batch/obscut-batch}
synth=${OBSCUT_SYNTH:-}
scratch=${OBSCUT_BENCH_DIR:-${TMPDIR:-/tmp}/obscut-bench}
rounds=5
cases=small,large,search
label=""
segy_format=native

usage() {
  cat <<EOF
Usage: bench/run.sh [OPTION]...
Times obscut-batch against dd on synthetic surveys and prints a markdown summary.

  --batch PATH    obscut-batch to time (env OBSCUT_BATCH;
                  default build/release/src/batch/obscut-batch)
  --synth PATH    obscut-synth that makes the surveys (env OBSCUT_SYNTH; default the
                  obscut-synth next to --batch's build, else build/release's)
  --dir DIR       scratch folder for surveys and outputs (env OBSCUT_BENCH_DIR;
                  default \${TMPDIR:-/tmp}/obscut-bench); never inside the source tree
  --rounds N      timed rounds of each side (default 5)
  --cases LIST    comma-separated, from small, large, search (default all three)
  --label TEXT    name of the build in the summary (default the --batch path)
  --segy-format F the dialect obscut-batch writes: native (default) or standard
  --help          show this help and exit

Cases:
  small   ~50 MB: 3 files of 2.5 h with 3 s gaps, 250 samples/s, shots every 60 s,
          window 0 to 60 s
  large   ~500 MB: 28 such files
  search  999 files of 3 minutes at 50 samples/s with 3 s gaps, 10 000 shots,
          window 0 to 10 s: the cost of finding each shot's file
EOF
}

while [[ $# -gt 0 ]]; do
  case $1 in
    --batch) batch=$2; shift 2 ;;
    --synth) synth=$2; shift 2 ;;
    --dir) scratch=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --cases) cases=$2; shift 2 ;;
    --label) label=$2; shift 2 ;;
    --segy-format) segy_format=$2; shift 2 ;;
    --help) usage; exit 0 ;;
    *) echo "bench/run.sh: unknown option $1 (see --help)" >&2; exit 2 ;;
  esac
done

batch=$(realpath "$batch")
if [[ -z $synth ]]; then
  synth=$(dirname "$(dirname "$(dirname "$batch")")")/tools/obscut-synth
  [[ -x $synth ]] || synth=$repo/build/release/tools/obscut-synth
fi
[[ -n $label ]] || label=$batch
bench_require "$batch" "$synth"
scratch=$(bench_scratch "$scratch")

# The synth options of each case.
case_options() {
  case $1 in
    small) echo "--files 3 --file-seconds 9000 --gap 3 --sample-rate 250 --shot-interval 60 --seed 7" ;;
    large) echo "--files 28 --file-seconds 9000 --gap 3,2,4 --sample-rate 250 --shot-interval 60 --seed 7" ;;
    search) echo "--files 999 --file-seconds 180 --gap 3 --sample-rate 50 --shot-interval 18 --shots 10000 --seed 7" ;;
    *) echo "bench/run.sh: unknown case $1" >&2; exit 2 ;;
  esac
}
case_window() {
  case $1 in
    search) echo "--min-time 0 --max-time 10" ;;
    *) echo "--min-time 0 --max-time 60" ;;
  esac
}

# Makes the survey of a case unless the same options made it already.
make_survey() {
  local name=$1 folder=$scratch/$1/survey options
  options=$(case_options "$name")
  if [[ -f $folder/.options && $(cat "$folder/.options") == "$options" ]]; then
    return
  fi
  rm -rf "$folder"
  mkdir -p "$folder"
  # shellcheck disable=SC2086  # the options are words
  "$synth" --out "$folder" $options >/dev/null
  echo "$options" >"$folder/.options"
}

# Nothing for the native dialect, so that builds older than the option can be timed too.
format_option() {
  [[ $segy_format == native ]] || echo "--segy-format $segy_format"
}

run_obscut() {  # case, its folder, file receiving "seconds cpu_seconds peak_rss_kb"
  local name=$1 folder=$2 result=$3
  # shellcheck disable=SC2046,SC2086
  bench_time "$result" "$folder/rss" "$batch" --shot-table "$folder/survey/shots.txt" \
    --output "$folder/out/line" $(case_window "$name") $(format_option) "$folder"/survey/OBS*
}

summary=$scratch/summary.tsv
: >"$summary"
IFS=, read -r -a case_list <<<"$cases"
for name in "${case_list[@]}"; do
  make_survey "$name"
  bench_case "$name" "$scratch/$name" "$scratch/$name/survey/shots.txt" \
    "$scratch/$name"/survey/OBS*
done
bench_summary "Build: \`$label\`, " "recorder data" files cpu
