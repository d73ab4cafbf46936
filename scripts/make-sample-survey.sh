#!/usr/bin/env bash
# Writes the sample survey of scripts/demo.sh for obscut-survey into OUT: four stations 2 km
# apart under one ship's line, cut into two lines (eight jobs), the recorders' clocks 0.25 s
# ahead and drifting (up to 40 ppm), each station with its clock file.
#
#   scripts/make-sample-survey.sh OBSCUT_SYNTH OUT [MAKE_SURVEY_OPTION]...
#
# Further options go to make-survey.py: `--miniseed sds` gives the same survey read from an
# SDS archive of miniSEED day files. `--tour` makes instead the survey of the README's
# five-minute tour: two stations, each on a line and a cross line of shots 12 s apart out to
# 3 km, so that the direct water wave can be picked and the instruments relocated, and a
# profile for every line, so that the picks can be exported.
set -euo pipefail

if (($# < 2)); then
  echo "usage: $0 OBSCUT_SYNTH OUT [MAKE_SURVEY_OPTION]..." >&2
  exit 2
fi
options=(--stations 4 --lines 2 --files 2 --file-seconds 600 --sample-rate 100 --max-time 30
  --clock-offset 0.25 --drift-ppm 40)
further=("${@:3}")
if [[ ${further[0]:-} == --tour ]]; then
  # Later options win over earlier ones.
  options+=(--stations 2 --files 1 --file-seconds 1500 --shot-interval 12 --max-range 3
    --max-time 8 --cross-line)
  further=("${further[@]:1}")
fi
python3 "$(dirname "$0")/make-survey.py" --synth "$1" --out "$2" "${options[@]}" \
  "${further[@]}" >/dev/null
