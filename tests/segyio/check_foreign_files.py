#!/usr/bin/env python3
"""Reads SEG-Y and Seismic Unix files that other programs wrote, with obscut-segy and
obscut-section, and holds what they say to segyio (Debian's python3-segyio) or to the values
kept beside a file (`.npy`, the values another toolkit decodes).

For every file that can be read: `info` gives segyio's trace and sample counts (as plain
integers), `dump` every value exactly (segyio's, the `.npy` file's, or for the sample formats
of revision 2 that segyio 1.8 does not know, the 2-byte values of the same survey in the width
and signedness of the format), the first sample at segyio's time, and obscut-section draws it
(given as "none" where the desktop programs are not built).
Every file segyio cannot open is refused, naming the file. The data folder is
tests/data/third_party (its README says where each file comes from).

Usage: check_foreign_files.py OBSCUT_SEGY OBSCUT_SECTION DATA_FOLDER
"""

import os
import re
import subprocess
import sys
import tempfile

try:
    import numpy
    import segyio
    import segyio.su
except ImportError:
    sys.exit(
        f"segyio cannot be imported by {sys.executable}: install Debian's python3-segyio "
        "(scripts/install-deps.sh does)"
    )

# (file, byte order, how its values are known)
#   "segyio": as segyio reads them;  "npy": the .npy beside it;  ("f3", code): Format3msb's
#   values in format `code`;  ("refused", words): obscut refuses it naming the file, with words.
MULTI = "segyio/multiformats/"
CASES = [
    ("segyio/delay-scalar.sgy", "big", "segyio"),
    ("segyio/f3.sgy", "big", "segyio"),
    ("segyio/f3-lsb.sgy", "little", "segyio"),
    ("segyio/interval-neg-bin-pos-trace.sgy", "big", "segyio"),
    ("segyio/multi-text.sgy", "big", "segyio"),
    ("segyio/shot-gather.sgy", "big", "segyio"),
    ("segyio/small.su", "big", "segyio"),
    ("segyio/small-lsb.su", "little", "segyio"),
    ("segyio/stanzas-known-count.sgy", "big", "segyio"),
    ("segyio/text-embed-null.sgy", "big", "segyio"),
    ("segyio/broken.sgy", "big", ("refused", "bytes of the file headers and whole traces")),
    ("segyio/trace-header-extensions.sgy", "big",
     ("refused", "additional trace headers each (bytes 3507-3510")),
    ("other-toolkit/00001034.sgy_first_trace", "little", "npy"),
    ("other-toolkit/1.sgy_first_trace", "big", "npy"),
    ("other-toolkit/example.y_first_trace", "big", "npy"),
    ("other-toolkit/ld0042_file_00018.sgy_first_trace", "big", "npy"),
    ("other-toolkit/planes.segy_first_trace", "little", "npy"),
    ("other-toolkit/1.su_first_trace", "little", "segyio"),
    ("obs-receiver-gather/Z.segy", "big", "segyio"),
    ("land-shot-gather/real_gather.sgy", "big", "segyio"),
]
for order, suffix in (("big", "msb"), ("little", "lsb")):
    for code in (1, 2, 3, 5, 8):
        CASES.append((f"{MULTI}Format{code}{suffix}.sgy", order, "segyio"))
    for code in (6, 7, 9, 10, 11, 12, 15, 16):
        CASES.append((f"{MULTI}Format{code}{suffix}.sgy", order, ("f3", code)))
    CASES.append((f"{MULTI}Format4{suffix}.sgy", order, ("refused", "format 4, which is not read")))

# The width in bits and signedness of the integer formats of revision 2.
INTEGERS = {6: None, 7: (24, True), 9: (64, True), 10: (32, False), 11: (16, False),
            12: (64, False), 15: (24, False), 16: (8, False)}


def segyio_read(path, endian):
    """Counts, interval, first time and every trace of `path` as segyio reads them."""
    opener = segyio.su.open if path.endswith(".su") or ".su_" in path else segyio.open
    with opener(path, ignore_geometry=True, endian=endian) as f:
        traces = [numpy.array(f.trace[i]) for i in range(f.tracecount)]
        return f.tracecount, len(f.samples), float(f.samples[0]), traces


def in_format(values, code):
    """Format3msb's 2-byte values as format `code` holds them."""
    if INTEGERS[code] is None:
        return [float(v) for v in values]
    bits, signed = INTEGERS[code]
    out = []
    for v in values:
        v = int(v) % (1 << bits)
        if signed and v >= 1 << (bits - 1):
            v -= 1 << bits
        out.append(v)
    return out


