#!/usr/bin/env bash
# Times the record-section renderer at survey scale on the benchmark's 504 MB survey (28
# files of 2.5 h at 250 samples per second, 4200 shots, windows of 60 s): channel 1 is a
# 127 MB SEG-Y file of 4200 traces of 15000 samples. Prints obscut-section's time and peak
# memory, and obscut-view-bench's time to the first picture, per pan step and peak memory.
#
#   bench/view.sh [BUILD_DIR] [SCRATCH_DIR]
#
# BUILD_DIR defaults to build/release (obscut-synth, obscut-batch, obscut-section and
# obscut-view-bench are taken from there); the survey is made once in SCRATCH_DIR (default
# ${TMPDIR:-/tmp}/obscut-bench-view, about 650 MB) and reused.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
scratch=${2:-${TMPDIR:-/tmp}/obscut-bench-view}
channel="$scratch/out/line1ch1.sgy"

if [[ ! -f $channel ]]; then
  echo "== making the survey in $scratch" >&2
  rm -rf "$scratch"
  "$build/tools/obscut-synth" --out "$scratch" --files 28 --file-seconds 9000 --gap 3,2,4 \
    --sample-rate 250 --shot-interval 60 --seed 7 >/dev/null
  mkdir -p "$scratch/out"
  "$build/src/batch/obscut-batch" --shot-table "$scratch/shots.txt" --output "$scratch/out/line1" \
    --min-time 0 --max-time 60 --channel 1 "$scratch"/OBS*.001 >/dev/null
fi
# Warm the page cache: the figures are about the renderer, not the disk.
cat "$channel" >/dev/null

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "$(stat -c %s "$channel") bytes in $channel"
for round in 1 2 3; do
  /usr/bin/time -f "obscut-section, round $round: %e s, peak %M KB" \
    "$build/src/section/obscut-section" -o "$scratch/section.png" "$channel" >/dev/null
done 2>&1 | grep -v XDG_RUNTIME_DIR
"$build/bench/obscut-view-bench" "$channel" 40 2>&1 | grep -v XDG_RUNTIME_DIR
