#!/usr/bin/env bash
# Times obscut-batch on one station's Steim 2 miniSEED day files against dd of the same bytes.
#
# For every case a station is made once with obscut-synth and written as miniSEED day files
# by obscut-to-mseed (Steim 2, 4096-byte records; kept in the scratch folder and reused while
# the options stay the same), then the rounds alternate:
#   baseline: dd bs=1M of every day file to /dev/null, then dd bs=1M from /dev/zero into
#             files of the same sizes as obscut-batch's outputs (SEG-Y files and log);
#   obscut:   obscut-batch --segy-format standard on the day files, its peak resident memory
#             taken by /usr/bin/time.
# Both run with the page cache warm (one untimed run of each comes first). The cases differ
# in length only, so equal peak memory shows that it is bounded by the window, not by the
# recording.
#
#   bench/miniseed.sh                       # both cases, the build in build/release
#   bench/miniseed.sh --cases long --rounds 9
#
# See bench/README.md ("miniSEED recordings") for the figures.
set -euo pipefail

script_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(dirname "$script_dir")

build=${OBSCUT_BUILD:-$repo/build/release}
scratch=${OBSCUT_BENCH_DIR:-${TMPDIR:-/tmp}/obscut-bench-mseed}
rounds=5
cases=short,long
python=/usr/bin/python3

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
for program in "$batch" "$synth" "$to_mseed"; do
  [[ -x $program ]] || { echo "bench/miniseed.sh: $program is not an executable" >&2; exit 2; }
done
[[ -x /usr/bin/time ]] || { echo "bench/miniseed.sh: needs /usr/bin/time (package time)" >&2; exit 2; }
mkdir -p "$scratch"
scratch=$(realpath "$scratch")
case $scratch/ in
  "$repo"/build/*) ;;
  "$repo"/*) echo "bench/miniseed.sh: keep --dir out of the source tree (build/ is fine)" >&2; exit 2 ;;
esac

case_options() {
  case $1 in
    short) echo "--files 3 --file-seconds 9000 --gap 3 --sample-rate 250 --shot-interval 60 --seed 7" ;;
    long) echo "--files 28 --file-seconds 9000 --gap 3,2,4 --sample-rate 250 --shot-interval 60 --seed 7" ;;
    *) echo "bench/miniseed.sh: unknown case $1" >&2; exit 2 ;;
  esac
}

now() { echo "$EPOCHREALTIME"; }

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

run_obscut() {  # case, file receiving "seconds cpu_seconds peak_rss_kb"
  local folder=$scratch/$1 result=$2 start end
  start=$(now)
  /usr/bin/time -f "%U %S %M" -o "$folder/rss" "$batch" --shot-table "$folder/shots.txt" \
    --output "$folder/out/line" --min-time 0 --max-time 60 --segy-format standard \
    -- "$folder"/mseed/* >/dev/null
  end=$(now)
  echo "$start $end $(cat "$folder/rss")" |
    awk '{ printf "%.6f %.2f %d\n", $2 - $1, $3 + $4, $5 }' >"$result"
}

baseline_commands() {
  local folder=$1 f size
  for f in "$folder"/mseed/*; do
    echo "dd if='$f' of=/dev/null bs=1M status=none"
  done
  while read -r size f; do
    echo "dd if=/dev/zero of='$folder/zero/$f' bs=1M count=$size iflag=count_bytes status=none"
  done <"$folder/output-sizes"
}

run_baseline() {  # case, file receiving "seconds cpu_seconds"
  local folder=$scratch/$1 result=$2 start end
  start=$(now)
  /usr/bin/time -f "%U %S" -o "$folder/cpu" bash "$folder/baseline.sh"
  end=$(now)
  echo "$start $end $(cat "$folder/cpu")" |
    awk '{ printf "%.6f %.2f\n", $2 - $1, $3 + $4 }' >"$result"
}

summary=$scratch/summary.tsv
: >"$summary"
IFS=, read -r -a case_list <<<"$cases"
for name in "${case_list[@]}"; do
  folder=$scratch/$name
  make_station "$name"
  rm -rf "$folder/out" "$folder/zero"
  mkdir -p "$folder/out" "$folder/zero"
  run_obscut "$name" "$folder/warm"
  (cd "$folder/out" && find . -maxdepth 1 -type f -printf '%s %f\n') >"$folder/output-sizes"
  baseline_commands "$folder" >"$folder/baseline.sh"
  run_baseline "$name" "$folder/warm"
  input_bytes=$(cat "$folder"/mseed/* | wc -c)
  files=$(find "$folder/mseed" -maxdepth 1 -type f | wc -l)
  shots=$(($(wc -l <"$folder/shots.txt") - 7))
  : >"$folder/times"
  for ((r = 1; r <= rounds; r++)); do
    run_baseline "$name" "$folder/one"
    echo "baseline $(cat "$folder/one")" >>"$folder/times"
    run_obscut "$name" "$folder/one"
    echo "obscut $(cat "$folder/one")" >>"$folder/times"
    echo "  $name round $r/$rounds: $(tail -n 2 "$folder/times" | tr '\n' ' ')" >&2
  done
  echo -e "$name\t$input_bytes\t$files\t$shots\t$folder/times" >>"$summary"
done

"$python" - "$summary" "$rounds" <<'EOF'
import statistics, sys
summary, rounds = sys.argv[1], sys.argv[2]
print()
print("%s rounds per side, alternating, page cache warm." % rounds)
print()
print("| case | miniSEED data | day files | shots | baseline median (range) "
      "| obscut-batch median (range) | obscut MB/s | peak RSS | obscut/baseline |")
print("|---|---|---|---|---|---|---|---|---|")
for line in open(summary):
    name, size, files, shots, times = line.rstrip("\n").split("\t")
    base, ours, rss = [], [], []
    for row in open(times):
        words = row.split()
        if words[0] == "baseline":
            base.append(float(words[1]))
        else:
            ours.append(float(words[1]))
            rss.append(int(words[3]))
    mb = int(size) / 1e6
    b, o = statistics.median(base), statistics.median(ours)
    print("| %s | %.0f MB | %s | %s | %.3f s (%.3f-%.3f) | %.3f s (%.3f-%.3f) | %.0f | %.1f MB "
          "| %.2f |"
          % (name, mb, files, shots, b, min(base), max(base), o, min(ours), max(ours), mb / o,
             max(rss) / 1024, o / b))
EOF
