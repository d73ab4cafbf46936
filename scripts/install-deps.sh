#!/usr/bin/env bash
# Installs the Debian packages that building and testing obscut need, only those missing.
set -euo pipefail

# locales: the C library's locale sources, from which a test makes a decimal-comma locale.
packages=(cmake ninja-build g++ libgtest-dev clang-format python3 locales)
# python3-segyio: an independent SEG-Y reader that a test checks our output files with.
packages+=(python3-segyio)
# qt6-base-dev: Qt 6 Widgets for the desktop program, QtTest and the offscreen platform its
# tests run on. fonts-dejavu-core is the sans-serif font the dialogs are laid out with, and
# fonts-dejavu-extra its condensed cut, in which the dialog texts fit at 8 points.
packages+=(qt6-base-dev fonts-dejavu-core fonts-dejavu-extra)
# libtomlplusplus-dev: the TOML reader of obscut-survey's survey files (with line and column
# for every fault). nlohmann-json3-dev: the job records (job.json) a survey run leaves.
packages+=(libtomlplusplus-dev nlohmann-json3-dev)
# libcli11-dev: CLI11, header-only, with which every command reads its options and
# subcommands (src/cli); nothing of it is needed at run time.
packages+=(libcli11-dev)
# libmseed-dev: libmseed 2, the reference library of the miniSEED format, which decodes the
# records of miniSEED recordings (src/mseed). sac2mseed: Debian's converter from SAC to
# miniSEED, the outside writer of the files the miniSEED tests read.
packages+=(libmseed-dev sac2mseed)
# parallel: GNU parallel, which a test spreads a survey's jobs with, as docs/clusters.md shows.
packages+=(parallel)
# slurm-wlm (slurmctld, slurmd, the client commands) and munge: a real one-node Slurm that a
# test starts on this machine, to run a survey through `obscut-survey submit` as a cluster does.
packages+=(slurm-wlm slurmctld slurmd slurm-client munge)
# clang with its runtime libraries (libFuzzer and the sanitizers) for the fuzz targets in fuzz/.
packages+=(clang libclang-rt-14-dev)
# xvfb and xauth (for xvfb-run): a real X server without a screen, on which a test sees the
# desktop program's windows as a user would; openbox: the window manager that places them;
# x11-utils (xwininfo, xprop) to wait for a window, imagemagick (import) to grab it from the
# screen.
packages+=(xvfb xauth openbox x11-utils imagemagick)
# help2man: the manual page of each command, made from its --help and --version for the
# Debian package. dpkg-dev (dpkg-shlibdeps) and file: CPack's Debian package works out the
# package's dependencies from the libraries the programs link.
packages+=(help2man dpkg-dev file)
# ccache: keeps compiled objects, so that scripts/test.sh's five builds of one tree (release,
# sanitizers, Windows, the one-definition check, the fuzz targets) compile each file once per change.
packages+=(ccache)
# lintian: Debian's own checker of packages; scripts/package-test.sh fails on any error it
# reports on the package (a missing copyright file, a bad control field, a wrong permission).
packages+=(lintian)
# g++-mingw-w64-x86-64-posix: the cross compiler of the Windows programs (the POSIX thread
# model, for std::thread); googletest: GoogleTest's sources, built for the Windows tests;
# wine64: runs the Windows tests and programs here; zip: packs the Windows programs.
packages+=(g++-mingw-w64-x86-64-posix googletest wine64 zip)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if ((${#missing[@]})); then
  echo "Installing ${missing[*]}"
  sudo=""
  if [[ $(id -u) -ne 0 ]]; then
    sudo=sudo
  fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
