#!/usr/bin/env python3
"""Makes the seed corpora of the fuzz targets from tiny obscut-synth surveys.

    make_seeds.py --synth BUILD/tools/obscut-synth --out BUILD/fuzz-seeds

writes OUT/recorder_header_fuzzer, OUT/shot_table_fuzzer, OUT/whole_run_fuzzer,
OUT/number_scanner_fuzzer, OUT/segy_reader_fuzzer (hand-made SEG-Y files of both byte
orders and every sample format, and the first 64 KB of other programs' files in
tests/data/third_party) and OUT/miniseed_fuzzer (hand-made miniSEED records), one file per seed, replacing what an earlier call wrote. The
whole-run and number-scanner seeds follow the input layouts described at the top of
whole_run_fuzzer.cpp and number_scanner_fuzzer.cpp. With --batch BUILD/src/batch/obscut-batch
it also writes OUT/segy_file_fuzzer: the native and standard SEG-Y files of the surveys, and
cut or altered copies of them, which OUT/segy_reader_fuzzer gets too.
"""

import argparse
import shutil
import struct
import subprocess
import tempfile
from pathlib import Path

# Tiny surveys: a few seconds of recording at low rates, so a seed runs in a millisecond.
SURVEYS = [
    ["--files", "2", "--file-seconds", "4", "--sample-rate", "50", "--shot-interval", "1",
     "--gap", "0"],
    ["--files", "2", "--file-seconds", "3", "--sample-rate", "40", "--shot-interval", "0.7",
     "--gap", "1", "--start", "30 Dec 95 23:59:57"],
    ["--files", "2", "--file-seconds", "3", "--sample-rate", "64", "--shot-interval", "0.5",
     "--gap", "-1", "--start", "05 Jan 96 12:34:56", "--seed", "7"],
    ["--files", "1", "--file-seconds", "2", "--sample-rate", "100", "--shot-interval", "0.4",
     "--start", "28 Feb 97 23:59:59"],
]

HEADER_SIZE = 512


def run_synth(synth, options, folder):
    subprocess.run([synth, "--out", str(folder), *options], check=True,
                   stdout=subprocess.DEVNULL)
    recorders = sorted(folder.glob("OBS*"))
    return [p.read_bytes() for p in recorders], (folder / "shots.txt").read_bytes()


def whole_run_input(recorders, table, channel=0, min_eighths=0, length_128ths=127,
                    numbers=(1, 2), standard=False):
    """Settings, one or two recorder files and a shot table in the whole-run layout."""
    flags = (1 if len(recorders) > 1 else 0) | (numbers[0] & 7) << 1 | (numbers[1] & 7) << 4
    flags |= 0x80 if standard else 0
    data = bytes([channel, min_eighths & 0xFF, length_128ths & 0xFF, flags])
    for recorder in recorders[:2]:
        data += struct.pack("<H", len(recorder)) + recorder
    return data + table


def with_start_time(recorder, text):
    return recorder[:192] + text.encode("latin-1") + recorder[192 + len(text):]


def with_field(recorder, offset, fmt, value):
    return recorder[:offset] + struct.pack(fmt, value) + recorder[offset + struct.calcsize(fmt):]


def edge_recorders(recorder):
    """Hand-made variations of a good recorder file, named by what they change."""
    return {
        "month-in-small-letters": with_start_time(recorder, "29 feb 96"),
        "negative-day": with_start_time(recorder, "-5 Jan 96"),
        "one-digit-hour": with_start_time(recorder, "05 Jan 96 7:30:00 "),
        "letters-for-hour": with_start_time(recorder, "05 Jan 96 xx:30:00"),
        "nul-in-start-time": with_start_time(recorder, "0\0 J\0n 9\0 1\0:0\0:0\0"),
        "rate-zero": with_field(recorder, 32, "<f", 0.0),
        "rate-negative": with_field(recorder, 32, "<f", -50.0),
        "rate-nan": with_field(recorder, 32, "<f", float("nan")),
        "rate-infinite": with_field(recorder, 32, "<f", float("inf")),
        "rate-tiny": with_field(recorder, 32, "<f", 1e-30),
        "four-bytes-per-sample": with_field(recorder, 10, "<h", 4),
        "zero-bytes-per-sample": with_field(recorder, 10, "<h", 0),
        "negative-bytes-per-sample": with_field(recorder, 10, "<h", -2),
        "header-only": recorder[:HEADER_SIZE],
        "short-header": recorder[:HEADER_SIZE - 1],
        "partial-last-frame": recorder[:HEADER_SIZE + 8 * 3 + 5],
    }


