#!/usr/bin/env python3
"""Reads, with segyio, the shot numbers that obscut-batch writes for shots beyond 16 bits.

A shot table with shots 40000, -40000 and 1207 is converted into native and standard files.
segyio must read the field record (trace header bytes 9-12) of the standard file whole
(40000, -40000, 1207), and of the native file as its low 16 bits sign-extended (-25536,
25536, 1207), as the native format has always kept it; `--check` warns about both wide
numbers with their lines.

Usage: check_wide_shots.py OBSCUT_BATCH
"""

import os
import subprocess
import sys
import tempfile

import recorder_bytes

try:
    import segyio
except ImportError:
    sys.exit(
        f"segyio cannot be imported by {sys.executable}: install Debian's python3-segyio "
        "(scripts/install-deps.sh does)"
    )

SHOT_TABLE = (
    "wide shots\n45.1234 -20.25\n1 2 3 4\n0.004\n5\n6\nshot day hour min sec y x range depth\n"
    "40000 5 12 0 0.5 45.5 -20.25 -1.5 1234.5\n"
    "-40000 5 12 0 1.0 45.5 -20.25 -0.5 1234.5\n"
    "1207 5 12 0 1.5 45.5 -20.25 0.5 1234.5\n"
)
WANTED = {"standard": [40000, -40000, 1207], "native": [-25536, 25536, 1207]}
WARNING = (
    "  warning: shot numbers beyond the 16 bits (-32768 to 32767) of the native header and "
    "the log, which keep their low 16 bits (standard files keep them whole): 40000 on line 8 "
    "(written as -25536), -40000 on line 9 (written as 25536)\n"
)


def main():
    batch = sys.argv[1]
    problems = []
    with tempfile.TemporaryDirectory() as folder:
        recorder = os.path.join(folder, "OBS00001.001")
        with open(recorder, "wb") as f:
            f.write(recorder_bytes.recorder_file(
                "05 Jan 96 12:00:00", "wide shots", 100.0, 400,
                lambda frame, channel: 30000 + frame + channel))
        with open(os.path.join(folder, "shots.txt"), "w") as f:
            f.write(SHOT_TABLE)
        for dialect, wanted in WANTED.items():
            command = [batch, "--shot-table", os.path.join(folder, "shots.txt"), "--output",
                       os.path.join(folder, dialect), "--max-time=1", "--channel=1",
                       f"--segy-format={dialect}", recorder]
            check = subprocess.run(command + ["--check"], capture_output=True, text=True)
            if WARNING not in check.stdout:
                problems.append(f"--check ({dialect}) does not warn: {check.stdout!r}")
            result = subprocess.run(command, capture_output=True, text=True)
            if result.returncode != 0:
                problems.append(f"{dialect} run: exit {result.returncode}, {result.stderr!r}")
                continue
            path = os.path.join(folder, f"{dialect}ch1.sgy")
            options = {"endian": "little"} if dialect == "native" else {}
            with segyio.open(path, ignore_geometry=True, **options) as f:
                got = [f.header[i][segyio.TraceField.FieldRecord] for i in range(f.tracecount)]
            if got != wanted:
                problems.append(f"{dialect} field records are {got}, expected {wanted}")
    for problem in problems:
        print(problem, file=sys.stderr)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
