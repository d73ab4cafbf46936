#!/usr/bin/env bash
# Times the record-section renderer on traces that share one offset (the offset field 0 in
# every trace header, as files from other writers often have) against the same traces at
# their own offsets: obscut-section's time and peak memory, and obscut-view-bench's first
# picture and pan steps.
#
#   bench/equal_offsets.sh [BUILD_DIR] [SCRATCH_DIR]
#
# BUILD_DIR defaults to build/release (obscut-synth, obscut-batch, obscut-section and
# obscut-view-bench are taken from there); the survey (2 files of 2.5 h at 50 samples per
# second, 4000 shots 4.4 s apart, windows of 20 s: channel 1 is 4000 traces of 1000
# samples, 9 MB) is made once in SCRATCH_DIR (default ${TMPDIR:-/tmp}/obscut-bench-equal).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
scratch=${2:-${TMPDIR:-/tmp}/obscut-bench-equal}
spread="$scratch/out/line1ch1.sgy"
equal="$scratch/out/equal.sgy"

if [[ ! -f $equal ]]; then
  echo "== making the survey in $scratch" >&2
  rm -rf "$scratch"
  "$build/tools/obscut-synth" --out "$scratch" --files 2 --file-seconds 9000 --sample-rate 50 \
    --shot-interval 4.4 --shots 4000 --seed 3 >/dev/null
  mkdir -p "$scratch/out"
  "$build/src/batch/obscut-batch" --shot-table "$scratch/shots.txt" --output "$scratch/out/line1" \
    --min-time 0 --max-time 20 --channel 1 "$scratch"/OBS*.001 >/dev/null
  # The same file with the offset (trace header bytes 37-40, little-endian) 0 in every trace.
  /usr/bin/python3 - "$spread" "$equal" <<'PY'
import struct, sys
data = bytearray(open(sys.argv[1], "rb").read())
samples = struct.unpack_from("<H", data, 3220)[0]
trace_bytes = 240 + 2 * samples
for start in range(3600, len(data), trace_bytes):
    struct.pack_into("<i", data, start + 36, 0)
open(sys.argv[2], "wb").write(data)
PY
fi
cat "$spread" "$equal" >/dev/null

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
for file in "$spread" "$equal"; do
  for round in 1 2 3; do
    /usr/bin/time -f "obscut-section $(basename "$file"), round $round: %e s, peak %M KB" \
      "$build/src/section/obscut-section" -o "$scratch/section.png" "$file" >/dev/null
  done 2>&1 | grep -v XDG_RUNTIME_DIR
  echo "obscut-view-bench $(basename "$file"):"
  "$build/bench/obscut-view-bench" "$file" 10 2>&1 | grep -v XDG_RUNTIME_DIR
done