SHOT_TABLE_EDGES = {
    "six-lines": b"t\n1 2\n1 2 3 4\n5\n6\n7\n",
    "seven-lines": b"t\n1 2\n1 2 3 4\n5\n6\n7\n8\n",
    "word-as-shot": b"t\n\n\n\n\n\n\nshot 1 2 3\n",
    "few-values-and-blank-lines": b"t\n\n\n\n\n\n\n1207 187 14\n   \n\n40000 1 2 3 4.5\n",
    "long-line": b"t\n" + b"1" * 450 + b"\n\n\n\n\n\n" + b"7 " * 250 + b"\n",
    "odd-numbers": (b"t\n0x1p3 -inf\n99999999999 -9 +7 0\nnan(abc)\n2147483648\n-\n\n"
                    b"1 2 3 4 1e 1.5e+ 0x infinity nan(\n"
                    b"1 2 3 4 1e-50 1e50 0x1.8p1 .5 -.\n"),
    "carriage-returns-and-nul": b"t\r\n1 2\r\n\r\n\r\n\r\n\r\n\r\n1 60 0 0 1\0 2\r\n",
}


# Texts for the number scanner, each after the byte that makes the directives "%d" (bit 0)
# or "%f" (bit 1): a shot line's four integers and then floats, or floats only.
SHOT_LINE_DIRECTIVES = 0xF0
NUMBER_EDGES = [
    (0xFF, b"1e 1.5e+ -3.25e- 2E5 .5 5. -.5e-3"),
    (0xFF, b"3.4028235e38 3.4028236e38 1e39 1e-45 7e-46 1.4e-45 1e-400 -0"),
    (0xFF, b"0." + b"0" * 60 + b"1 " + b"9" * 60 + b".5"),
    (0x00, b"9223372036854775807 9223372036854775808 -9223372036854775809 +0 -x"),
    (0x55, b"12 12.5 -7 +.25 99999999999999999999 1e3 4 4"),
    (0xF0, b"\t 40000 60\v23 -59 59.999 1\0 2 3"),
]


def segy_file(big_endian, sample_format, samples, traces, interval_us=10000):
    """A SEG-Y file of a few short traces: obscut's native dialect (little-endian) or a
    standard one (big-endian) in the given sample format."""
    order = ">" if big_endian else "<"
    size = {1: 4, 2: 4, 3: 2, 5: 4, 8: 1}.get(sample_format, 2)
    binary = bytearray(400)
    struct.pack_into(order + "H", binary, 16, interval_us)
    struct.pack_into(order + "H", binary, 20, samples)
    struct.pack_into(order + "H", binary, 24, sample_format)
    data = bytearray(b"C 1 seed".ljust(3200, b" ")) + binary
    for number in range(traces):
        header = bytearray(240)
        struct.pack_into(order + "i", header, 8, 100 + number)
        struct.pack_into(order + "i", header, 36, -2500 + 1000 * number)
        struct.pack_into(order + "i", header, 60, 1234)
        struct.pack_into(order + "H", header, 114, samples)
        struct.pack_into(order + "H", header, 116, interval_us)
        struct.pack_into(order + "f", header, 180, float(interval_us))
        data += header + bytes((7 * k + number) & 0xFF for k in range(samples * size))
    return bytes(data)


SEGY_SEEDS = {
    "native": segy_file(False, 3, 8, 3),
    "native-one-sample": segy_file(False, 3, 1, 1),
    "native-float-format": segy_file(False, 5, 4, 1),
    "standard-int16": segy_file(True, 3, 8, 3),
    "standard-ibm": segy_file(True, 1, 6, 2),
    "standard-int32": segy_file(True, 2, 6, 2),
    "standard-ieee": segy_file(True, 5, 6, 2),
    "standard-int8": segy_file(True, 8, 9, 2),
    "standard-fixed-point": segy_file(True, 4, 6, 1),
    "standard-no-traces": segy_file(True, 3, 8, 0),
    "standard-cut-short": segy_file(True, 3, 8, 2)[:-3],
    "text-header-only": segy_file(True, 3, 8, 0)[:3200],
}


