#!/usr/bin/env bash
# Builds the Windows programs and the core's tests with Debian's MinGW-w64 cross compiler
# (cmake/toolchains/mingw-w64-x86_64.cmake) and runs them under Wine: the tests, the sample
# survey converted with obscut-survey.exe, and the sample station converted with
# obscut-batch.exe from a shot table with Windows line ends, named by drive letter and
# backslashes. Every SEG-Y file must be byte for byte the Linux build's.
#
#   scripts/windows-test.sh [LINUX_BUILD_DIR]     (default build/release, already built)
set -euo pipefail
cd "$(dirname "$0")/.."
linux_build=${1:-build/release}
build_dir=build/windows

wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
scratch=$(mktemp -d)
# A Wine of our own, made afresh, quiet.
export WINEPREFIX="$scratch/wine" WINEDEBUG=-all
cleanup() {
  "$wineserver" -k 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

echo "== Windows build (MinGW-w64)"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOBSCUT_WERROR=ON \
  -DOBSCUT_BUILD_DESKTOP=OFF -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake \
  >/dev/null
cmake --build "$build_dir" -j2

echo "== tests (Windows build, under Wine)"
# Made once, before tests start in parallel: two programs that both find no Wine folder race
# to make it, and one of them fails.
"$wine" wineboot --init >/dev/null 2>&1
"$wineserver" -w
# Left to itself, Wine's server quits a few seconds after its last program ends, and a program
# that starts in that moment dies at once ("recvmsg: Connection reset by peer", or silently).
# So the server is kept alive from here to the cleanup, and Wine's services are started now,
# on /dev/null: started by the first test instead, they would hold that test's output open for
# as long as the server lives, and ctest would wait for it forever.
"$wineserver" -p </dev/null >/dev/null 2>&1
"$wine" wineboot </dev/null >/dev/null 2>&1
# A test that still fails is run once more, and reported as failed only if it fails again.
ctest --test-dir "$build_dir" -j2 --output-on-failure --no-tests=error --repeat until-pass:2

# Byte for byte: every SEG-Y file below the first folder against the one of the same name
# below the second.
compare_segy() {
  local count=0 file
  while IFS= read -r -d '' file; do
    cmp "$file" "$2/${file#"$1/"}"
    count=$((count + 1))
  done < <(find "$1" -name '*.sgy' -print0)
  if ((count == 0)); then
    echo "no SEG-Y file below $1" >&2
    exit 1
  fi
  echo "$count SEG-Y files byte for byte the Linux build's"
}

echo "== the sample survey, converted by obscut-survey.exe under Wine"
bash scripts/make-sample-survey.sh "$linux_build/tools/obscut-synth" "$scratch/linux"
cp -r "$scratch/linux" "$scratch/windows"
# submit --dry-run: the Slurm scripts of every job, written by the Windows build too.
dry_run=$("$wine" "$build_dir/src/survey/obscut-survey.exe" submit "$scratch/windows/survey.toml" \
  --scheduler slurm --dry-run --max-parallel 2 2>/dev/null | tr -d '\r')
if ! grep -qx '#SBATCH --array=1-8%2' <<<"$dry_run" ||
  [[ $(grep -c "^  'L[12]/OBS0[1-4]'$" <<<"$dry_run") != 8 ]] ||
  ! grep -q ' summary .*survey.toml' <<<"$dry_run" || [[ -e "$scratch/windows/out" ]]; then
  echo "submit --dry-run under Wine did not show the scripts of 8 jobs, or wrote:" >&2
  echo "$dry_run" >&2
  exit 1
fi
echo "submit --dry-run shows the scripts of 8 jobs"
"$linux_build/src/survey/obscut-survey" run "$scratch/linux/survey.toml" -j 2 >/dev/null
"$wine" "$build_dir/src/survey/obscut-survey.exe" run "$scratch/windows/survey.toml" -j 2 \
  >/dev/null
compare_segy "$scratch/linux/out" "$scratch/windows/out"
# Redone: each finished job's folder is replaced by the new one (Windows's renames).
"$wine" "$build_dir/src/survey/obscut-survey.exe" run "$scratch/windows/survey.toml" -j 2 \
  --force >/dev/null
if compgen -G "$scratch/windows/out/*/*.partial" >/dev/null ||
  compgen -G "$scratch/windows/out/*/*.exchange" >/dev/null; then
  echo "a redone job left its old folder behind" >&2
  exit 1
fi
compare_segy "$scratch/linux/out" "$scratch/windows/out"
# Every job done by its record (exit status 0), the inputs' sizes and times read the Windows way.
"$wine" "$build_dir/src/survey/obscut-survey.exe" status "$scratch/windows/survey.toml" >/dev/null

echo "== one station by obscut-batch.exe: CR LF shot table, drive letter and backslashes"
station="$scratch/station"
"$linux_build/tools/obscut-synth" --out "$station" --files 3 --file-seconds 600 \
  --sample-rate 100 --gap 5,2 --shot-interval 60 --start "29 Feb 96 23:45:00" --seed 1 \
  >/dev/null
sed 's/$/\r/' "$station/shots.txt" >"$station/shots-crlf.txt"
mkdir "$station/linux" "$station/windows"
"$linux_build/src/batch/obscut-batch" --shot-table "$station/shots.txt" \
  --output "$station/linux/line1" "$station"/OBS*.001 >/dev/null
# Wine shows the root folder as drive Z:.
windows_path() { echo "Z:${1//\//\\}"; }
# The wildcard goes to the program as it is, which expands it as Windows programs do.
"$wine" "$build_dir/src/batch/obscut-batch.exe" \
  --shot-table "$(windows_path "$station/shots-crlf.txt")" \
  --output "$(windows_path "$station/windows/line1")" "$(windows_path "$station")\OBS*.001" \
  >/dev/null
compare_segy "$station/linux" "$station/windows"
# The logs differ only in how the paths are written.
log=.tempOutAsciiInfo.txt
if ! cmp <(sed 's|\\|/|g; s|Z:/|/|g' "$station/windows/$log") "$station/linux/$log"; then
  echo "the Windows log differs from the Linux log in more than its paths" >&2
  exit 1
fi
echo "the processing logs agree but for how paths are written"

echo "== a miniSEED file given to obscut-batch.exe: told apart by content, refused by name"
"$linux_build/tools/obscut-to-mseed" --out "$station/mseed" --seed-id XX.OBS07.00 \
  -- "$station"/OBS*.001 >/dev/null
day_file=$(find "$station/mseed" -type f | sort | head -n 1)
status=0
message=$("$wine" "$build_dir/src/batch/obscut-batch.exe" \
  --shot-table "$(windows_path "$station/shots.txt")" --segy-format standard \
  --output "$(windows_path "$station/windows/mseed")" "$(windows_path "$day_file")" 2>&1) ||
  status=$?
if ((status == 0)) || [[ $message != *"is miniSEED, but this build of obscut reads no miniSEED"* ||
  $message != *"$(basename "$day_file")"* ]]; then
  echo "obscut-batch.exe on miniSEED (exit $status) said: $message" >&2
  exit 1
fi
echo "the miniSEED file is refused by name"
