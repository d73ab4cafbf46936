#!/usr/bin/env python3
"""Opens a standard SEG-Y file with segyio's defaults and compares its samples with a list.

Usage: check_traces.py SEGY EXPECTED FORMAT
EXPECTED holds one trace a line, its samples as numbers separated by spaces (floats with
enough digits to name one single-precision float); FORMAT is the
sample format code the binary header must give (2: 4-byte integers, 5: IEEE floats). Exits 1
naming the first trace and sample that differ.
"""

import struct
import sys

try:
    import segyio
except ImportError:
    sys.exit(f"segyio cannot be imported by {sys.executable}: install Debian's python3-segyio")


def main():
    path, expected_path, fmt = sys.argv[1], sys.argv[2], int(sys.argv[3])
    with open(expected_path) as f:
        expected = [[float(v) for v in line.split()] for line in f if line.strip()]
    with segyio.open(path, ignore_geometry=True) as f:
        if int(f.format) != fmt:
            sys.exit(f"{path}: sample format {int(f.format)}, expected {fmt}")
        if f.tracecount != len(expected):
            sys.exit(f"{path}: {f.tracecount} traces, expected {len(expected)}")
        for t, want in enumerate(expected):
            got = f.trace[t]
            if len(got) != len(want):
                sys.exit(f"{path}: trace {t + 1} has {len(got)} samples, expected {len(want)}")
            for k, (a, b) in enumerate(zip(got, want)):
                if fmt == 5:
                    b = struct.unpack("f", struct.pack("f", b))[0]  # the written float
                if float(a) != b:
                    sys.exit(f"{path}: trace {t + 1} sample {k}: {a}, expected {b}")
    print(f"{path}: {len(expected)} traces as expected")


main()