def segy_files(batch, folder):
    """The channel 2 files of a short window in both dialects, by name."""
    files = {}
    recorders = sorted(str(p) for p in folder.glob("OBS*"))
    for dialect in ("native", "standard"):
        output = folder / dialect
        subprocess.run([batch, "--shot-table", str(folder / "shots.txt"), "--output",
                        str(output), "--min-time", "-0.1", "--max-time", "0.4", "--channel", "2",
                        "--segy-format", dialect, *recorders],
                       check=True, stdout=subprocess.DEVNULL)
        files[dialect] = (folder / f"{dialect}ch2.sgy").read_bytes()
    return files


def segy_edges(native):
    """Cut and altered copies of a native file, named by what they change."""
    swapped_format = native[:3224] + native[3225:3226] + native[3224:3225] + native[3226:]
    return {
        "segy-trace-count-patch-only": bytes(3212) + native[3212:3214],
        "segy-headers-only": native[:3600],
        "segy-part-of-a-trace": native[:-1],
        "segy-format-swapped": swapped_format,
        "segy-no-samples": native[:3220] + bytes(2) + native[3222:3600] + native[3600:3840],
    }


# Clock synchronisation files: both column orders, one and several synchronisations, and the
# ways a file can be wrong.
CLOCK_SYNC_EDGES = {
    "deployment-recovery": b"# OBS07\nreference instrument\n2023-07-14T06:00:00.000Z  "
                           b"2023-07-14T06:00:00.2450Z\n2023-07-29T18:30:00Z 2023-07-29T18:30:01.123Z\n",
    "instrument-first": b"Instrument Reference\r\n\r\n1996-01-05T00:00:00.5Z\t1996-01-05T00:00:00Z\r\n",
    "three": b"reference instrument\n2000-02-28T00:00:00Z 2000-02-28T00:00:00Z\n"
             b"2000-02-29T12:00:00.000001Z 2000-02-29T12:00:00.05Z\n"
             b"2000-03-01T00:00:00Z 2000-03-01T00:00:00.01Z\n",
    "no-column-line": b"2023-07-14T06:00:00Z 2023-07-14T06:00:00Z\n",
    "swapped-day": b"instrument reference\n2023-07-14T06:00:00Z 2023-07-14T06:00:00Z\n"
                   b"2023-07-29T06:00:00Z 2023-07-30T06:00:00Z\n",
    "not-increasing": b"reference instrument\n1969-12-31T23:59:59.999999Z 1970-01-01T00:00:00Z\n"
                      b"1969-12-31T23:59:59.999999Z 1970-01-01T00:00:00Z\n",
    "bad-times": b"reference instrument\n9999-12-31T23:59:59.9999999Z 0000-01-01T00:00:00Z\n",
    "nul": b"reference instrument\n2023-07-14T06:00:00\0Z 2023-07-14T06:00:00Z\n",
}


# Survey files over the survey_file_fuzzer's own inputs (raw/A, raw/B, shots/A.txt, B.txt).
SURVEY_FILE_SEEDS = {
    "two-stations": b"""[survey]
output = "out"
min_time = -1.5
max_time = 20
channel = 0
segy_format = "standard"

[[station]]
name = "A"
recorder_files = "raw/A/*.001"

[[station]]
name = "B"
recorder_files = "raw/B/*.001"
clock_syncs = "shots/B.txt"

[[line]]
name = "P1"
shot_table = "shots/{station}.txt"
stations = ["A", "B"]
""",
    "dotted-and-inline": b"""survey.output = 'out'
survey = { max_time = 3 }
[[station]]
name = "A"
recorder_files = "raw/*/*.001"
[[line]]
name = "L"
shot_table = "shots/A.txt"
""",
}


def steim_frame(big_endian, samples):
    """One Steim frame (Steim 1 and 2 alike) of up to 52 samples: four 8-bit differences a
    word, the first and last sample in words 1 and 2."""
    e = ">" if big_endian else "<"
    # The 8-bit differences stay in their order whatever the byte order of the words.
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
    return struct.pack(e + "Iii", nibbles, samples[0], samples[-1]) + packed


