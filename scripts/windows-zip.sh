#!/usr/bin/env bash
# Packs the Windows programs of a Windows build (scripts/windows-test.sh makes one) into
# obscut-<version>-windows-x86_64.zip in the build folder, with a short text on how to run
# them.
#
#   scripts/windows-zip.sh [WINDOWS_BUILD_DIR]     (default build/windows)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build/windows}

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
name="obscut-$version-windows-x86_64"
staging="$build_dir/zip/$name"
rm -rf "$build_dir/zip" "$build_dir/$name.zip"
mkdir -p "$staging"
cp "$build_dir/src/batch/obscut-batch.exe" "$build_dir/src/survey/obscut-survey.exe" \
  "$build_dir/src/segy_tool/obscut-segy.exe" "$build_dir/tools/obscut-synth.exe" "$staging/"
# Windows line ends, so that Notepad of any age shows the text as it is.
sed 's/$/\r/' packaging/windows/README-Windows.txt >"$staging/README.txt"
# The licence travels with the programs, with Windows line ends as the text beside it.
sed 's/$/\r/' LICENSE >"$staging/LICENSE.txt"
(cd "$build_dir/zip" && zip -q -r -X "../$name.zip" "$name")
rm -rf "$build_dir/zip"
echo "$build_dir/$name.zip"
