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
    diffs = [0] + [samples[i] - samples[i - 1] for i in range(1, len(samples))]
    nibbles = 0
    packed = b""
    for word in range(3, 16):
        chunk = diffs[(word - 3) * 4:(word - 2) * 4]
        if len(chunk) == 4:
            nibbles |= 1 << (2 * (15 - word))
            packed += struct.pack("4b", *chunk)
        else:
            packed += bytes(4)
    body += struct.pack(">Iii", nibbles, samples[0], samples[-1]) + packed
    assert len(body) == length
    return body


def main():
    out, records, length = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    with open(out, "wb") as f:
        for i in range(records):
            f.write(record(i, length))


if __name__ == "__main__":
    main()
