#!/usr/bin/env bash
# Draws the pictures of the README and the guide (docs/*.png) again, with the programs
# themselves, from synthetic surveys:
#   docs/record-section.png  obscut-section's drawing of the demo's sample survey (channel 1,
#                            band-passed 3-15 Hz), as scripts/demo.sh draws it;
#   docs/obscut-view.png     obscut-view with a station's four channels and first-arrival
#                            picks, grabbed from the screen of an X server (Xvfb) by the
#                            on-screen test of obscut-view.
#
#   scripts/make-doc-pictures.sh [BUILD_DIR]   (default build/release, already built)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build/release}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The demo's sample survey (scripts/demo.sh), its line converted and drawn.
"$build_dir/tools/obscut-synth" --out "$scratch/survey" --files 3 --file-seconds 600 \
  --sample-rate 100 --gap 5,2 --shot-interval 60 --start "29 Feb 96 23:45:00" --seed 1 >/dev/null
"$build_dir/src/batch/obscut-batch" --shot-table "$scratch/survey/shots.txt" \
  --output "$scratch/line1" --min-time 0 --max-time 60 --channel 0 \
  "$scratch"/survey/OBS*.001 >/dev/null
QT_QPA_PLATFORM=offscreen "$build_dir/src/section/obscut-section" --band 3,15 \
  --output docs/record-section.png "$scratch/line1ch1.sgy"
echo "docs/record-section.png"

# The window on a real X server, as the on-screen test grabs it.
bash tests/app/on_screen/run_under_x.sh "$build_dir/tests/view_on_screen_test" \
  --gtest_filter=ViewOnScreen.ShowsTheSectionOfAConvertedSurveyOnTheScreen >/dev/null
cp "$build_dir/tests/screen-grabs/view-window.png" docs/obscut-view.png
echo "docs/obscut-view.png"