def run(command):
    return subprocess.run(command, capture_output=True, text=True, timeout=300)


def dumped_traces(text):
    """The values and the first time of each trace of a dump."""
    traces = []
    for line in text.splitlines():
        if re.fullmatch(r"# trace \d+ of \d+", line):
            traces.append(([], None))
        elif not line.startswith("#"):
            time, value = line.split()
            values, first = traces[-1]
            traces[-1] = (values + [value], first if first is not None else float(time))
    return traces


def same(ours, theirs):
    """Our text values against numbers, exactly: floats of the width the number has."""
    if len(ours) != len(theirs):
        return f"{len(ours)} values, not {len(theirs)}"
    for k, (a, b) in enumerate(zip(ours, theirs)):
        if isinstance(b, (int, numpy.integer)):
            ok = int(a) == int(b)
        elif isinstance(b, numpy.float32):
            ok = numpy.float32(float(a)) == b
        else:
            ok = float(a) == float(b)
        if not ok:
            return f"sample {k + 1} is {a}, not {b}"
    return None


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: check_foreign_files.py OBSCUT_SEGY OBSCUT_SECTION DATA_FOLDER")
    tool, section, data = sys.argv[1:]
    problems = []
    f3 = segyio_read(os.path.join(data, MULTI + "Format3msb.sgy"), "big")[3]
    with tempfile.TemporaryDirectory(prefix="obscut-foreign-") as folder:
        for name, endian, how in CASES:
            path = os.path.join(data, name)
            info = run([tool, "info", path])
            if isinstance(how, tuple) and how[0] == "refused":
                message = info.stderr
                if info.returncode != 1 or not message.startswith(path) or how[1] not in message:
                    problems.append(f"{name}: not refused by name with '{how[1]}' "
                                    f"(exit {info.returncode}): {message.strip()}")
                drawn = None
                if section != "none":
                    drawn = run([section, path, "--output", os.path.join(folder, "x.png")])
                if drawn and (drawn.returncode != 1 or path not in drawn.stderr):
                    problems.append(f"{name}: obscut-section does not refuse it by name "
                                    f"(exit {drawn.returncode}): {drawn.stderr.strip()}")
                continue
            if info.returncode != 0:
                problems.append(f"{name}: info failed: {info.stderr.strip()}")
                continue
            counts = {key: int(value) for key, value in
                      re.findall(r"^(Traces|Samples per trace): (\d+)$", info.stdout, re.M)}
            if how == "npy":
                wanted = list(numpy.atleast_2d(numpy.load(path + ".npy")))
                tracecount, samples, first, _ = segyio_read(path, endian)
            elif how == "segyio":
                tracecount, samples, first, wanted = segyio_read(path, endian)
            else:
                wanted = [in_format(trace, how[1]) for trace in f3]
                tracecount, samples, first = len(f3), len(f3[0]), 4.0
            if counts != {"Traces": tracecount, "Samples per trace": samples}:
                problems.append(f"{name}: info says {counts}, segyio {tracecount} traces of "
                                f"{samples} samples")
            dump = run([tool, "dump", path])
            if dump.returncode != 0:
                problems.append(f"{name}: dump failed: {dump.stderr.strip()}")
                continue
            traces = dumped_traces(dump.stdout)
            if len(traces) != len(wanted):
                problems.append(f"{name}: dump gives {len(traces)} traces, not {len(wanted)}")
                continue
            for number, ((values, time), theirs) in enumerate(zip(traces, wanted), start=1):
                differs = same(values, list(theirs))
                if differs:
                    problems.append(f"{name} trace {number}: {differs}")
                    break
                # segyio's times are milliseconds; Seismic Unix files without an interval
                # start at the delay all the same.
                if abs(time - first / 1000.0) > 1e-9:
                    problems.append(f"{name} trace {number}: first sample at {time} s, segyio "
                                    f"{first} ms")
                    break
            if section == "none":
                continue
            picture = os.path.join(folder, os.path.basename(name) + ".png")
            drawn = run([section, path, "--output", picture])
            if drawn.returncode != 0 or not os.path.getsize(picture):
                problems.append(f"{name}: obscut-section failed: {drawn.stderr.strip()}")
    for problem in problems:
        print(problem)
    print(f"{len(CASES)} files, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
