#!/usr/bin/env bash
# Times obscut-survey on synthetic surveys made by scripts/make-survey.py:
#   throughput  16 stations x 2 lines (about 2.9 GB of recorder data): run -j 1 and run -j 2
#               (--force, so every job is converted), each with its peak resident memory,
#               against a two-way parallel dd of the same bytes (every recorder file read,
#               files of the outputs' sizes written, half the stations in each of two dd
#               streams);
#   light       the same survey with 10-second windows of channel 1 only: little to write, so
#               the conversion's own work, not the disk, sets the pace: run -j 1 and -j 2;
#   noop        a second run of the same survey with nothing changed;
#   check       check of 100 stations x 4 lines (small recordings), and a no-op run of it.
# The page cache is warm (an untimed run of each side first). Rounds alternate.
#
#   bench/survey.sh                      # the build in build/release, 3 rounds
#   bench/survey.sh --rounds 5 --dir /data/bench
# Figures in bench/README.md.
set -euo pipefail

script_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(dirname "$script_dir")
build=$repo/build/release
scratch=${OBSCUT_BENCH_DIR:-${TMPDIR:-/tmp}/obscut-bench}/survey
rounds=3

while [[ $# -gt 0 ]]; do
  case $1 in
    --build) build=$2; shift 2 ;;
    --dir) scratch=$2/survey; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --help) sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "bench/survey.sh: unknown option $1 (see --help)" >&2; exit 2 ;;
  esac
done
survey_program=$build/src/survey/obscut-survey
synth=$build/tools/obscut-synth
for program in "$survey_program" "$synth"; do
  [[ -x $program ]] || { echo "bench/survey.sh: $program is not an executable" >&2; exit 2; }
done
[[ -x /usr/bin/time ]] || { echo "bench/survey.sh: needs /usr/bin/time (package time)" >&2; exit 2; }
mkdir -p "$scratch"

make_survey() {  # folder, make-survey options...
  local folder=$1
  shift
  if [[ -f $folder/.options && $(cat "$folder/.options") == "$*" ]]; then
    return
  fi
  rm -rf "$folder"
  echo "making $folder" >&2
  python3 "$repo/scripts/make-survey.py" --synth "$synth" --out "$folder" "$@" >/dev/null
  echo "$*" >"$folder/.options"
}

# Seconds and peak resident kilobytes of a command: "seconds kb".
timed() {
  local start end
  start=$EPOCHREALTIME
  /usr/bin/time -f "%M" -o "$scratch/rss" "$@" >/dev/null 2>&1 || true
  end=$EPOCHREALTIME
  echo "$(awk "BEGIN { print $end - $start }") $(cat "$scratch/rss")"
}

big=$scratch/big
many=$scratch/many
make_survey "$big" --stations 16 --lines 2 --files 10 --file-seconds 9000 --sample-rate 250 \
  --shot-interval 60 --max-time 60
make_survey "$many" --stations 100 --lines 4 --files 3 --file-seconds 600 --sample-rate 50 \
  --shot-interval 30 --max-time 20

# The dd baseline: two streams, each over half the stations: read their recorder files, write
# files of the sizes of their jobs' outputs.
"$survey_program" run "$big/survey.toml" -j 2 >/dev/null 2>&1
baseline=$scratch/baseline
mkdir -p "$baseline"
outputs=0
for half in 0 1; do
  {
    echo "set -e"
    index=0
    for station in "$big"/raw/OBS*; do
      if (( index % 2 == half )); then
        for file in "$station"/OBS*.001; do
          echo "dd if='$file' of=/dev/null bs=1M status=none"
        done
        name=$(basename "$station")
        for output in "$big"/out/*/"$name"/* "$big"/out/*/"$name"/.tempOutAsciiInfo.txt; do
          size=$(stat -c %s "$output")
          outputs=$((outputs + 1))
          echo "dd if=/dev/zero of='$baseline/$outputs' bs=1M iflag=count_bytes count=$size status=none"
        done
      fi
      index=$((index + 1))
    done
  } >"$baseline/stream$half.sh"
