#!/usr/bin/env bash
# Times the record-section renderer at survey scale.
#
# 1. The benchmark's 504 MB survey (28 files of 2.5 h at 250 samples per second, 4200 shots,
#    windows of 60 s): channel 1 is a 127 MB SEG-Y file of 4200 traces of 15000 samples.
#    Prints obscut-section's time and peak memory, and obscut-view-bench's time to the first
#    picture, per pan step and peak memory.
# 2. A picking section: 24 h at 500 samples per second, a shot a minute, windows of 120 s:
#    channel 1 is a 173 MB file of 1439 traces of 60000 samples. obscut-view-bench with the
#    default display settings and with band-pass and AGC: first picture, full-view redraw,
#    wheel step, band-pass toggled, pan steps; wall-clock and processor time.
#
#   bench/view.sh [BUILD_DIR] [SCRATCH_DIR] [all|survey|picking]
#
# OBSCUT_BENCH_PRIORITY, when set, is a command that obscut-view-bench runs under, for example
# "chrt -r 1" (ahead of every other program: what an otherwise idle machine gives) or
# "nice -n -5" on a machine that other builds keep busy.
#
# BUILD_DIR defaults to build/release (obscut-synth, obscut-batch, obscut-section and
# obscut-view-bench are taken from there); the surveys are made once in SCRATCH_DIR (default
# ${TMPDIR:-/tmp}/obscut-bench-view, about 1.2 GB) and reused.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
scratch=${2:-${TMPDIR:-/tmp}/obscut-bench-view}
which=${3:-all}

# make_channel FOLDER MAX_TIME SYNTH_OPTIONS...: a synthetic survey in FOLDER and its channel 1
# cut from 0 to MAX_TIME s, once.
make_channel() {
  local folder=$1 max_time=$2
  shift 2
  if [[ ! -f $folder/out/line1ch1.sgy ]]; then
    echo "== making the survey in $folder" >&2
    rm -rf "$folder"
    "$build/tools/obscut-synth" --out "$folder" "$@" >/dev/null
    mkdir -p "$folder/out"
    "$build/src/batch/obscut-batch" --shot-table "$folder/shots.txt" \
      --output "$folder/out/line1" --min-time 0 --max-time "$max_time" --channel 1 \
      "$folder"/OBS*.001 >/dev/null
    # Only the channel file is needed: the recordings go.
    rm -f "$folder"/OBS*.001
  fi
  # Warm the page cache: the figures are about the renderer, not the disk.
  cat "$folder/out/line1ch1.sgy" >/dev/null
}

read -ra priority <<<"${OBSCUT_BENCH_PRIORITY:-}"
view_bench() {
  "${priority[@]}" "$build/bench/obscut-view-bench" "$@" 2>&1 | grep -v XDG_RUNTIME_DIR
}

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
if [[ $which == all || $which == survey ]]; then
  make_channel "$scratch/survey" 60 --files 28 --file-seconds 9000 --gap 3,2,4 --sample-rate 250 \
    --shot-interval 60 --seed 7
  channel="$scratch/survey/out/line1ch1.sgy"
  echo "$(stat -c %s "$channel") bytes in $channel"
  for round in 1 2 3; do
    /usr/bin/time -f "obscut-section, round $round: %e s, peak %M KB" \
      "$build/src/section/obscut-section" -o "$scratch/survey/section.png" "$channel" >/dev/null
  done 2>&1 | grep -v XDG_RUNTIME_DIR
  view_bench "$channel" 40
fi
if [[ $which == all || $which == picking ]]; then
  make_channel "$scratch/picking" 120 --files 10 --file-seconds 8640 --sample-rate 500 \
    --shot-interval 60 --seed 11
  channel="$scratch/picking/out/line1ch1.sgy"
  echo "$(stat -c %s "$channel") bytes in $channel"
  view_bench "$channel" 20
  view_bench "$channel" 20 --band-agc
fi
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