def miniseed_record(big_endian, encoding, samples, start_second=0, reclen_exponent=8,
                    quality=b"D", station=b"OBS01", microseconds=None):
    """One miniSEED 2 data record of 2**reclen_exponent bytes: the fixed header, blockette
    1000 (and 1001 when microseconds is given), the samples from byte 64. Steim 1 and 2 use
    one frame of four 8-bit differences a word, which both codes share."""
    e = ">" if big_endian else "<"
    length = 1 << reclen_exponent
    header = b"000001" + quality + b" " + station.ljust(5) + b"00" + b"HHZ" + b"XX"
    header += struct.pack(e + "HHBBBBH", 2024, 60, 23, 59, start_second, 0, 1234)
    header += struct.pack(e + "HhhBBBBiHH", len(samples), 100, 1, 0, 0, 0,
                          2 if microseconds is not None else 1, 0, 64, 48)
    blockettes = struct.pack(e + "HHBBBB", 1000, 56 if microseconds is not None else 0,
                             encoding, 1 if big_endian else 0, reclen_exponent, 0)
    if microseconds is not None:
        blockettes += struct.pack(e + "HHBbBB", 1001, 0, 0, microseconds, 0, 1)
    body = header + blockettes
    body += bytes(64 - len(body))
    if encoding in (10, 11):
        data = steim_frame(big_endian, samples)
    else:
        code = {1: "h", 3: "i", 4: "f", 5: "d"}[encoding]
        data = struct.pack(e + code * len(samples), *samples)
    return (body + data + bytes(length)).ljust(length, b"\0")[:length]


def miniseed_seeds():
    """Small miniSEED files: every decoded encoding in both byte orders, a second record that
    continues, gaps, overlaps, another channel's quality."""
    walk = [5, 7, 3, -20, 100, 90, 91, 92, 40, 0, -1, -128, -100, -90, -91, -95]
    seeds = {}
    for big_endian in (True, False):
        order = "be" if big_endian else "le"
        for encoding in (1, 3, 4, 5, 10, 11):
            first = miniseed_record(big_endian, encoding, walk)
            later = miniseed_record(big_endian, encoding, walk[:12], start_second=1,
                                    microseconds=-7)
            seeds[f"miniseed-{encoding}-{order}"] = first + later
    seeds["miniseed-overlap-quality"] = (
        miniseed_record(True, 11, walk) +
        miniseed_record(True, 11, walk[:8], quality=b"Q", microseconds=50) +
        miniseed_record(True, 3, walk, station=b"OBS02", reclen_exponent=7))
    # Records of hundreds of tiny blockettes, which once took the index a parse per blockette.
    seeds["miniseed-tiny-blockettes"] = (
        Path(__file__).resolve().parent.parent / "tests/data/mseed/tiny-blockettes.mseed").read_bytes()
    return seeds


# Picks files as obscut-view writes them and as other programs and editors leave them.
PICKS_CSV_SEEDS = {
    "viewer": b"shot,offset_km,time_s,uncertainty_s,phase\n7,-10.000,2.250,0.050,1\n"
              b"9,10.000,1.500,0.100,2\n",
    "stamped": b"# made on conversion of line1\nshot,offset_km,time_s,uncertainty_s,phase\n"
               b"7,-10,2.25,0.05,1\n",
    "columns-by-name": b"\xef\xbb\xbfphase,quality,shot,time_s,offset_km,uncertainty_s\r\n"
                       b"1,good,7,2.25,-10,0.05\r\n",
    "bad-lines": b"shot,offset_km,time_s,uncertainty_s,phase\n8,0,oops,0.05,1\n"
                 b"9,10,1.5,-0.05,1\n9,10,1.5,0.05,4294967297\n",
}

# tx.in files: two blocks of one station, wide codes, negative uncertainties.
TX_IN_SEEDS = {
    "two-blocks": b"    80.000    -1.000     0.000         0\n"
                  b"    77.000     2.500     0.050         1\n"
                  b"    80.000     1.000     0.000         0\n"
                  b"    85.500     2.750     0.075         2\n"
                  b"     0.000     0.000     0.000        -1\n",
    "refused-picks": b"80 -1 0 0\r\n77 2.5 -0.05 1\r\n67.655 4.321 0.0504294967297\r\n"
                     b"0 0 0 -1\r\n",
}

# Survey files nested as deep as a hostile file makes it.
SURVEY_NESTING_SEEDS = {
    "nested-arrays": b"a = " + b"[" * 300 + b"]" * 300 + b"\n",
    "nested-tables": b"a = " + b"{b = " * 300 + b"1" + b"}" * 300 + b"\n",
    "dotted-keys": b"[" + b".".join([b"k"] * 500) + b"]\n",
}


# Other programs' SEG-Y and Seismic Unix files (tests/data/third_party), each cut to its
# first 64 KB (whole, but for the two gathers) so a seed stays small: every byte order,
# sample format, text header kind and Seismic Unix file the reader takes, and the ones it
# refuses.
THIRD_PARTY = Path(__file__).resolve().parent.parent / "tests" / "data" / "third_party"


