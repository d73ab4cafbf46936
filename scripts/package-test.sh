#!/usr/bin/env bash
# Builds the Debian package from a release build, checks it with lintian (no error allowed;
# its warnings are shown), installs it as a user does (apt-get install ./obscut_*.deb), checks
# that dpkg lists the copyright file and the user guide, asks each installed command for its
# --version and its manual page for the guide, converts
# the sample survey with the installed obscut-survey and compares its SEG-Y files with the
# build's own, then removes the package again.
#
#   scripts/package-test.sh [BUILD_DIR]     (default build/release, already built)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build/release}
sudo=""
if [[ $(id -u) -ne 0 ]]; then
  sudo=sudo
fi

echo "== Debian package"
rm -f "$build_dir"/obscut_*.deb
(cd "$build_dir" && cpack -G DEB >/dev/null)
packages=("$build_dir"/obscut_*.deb)
if ((${#packages[@]} != 1)); then
  echo "expected one obscut_*.deb in $build_dir, found: ${packages[*]}" >&2
  exit 1
fi
echo "${packages[0]}: $(dpkg-deb --field "${packages[0]}" Version Depends | tr '\n' ' ')"

commands=(obscut-batch obscut-segy obscut-survey obscut-synth)
if grep -q '^OBSCUT_BUILD_DESKTOP:BOOL=ON' "$build_dir/CMakeCache.txt"; then
  commands+=(obscut obscut-section obscut-view)
fi
contents=$(dpkg-deb --contents "${packages[0]}")
for command in "${commands[@]}"; do
  for file in "./usr/bin/$command" "./usr/share/man/man1/$command.1.gz"; do
    if ! grep -q " $file\$" <<<"$contents"; then
      echo "the package lacks $file" >&2
      exit 1
    fi
  done
done

# Debian's checker: an error fails the test; warnings and notes are shown.
echo "== lintian"
lintian_options=(--tag-display-limit 0 --display-level ">=warning")
if [[ $(id -u) -eq 0 ]]; then
  lintian_options+=(--allow-root)  # the CI runs as root in a throwaway machine
fi
if ! lintian "${lintian_options[@]}" "${packages[0]}"; then
  echo "lintian reports errors on ${packages[0]}" >&2
  exit 1
fi

(cd "$build_dir" && $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
  ./obscut_*.deb >/dev/null)
scratch=$(mktemp -d)
cleanup() {
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq obscut >/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

# The licences and the user guide, where Debian's tools and readers look for them.
installed_files=$(dpkg -L obscut)
for file in /usr/share/doc/obscut/copyright /usr/share/doc/obscut/README.md \
  /usr/share/doc/obscut/docs/README.md /usr/share/doc/obscut/docs/troubleshooting.md \
  /usr/share/doc/obscut/docs/surveys.md /usr/share/doc/obscut/docs/obscut-view.png; do
  if ! grep -qx "$file" <<<"$installed_files"; then
    echo "dpkg -L obscut does not list $file" >&2
    exit 1
  fi
done
# Every page of the guide the manual pages name is installed.
for command in "${commands[@]}"; do
  zcat "/usr/share/man/man1/$command.1.gz" | grep -o '/usr/share/doc/obscut/docs/[a-z-]*\.md' |
    sort -u | while read -r page; do
    if [[ ! -f $page ]]; then
      echo "man $command names $page, which is not installed" >&2
      exit 1
    fi
  done
done
echo "dpkg -L obscut: the copyright file, the guide; every manual page names its guide page"

# Each command installed on the path, answering as the build's own does (the Qt programs
# without a screen).
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
for command in "${commands[@]}"; do
  installed=$("/usr/bin/$command" --version)
  built=$("$(find "$build_dir" -name "$command" -type f -perm -u+x \
    -not -path '*/CMakeFiles/*' | head -n 1)" --version)
  if [[ $installed != "$built" ]]; then
    echo "/usr/bin/$command --version says '$installed', the build's '$built'" >&2
    exit 1
  fi
  echo "$installed"
done

# The sample survey, converted with the installed programs and with the build's.
bash scripts/make-sample-survey.sh /usr/bin/obscut-synth "$scratch/installed"
bash scripts/make-sample-survey.sh "$build_dir/tools/obscut-synth" "$scratch/built"
# The progress and the summary go to a file, shown when the run fails.
for run in "/usr/bin/obscut-survey installed" "$build_dir/src/survey/obscut-survey built"; do
  read -r program folder <<<"$run"
  if ! "$program" run "$scratch/$folder/survey.toml" -j 2 >"$scratch/$folder.log" 2>&1; then
    cat "$scratch/$folder.log" >&2
    exit 1
  fi
done
compared=0
while IFS= read -r -d '' file; do
  relative=${file#"$scratch/built/"}
  cmp "$file" "$scratch/installed/$relative"
  compared=$((compared + 1))
done < <(find "$scratch/built/out" -name '*.sgy' -print0)
if ((compared == 0)); then
  echo "the sample survey gave no SEG-Y file" >&2
  exit 1
fi
echo "installed obscut-survey: $compared SEG-Y files, byte for byte the build's"
