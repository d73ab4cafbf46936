# shellcheck shell=bash
# What the benchmarks of obscut-batch against dd share; sourced by bench/run.sh and
# bench/miniseed.sh, which make the inputs of their cases and say how obscut-batch runs on
# them. Each case then goes the same way:
#   baseline: dd bs=1M of every input file to /dev/null, then dd bs=1M from /dev/zero into
#             files of the same sizes as obscut-batch's outputs (SEG-Y files and log);
#   obscut:   obscut-batch on the inputs, its peak resident memory taken by /usr/bin/time;
# one untimed run of each first (the page cache warm), then `rounds` alternating timed ones.
#
# The sourcing script sets `script` (its name in messages) and `repo`, and defines
# run_obscut CASE FOLDER RESULT, which runs obscut-batch with bench_time; `rounds` and
# `summary` (the file that gathers the cases' rows) are its options.
# shellcheck disable=SC2154  # script, repo, rounds and summary: set by the sourcing script

now() { echo "$EPOCHREALTIME"; }

# Stops with a message unless every argument is an executable and /usr/bin/time is there.
bench_require() {
  local program
  for program in "$@"; do
    [[ -x $program ]] || { echo "$script: $program is not an executable" >&2; exit 2; }
  done
  [[ -x /usr/bin/time ]] || { echo "$script: needs /usr/bin/time (package time)" >&2; exit 2; }
}

# Makes the scratch folder and prints its full path; refuses one inside the source tree
# (build/ is fine).
bench_scratch() {
  local folder=$1
  mkdir -p "$folder"
  folder=$(realpath "$folder")
  case $folder/ in
    "$repo"/build/*) ;;
    "$repo"/*) echo "$script: keep --dir out of the source tree (build/ is fine)" >&2; exit 2 ;;
  esac
  echo "$folder"
}

# bench_time RESULT STATS COMMAND...: runs COMMAND, its output dropped, and writes
# "seconds cpu_seconds peak_rss_kb" into RESULT (STATS holds /usr/bin/time's own figures).
bench_time() {
  local result=$1 stats=$2 start end
  shift 2
  start=$(now)
  /usr/bin/time -f "%U %S %M" -o "$stats" "$@" >/dev/null
  end=$(now)
  echo "$start $end $(cat "$stats")" |
    awk '{ printf "%.6f %.2f %d\n", $2 - $1, $3 + $4, $5 }' >"$result"
}

# The dd commands of the baseline of the case in FOLDER for the input files that follow.
baseline_commands() {
  local folder=$1 f size
  shift
  for f in "$@"; do
    echo "dd if='$f' of=/dev/null bs=1M status=none"
  done
  while read -r size f; do
    echo "dd if=/dev/zero of='$folder/zero/$f' bs=1M count=$size iflag=count_bytes status=none"
  done <"$folder/output-sizes"
}

run_baseline() {  # folder, file receiving "seconds cpu_seconds"
  local folder=$1 result=$2 start end
  start=$(now)
  /usr/bin/time -f "%U %S" -o "$folder/cpu" bash "$folder/baseline.sh"
  end=$(now)
  echo "$start $end $(cat "$folder/cpu")" |
    awk '{ printf "%.6f %.2f\n", $2 - $1, $3 + $4 }' >"$result"
}

# bench_case CASE FOLDER SHOTS INPUT...: the warm-up and the timed rounds of one case whose
# inputs are made, outputs in FOLDER/out; adds its row to the file `summary` names.
bench_case() {
  local name=$1 folder=$2 shot_table=$3 input_bytes shots r
  shift 3
  rm -rf "$folder/out" "$folder/zero"
  mkdir -p "$folder/out" "$folder/zero"
  # Untimed warm-up: fills the page cache and tells the sizes of the outputs.
  run_obscut "$name" "$folder" "$folder/warm"
  (cd "$folder/out" && find . -maxdepth 1 -type f -printf '%s %f\n') >"$folder/output-sizes"
  baseline_commands "$folder" "$@" >"$folder/baseline.sh"
  run_baseline "$folder" "$folder/warm"
  input_bytes=$(cat "$@" | wc -c)
  shots=$(($(wc -l <"$shot_table") - 7))
  : >"$folder/times"
  for ((r = 1; r <= rounds; r++)); do
    run_baseline "$folder" "$folder/one"
    echo "baseline $(cat "$folder/one")" >>"$folder/times"
    run_obscut "$name" "$folder" "$folder/one"
    echo "obscut $(cat "$folder/one")" >>"$folder/times"
    echo "  $name round $r/$rounds: $(tail -n 2 "$folder/times" | tr '\n' ' ')" >&2
  done
  echo -e "$name\t$input_bytes\t$#\t$shots\t$folder/times" >>"$summary"
}

# bench_summary INTRO DATA FILES CPU: the markdown table of the rows in `summary`, after the
# line INTRO followed by the rounds; DATA and FILES head the inputs' columns; CPU "cpu" adds
# the CPU seconds of both sides.
bench_summary() {
  /usr/bin/python3 - "$summary" "$rounds" "$@" <<'EOF'
import statistics, sys
summary, rounds, intro, data, files_title, cpu = sys.argv[1:7]
cpu = cpu == "cpu"
print()
print("%s%s rounds per side, alternating, page cache warm." % (intro, rounds))
print()
print("| case | %s | %s | shots | baseline median (range) "
      "| obscut-batch median (range) | obscut MB/s | peak RSS | obscut/baseline |%s"
      % (data, files_title, " CPU s baseline / obscut (ratio) |" if cpu else ""))
print("|---|---|---|---|---|---|---|---|---|" + ("---|" if cpu else ""))
for line in open(summary):
    name, size, files, shots, times = line.rstrip("\n").split("\t")
    base, ours, base_cpu, ours_cpu, rss = [], [], [], [], []
    for row in open(times):
        words = row.split()
        if words[0] == "baseline":
            base.append(float(words[1]))
            base_cpu.append(float(words[2]))
        else:
            ours.append(float(words[1]))
            ours_cpu.append(float(words[2]))
            rss.append(int(words[3]))
    mb = int(size) / 1e6
    b, o = statistics.median(base), statistics.median(ours)
    row = ("| %s | %.0f MB | %s | %s | %.3f s (%.3f-%.3f) | %.3f s (%.3f-%.3f) | %.0f | %.1f MB "
           "| %.2f |" % (name, mb, files, shots, b, min(base), max(base), o, min(ours), max(ours),
                         mb / o, max(rss) / 1024, o / b))
    if cpu:
        bc, oc = statistics.median(base_cpu), statistics.median(ours_cpu)
        row += " %.2f / %.2f (%.2f) |" % (bc, oc, oc / bc if bc > 0 else float("nan"))
    print(row)
EOF
}
