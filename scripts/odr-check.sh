#!/usr/bin/env bash
# Fails when two of the project's libraries define a class (or another type) of the same name
# differently: every static library is linked whole into one program with GCC's link-time
# optimisation and -Wodr -Werror=odr (cmake/OdrCheck.cmake). Unoptimised, since only the link's
# comparison of the types matters. Usage: scripts/odr-check.sh [build folder, default build/odr]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${1:-build/odr}"

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0 \
  -DOBSCUT_ODR_CHECK=ON -DOBSCUT_BUILD_TESTS=OFF "${launcher[@]}" >/dev/null
echo "== one-definition check (every library in one LTO link)"
cmake --build "$build_dir" -j2 --target obscut_odr_link
echo "no two libraries define a type differently"