def third_party_segy():
    seeds = {}
    for path in sorted(THIRD_PARTY.rglob("*")):
        if not path.is_file() or path.suffix in (".md", ".txt", ".npy") or "LICENSE" in path.name:
            continue
        name = "third-party-" + "-".join(path.relative_to(THIRD_PARTY).parts)
        seeds[name] = path.read_bytes()[:65536]
    return seeds


def write(folder, name, data):
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--synth", required=True, help="the obscut-synth program")
    parser.add_argument("--out", required=True, type=Path, help="folder for the corpora")
    parser.add_argument("--batch", help="the obscut-batch program, for the SEG-Y seeds")
    args = parser.parse_args()

    headers = args.out / "recorder_header_fuzzer"
    tables = args.out / "shot_table_fuzzer"
    runs = args.out / "whole_run_fuzzer"
    numbers = args.out / "number_scanner_fuzzer"
    segy = args.out / "segy_file_fuzzer"
    reader = args.out / "segy_reader_fuzzer"
    syncs = args.out / "clock_syncs_fuzzer"
    picks = args.out / "picks_csv_fuzzer"
    tx_in = args.out / "tx_in_fuzzer"
    surveys = args.out / "survey_file_fuzzer"
    miniseed = args.out / "miniseed_fuzzer"
    for folder in (headers, tables, runs, numbers, segy, reader, syncs, picks, tx_in, surveys,
                   miniseed):
        shutil.rmtree(folder, ignore_errors=True)

    with tempfile.TemporaryDirectory() as scratch:
        for index, options in enumerate(SURVEYS):
            recorders, table = run_synth(args.synth, options, Path(scratch) / str(index))
            for number, recorder in enumerate(recorders):
                write(headers, f"synth{index}-file{number}", recorder[:HEADER_SIZE + 64])
            write(tables, f"synth{index}", table)
            for line_number, line in enumerate(table.splitlines()[7:10]):
                write(numbers, f"synth{index}-shot{line_number}",
                      bytes([SHOT_LINE_DIRECTIVES]) + line)
            write(runs, f"synth{index}-all-channels", whole_run_input(recorders, table))
            write(runs, f"synth{index}-channel-2-early-window",
                  whole_run_input(recorders, table, channel=2, min_eighths=-4,
                                  length_128ths=64))
            write(runs, f"synth{index}-files-reversed",
                  whole_run_input(recorders, table, channel=3, numbers=(5, 1)))
            write(runs, f"synth{index}-standard",
                  whole_run_input(recorders, table, min_eighths=-2, standard=True))
            if args.batch:
                files = segy_files(args.batch, Path(scratch) / str(index))
                for dialect, data in files.items():
                    write(segy, f"synth{index}-{dialect}", data)
                    write(reader, f"synth{index}-{dialect}", data)
                if index == 0:
                    for name, data in segy_edges(files["native"]).items():
                        write(segy, name, data)
                        write(reader, name, data)
            if index == 0:
                for name, edge in edge_recorders(recorders[0]).items():
                    write(headers, name, edge[:HEADER_SIZE + 64])
                    write(runs, name, whole_run_input([edge, *recorders[1:]], table, channel=1))
                write(runs, "window-upside-down",
                      whole_run_input(recorders, table, min_eighths=8, length_128ths=-100))
                write(runs, "equal-file-numbers",
                      whole_run_input(recorders, table, numbers=(3, 3)))
    for name, table in SHOT_TABLE_EDGES.items():
        write(tables, name, table)
    for name, data in SEGY_SEEDS.items():
        write(reader, name, data)
    for name, data in third_party_segy().items():
        write(reader, name, data)
    for number, (directives, text) in enumerate(NUMBER_EDGES):
        write(numbers, f"edge{number}", bytes([directives]) + text)
    for name, text in CLOCK_SYNC_EDGES.items():
        write(syncs, name, text)
    for name, text in SURVEY_FILE_SEEDS.items():
        write(surveys, name, text)
    for name, data in miniseed_seeds().items():
        write(miniseed, name, data)
    for name, text in PICKS_CSV_SEEDS.items():
        write(picks, name, text)
    for name, text in TX_IN_SEEDS.items():
        write(tx_in, name, text)
    for name, text in SURVEY_NESTING_SEEDS.items():
        write(surveys, name, text)


if __name__ == "__main__":
    main()