done
dd_both() { bash "$baseline/stream0.sh" & bash "$baseline/stream1.sh"; wait; }

sed -e 's/^output = "out"/output = "out-light"/' -e 's/^max_time = .*/max_time = 10/' \
  -e 's/^channel = .*/channel = 1/' "$big/survey.toml" >"$big/light.toml"
"$survey_program" run "$big/light.toml" -j 2 >/dev/null 2>&1

input_mb=$(du -sm --apparent-size "$big/raw" | cut -f1)
output_mb=$(du -sm --apparent-size "$big/out" | cut -f1)
results=$scratch/results
: >"$results"
dd_both
for round in $(seq "$rounds"); do
  echo "round $round of $rounds" >&2
  start=$EPOCHREALTIME
  dd_both
  echo "dd $(awk "BEGIN { print $EPOCHREALTIME - $start }") 0" >>"$results"
  echo "j1 $(timed "$survey_program" run "$big/survey.toml" --force -j 1)" >>"$results"
  echo "j2 $(timed "$survey_program" run "$big/survey.toml" --force -j 2)" >>"$results"
  echo "light1 $(timed "$survey_program" run "$big/light.toml" --force -j 1)" >>"$results"
  echo "light2 $(timed "$survey_program" run "$big/light.toml" --force -j 2)" >>"$results"
  echo "noop $(timed "$survey_program" run "$big/survey.toml")" >>"$results"
  echo "check $(timed "$survey_program" check "$many/survey.toml")" >>"$results"
done
"$survey_program" run "$many/survey.toml" -j 2 >/dev/null 2>&1 || true
for round in $(seq "$rounds"); do
  echo "noop400 $(timed "$survey_program" run "$many/survey.toml")" >>"$results"
done

python3 - "$results" "$input_mb" "$output_mb" "$rounds" <<'PY'
import collections, statistics, sys
rows = collections.defaultdict(list)
for line in open(sys.argv[1]):
    name, seconds, rss = line.split()
    rows[name].append((float(seconds), int(rss)))
input_mb, output_mb, rounds = int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
def median(name):
    return statistics.median(s for s, _ in rows[name])
def spread(name):
    values = [s for s, _ in rows[name]]
    return f"{median(name):.2f} s ({min(values):.2f}-{max(values):.2f})"
def rss(name):
    return f"{max(r for _, r in rows[name]) / 1024:.0f} MB"
print(f"16 stations x 2 lines: {input_mb} MB of recorder data, {output_mb} MB written; "
      f"medians (ranges) over {rounds} rounds\n")
print("| what | time | recorder MB/s | peak RSS |")
print("|---|---|---|---|")
for name, text in (("dd", "two-way parallel dd, same bytes"), ("j1", "run --force -j 1"),
                   ("j2", "run --force -j 2")):
    print(f"| {text} | {spread(name)} | {input_mb / median(name):.0f} | "
          f"{rss(name) if name != 'dd' else '-'} |")
print(f"\n-j 2 / -j 1 throughput: {median('j1') / median('j2'):.2f}; "
      f"-j 2 time / dd time: {median('j2') / median('dd'):.2f}\n")
print("Light: 10 s windows of channel 1, the same recordings\n")
print("| what | time | peak RSS |")
print("|---|---|---|")
print(f"| run --force -j 1 | {spread('light1')} | {rss('light1')} |")
print(f"| run --force -j 2 | {spread('light2')} | {rss('light2')} |")
print(f"\n-j 2 / -j 1 throughput: {median('light1') / median('light2'):.2f}\n")
print("| what | time | peak RSS |")
print("|---|---|---|")
print(f"| no-op run, 16 x 2 | {spread('noop')} | {rss('noop')} |")
print(f"| check, 100 x 4 | {spread('check')} | {rss('check')} |")
print(f"| no-op run, 100 x 4 | {spread('noop400')} | {rss('noop400')} |")
PY
