#!/usr/bin/env python3
"""Writes miniSEED records whose blockette chains are hundreds of tiny (4-byte) blockettes of
an unknown type, up to one Steim 2 frame of twelve samples at the record's end: the kind of
file that once took the record index a parse per blockette.

    bench/tiny_blockettes.py OUT RECORDS RECORD_LENGTH

tests/data/mseed/tiny-blockettes.mseed is `OUT 2 2048`; the benchmark's 39 MB file is
`OUT 9984 4096`.
"""
import struct
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "fuzz"))
sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
from make_seeds import steim_frame  # noqa: E402


def record(index, length):
    data_at = length - 64
    seconds = index % 60
    header = b"000001" + b"D" + b" " + b"OBS01" + b"00" + b"HHZ" + b"XX"
    header += struct.pack(">HHBBBBH", 2024, 60 + index // 86400, 23, 59, seconds, 0, 0)
    samples = [5, 7, 3, -20, 100, 90, 91, 92, 40, 0, -1, -128]
    samples = [s + index for s in samples]
    header += struct.pack(">HhhBBBBiHH", len(samples), 100, 1, 0, 0, 0, 0, 0, data_at, 48)
    exponent = length.bit_length() - 1
    body = header + struct.pack(">HHBBBB", 1000, 56, 11, 1, exponent, 0)
    at = 56
    while at < data_at:
        body += struct.pack(">HH", 0, at + 4 if at + 4 < data_at else 0)
        at += 4
    body += steim_frame(True, samples)
    assert len(body) == length
    return body


def main():
    out, records, length = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    with open(out, "wb") as f:
        for i in range(records):
            f.write(record(i, length))


if __name__ == "__main__":
    main()
