#!/usr/bin/env bash
# A survey's jobs (with drifting recorder clocks) spread by GNU parallel, one obscut-survey process a job, as a scheduler
# would, give the same files, byte for byte, as one `run -j 2`; a last `run` of the whole
# survey then finds every job done and writes the same summary.
# Usage: parallel_jobs.sh OBSCUT_SURVEY OBSCUT_SYNTH MAKE_SURVEY_PY
set -euo pipefail
survey_program=$1 synth=$2 maker=$3

if ! command -v parallel >/dev/null; then
  echo "GNU parallel is missing (Debian package parallel, see scripts/install-deps.sh)" >&2
  exit 1
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

python3 "$maker" --synth "$synth" --out "$scratch" --stations 3 --lines 2 --files 2 \
  --file-seconds 300 --sample-rate 50 --shot-interval 30 --max-time 20 --drift-ppm 60 >/dev/null
sed 's/^output = "out"/output = "by-parallel"/' "$scratch/survey.toml" >"$scratch/parallel.toml"
sed 's/^output = "out"/output = "by-threads"/' "$scratch/survey.toml" >"$scratch/threads.toml"

"$survey_program" run "$scratch/threads.toml" -j 2 >/dev/null
"$survey_program" jobs "$scratch/parallel.toml" |
  parallel --will-cite -j 2 "$survey_program" run "$scratch/parallel.toml" --job {} 2>/dev/null
if [[ -e $scratch/by-parallel/summary.csv ]]; then
  echo "single jobs wrote the summary, which other jobs race for" >&2
  exit 1
fi
last=$("$survey_program" run "$scratch/parallel.toml" 2>&1 >/dev/null)
if [[ $last != *"nothing to run"* ]]; then
  echo "the last run found jobs to do: $last" >&2
  exit 1
fi

# Every file but the job records, which hold times and the folder names, and the lock files,
# which name the process that held them last.
diff -r --exclude=job.json --exclude='.*.lock' "$scratch/by-threads" "$scratch/by-parallel"
count=$(find "$scratch/by-parallel" -name '*.sgy' | wc -l)
if [[ $count -ne 24 ]]; then
  echo "expected 24 SEG-Y files (3 stations x 2 lines x 4 channels), found $count" >&2
  exit 1
fi
echo "GNU parallel and run -j 2 wrote the same $count SEG-Y files, logs and summary"
