#!/usr/bin/env bash
# Builds obscut and runs every test: the style check and the guide's links, then the suite as a release build and
# again under AddressSanitizer and UndefinedBehaviorSanitizer (warnings are errors in both),
# the Debian package installed and tried, the Windows build under Wine, the one-definition
# check over every library, then a short run of every fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/check-format.sh

# ccache keeps compiled objects between runs and between checkouts (paths taken relative to
# the checkout), so a second run rebuilds only what changed. Every build below is configured
# afresh in an empty folder, where CMake takes the launcher from these variables.
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$PWD"
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
fi
# Every relative link of the README and the guide (docs/) points at a file and a heading.
python3 scripts/check-links.py

for variant in release sanitize; do
  build_dir="build/$variant"
  if [[ $variant == sanitize ]]; then
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DOBSCUT_SANITIZE=ON \
      -DOBSCUT_WERROR=ON
  else
    # Release: the build type users and packagers pick.
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOBSCUT_WERROR=ON
  fi
  cmake --build "$build_dir" -j2
  echo "== tests ($variant build)"
  repeat=()
  if [[ $variant == sanitize ]]; then
    # Under the sanitizers every program runs several times slower, and the tests on a real X
    # server wait on Xvfb and a window manager besides; a test that fails there is run once
    # more and counts as failed only if it fails again. The release build runs every test once.
    repeat=(--repeat until-pass:2)
  fi
  ctest --test-dir "$build_dir" -j2 --output-on-failure --no-tests=error "${repeat[@]}"
done

# The Debian package built from the release build, installed, tried and removed.
bash scripts/package-test.sh build/release

# The Windows programs and the core's tests, built with MinGW-w64 and run under Wine, their
# SEG-Y files against the release build's; then their zip.
bash scripts/windows-test.sh build/release
bash scripts/windows-zip.sh build/windows

# Two libraries that define a type of one name differently fail this link.
bash scripts/odr-check.sh build/odr

# Every fuzz target for 15 seconds over its seeds and the inputs of fuzz/regressions.
echo "== fuzz targets (smoke run)"
OBSCUT_WERROR=ON bash fuzz/run.sh 15 build/fuzz
