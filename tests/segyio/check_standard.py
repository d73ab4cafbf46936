#!/usr/bin/env python3
"""Reads the standard SEG-Y files of obscut-batch --segy-format standard with segyio, opened
with its default settings (no endian argument), and checks them against the native files of
the same run.

Builds a small survey in a temporary folder, written here byte by byte: two recorder files
with a one-second gap between them and a recorder count of exactly 0 in the data, and a shot
table whose windows start before the first file, run over the gap and run past the last file.
Then, for all four channels:

- segyio reads the trace count, the sample count and interval, the revision and the header
  fields a standard file adds (sequence from 1, coordinate scalar, delay, year, time basis);
- the positions with their scalar applied are the shot table's to 0.1 m (the source the shot,
  the receiver the station), the offsets its ranges to 1 m, and the water depths its depths
  to 0.1 m, where single precision would have lost them;
- exact placement (--placement exact, and any clock-corrected run) bridges the 1 s gap with
  exactly 100 zeros where native placement counts 101;
- every sample is the native file's recorder count minus 32768 where there are data, and 0
  where the native file has zero fill; the recorded count 0 becomes -32768, not 0;
- the text header decodes with Python's cp037 codec into 40 cards "C 1 " to "C40 ", the last
  "C40 END TEXTUAL HEADER";
- a window too long for a standard file stops the run before anything is written, with the
  message that says what to do, and --check reports the same;
- with OBSCUT_SEGY: `obscut-segy standardise` turns each native file into the bytes of the
  standard run, and `info` describes both.

Usage: check_standard.py OBSCUT_BATCH [OBSCUT_SEGY]
"""

import os
import re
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

SAMPLE_RATE = 100.0
FRAMES = 300  # 3 s per recorder file
MIN_TIME = -0.5
MAX_TIME = 1.5
SAMPLES_PER_TRACE = 200
INTERVAL_US = 10000
YEAR = 1996

# Name, start time and first sample of channel 1; the second file starts after a 1 s gap.
RECORDINGS = [
    ("OBS00001.001", "05 Jan 96 12:00:00", 30000),
    ("OBS00002.001", "05 Jan 96 12:00:04", 50000),
]
# A recorded count of exactly 0: file 1, frame 200, channel 1, which is sample 150 of shot 102
# and in no other window.
ZERO_AT = (0, 200, 0)
ZERO_SAMPLE = 150


def recorder_sample(file_index, frame, channel):
    if (file_index, frame, channel) == ZERO_AT:
        return 0
    return (RECORDINGS[file_index][2] + 7 * frame + 1000 * channel) % 65536 or 1


def recorder_file(file_index):
    return recorder_bytes.recorder_file(
        RECORDINGS[file_index][1], "standard check", SAMPLE_RATE, FRAMES,
        lambda frame, channel: recorder_sample(file_index, frame, channel))


# Positions in km to 0.1 m and ranges to the metre, as a ship's navigation gives them; in
# single precision 4937.1251 is 4937.125, 578.1230 is 578.12299, 59.952 is 59.951999.
SHOT_LINES = [
    # shot, second, Y, X, range, water depth
    (101, "0.2", "4937.1251", "578.1230", "-59.952", "1234.5"),  # starts 0.3 s before the first file
    (102, "1.0", "4937.0003", "-578.1237", "-0.5", "3120.3"),  # inside the first file, over the count 0
    (103, "2.8", "10000.0001", "0.7", "4.35", "5999.9"),  # 70 samples, a 1 s gap, 30 samples
    (104, "6.3", "-2.0004", "612.4301", "123.457", "0.1"),  # 120 samples, then past the last file
]
STATION = ("45.1234", "-20.25")  # Y, X
STATION_DEPTH = "3000.4"
SHOT_TABLE = (
    "standard check\n"
    f"{STATION[0]} {STATION[1]}\n"
    "1 2 3 4\n"
    f"{STATION_DEPTH}\n"
    "5\n"
    "6\n"
    "shot day hour min sec y x range depth\n"
) + "".join(f"{shot} 5 12 0 {second} {y} {x} {rng} {depth}\n"
            for shot, second, y, x, rng, depth in SHOT_LINES)
SHOTS = [line[0] for line in SHOT_LINES]


def decimetres(km_text):
    """A table value in km as whole decimetres, from its decimal text."""
    from decimal import Decimal, ROUND_HALF_UP
    return int((Decimal(km_text) * 10000).to_integral_value(rounding=ROUND_HALF_UP))


def be32(data, at):
    return int.from_bytes(data[at : at + 4], "big", signed=True)


class Checker:
    def __init__(self):
        self.problems = []

    def expect(self, what, got, wanted):
        if got != wanted:
            self.problems.append(f"{what} is {got!r}, expected {wanted!r}")
        return got == wanted


def run(command, check, what, wanted_status=0):
    result = subprocess.run(command, capture_output=True, text=True)
    check.expect(f"{what}: exit status (stderr {result.stderr!r})", result.returncode, wanted_status)
    return result


def batch_command(batch, folder, output, *options, max_time=MAX_TIME):
    recorders = [os.path.join(folder, name) for name, _, _ in RECORDINGS]
    return [
        batch,
        "--shot-table",
        os.path.join(folder, "shots.txt"),
        "--output",
        os.path.join(folder, output),
        f"--min-time={MIN_TIME}",
        f"--max-time={max_time}",
        *options,
        *recorders,
    ]


def native_counts(path):
    with segyio.open(path, ignore_geometry=True, endian="little") as f:
        return [[int(v) & 0xFFFF for v in f.trace[i]] for i in range(f.tracecount)]


def check_standard_file(path, native_path, channel, check):
    name = os.path.basename(path)
    counts = native_counts(native_path)
    with open(path, "rb") as f:
        raw = f.read()
    with segyio.open(path) as f:  # segyio's defaults: big-endian, revision 1
        check.expect(f"{name} trace count", f.tracecount, len(SHOTS))
        check.expect(f"{name} samples", len(f.samples), SAMPLES_PER_TRACE)
        check.expect(f"{name} interval", segyio.tools.dt(f), float(INTERVAL_US))
        check.expect(f"{name} first sample time (ms)", float(f.samples[0]), MIN_TIME * 1000)
        check.expect(f"{name} format", f.bin[segyio.BinField.Format], 3)
        check.expect(f"{name} revision", f.bin[segyio.BinField.SEGYRevision], 0x0100)
        check.expect(f"{name} fixed length", f.bin[segyio.BinField.TraceFlag], 1)
        check.expect(f"{name} metres", f.bin[segyio.BinField.MeasurementSystem], 1)
        check.expect(f"{name} traces per record", f.bin[segyio.BinField.Traces], len(SHOTS))
        for index, shot in enumerate(SHOTS):
            header = f.header[index]
            field = segyio.TraceField
            _, _, y, x, rng, depth = SHOT_LINES[index]
            wanted = {
                field.TRACE_SEQUENCE_LINE: index + 1,
                field.TRACE_SEQUENCE_FILE: index + 1,
                field.FieldRecord: shot,
                field.SourceGroupScalar: -10,
                field.ElevationScalar: -10,
                field.CoordinateUnits: 1,
                field.DelayRecordingTime: int(MIN_TIME * 1000),
                field.YearDataRecorded: YEAR,
                field.DayOfYear: 5,
                field.TimeBaseCode: 4,
                field.TRACE_SAMPLE_COUNT: SAMPLES_PER_TRACE,
            }
            for key, value in wanted.items():
                check.expect(f"{name} trace {index} header {key}", header[key], value)
            # The positions with segyio's scalar applied, against the table's metres.
            scale = 1.0 / 10.0 if header[field.SourceGroupScalar] == -10 else float("nan")
            positions = {
                "shot X (source)": (header[field.SourceX], x),
                "shot Y (source)": (header[field.SourceY], y),
                "station X (receiver)": (header[field.GroupX], STATION[1]),
                "station Y (receiver)": (header[field.GroupY], STATION[0]),
            }
            for what, (stored, km) in positions.items():
                metres = stored * scale
                check.expect(f"{name} trace {index} {what} within 0.1 m of {km} km",
                             abs(metres - float(km) * 1000.0) < 0.05 + 1e-6, True)
                check.expect(f"{name} trace {index} {what} decimetres", stored, decimetres(km))
            check.expect(f"{name} trace {index} offset within 1 m of {rng} km",
                         abs(header[field.offset] - float(rng) * 1000.0) <= 0.5 + 1e-6, True)
            # segyio 1.8 reads bytes 61-64 and 65-68 as 2-byte fields: read them here.
            trace_at = 3600 + index * (240 + 2 * SAMPLES_PER_TRACE)
            for what, at, metres_text in (("water depth at the shot", 60, depth),
                                          ("water depth at the station", 64, STATION_DEPTH)):
                stored = be32(raw, trace_at + at) / 10.0
                check.expect(f"{name} trace {index} {what} within 0.1 m of {metres_text} m",
                             abs(stored - float(metres_text)) < 0.05 + 1e-6, True)
            samples = [int(v) for v in f.trace[index]]
            native = counts[index]
            fill = 0
            for j, (got, count) in enumerate(zip(samples, native)):
                recorded_zero = channel == 1 and shot == 102 and j == ZERO_SAMPLE
                if count == 0 and not recorded_zero:
                    fill += 1
                    wanted_sample = 0
                else:
                    wanted_sample = count - 32768
                if not check.expect(f"{name} trace {index} sample {j}", got, wanted_sample):
                    break
            if channel == 1 and shot == 102:
                check.expect(f"{name} recorded count 0", native[ZERO_SAMPLE], 0)
                check.expect(f"{name} recorded count 0 as sample", samples[ZERO_SAMPLE], -32768)
            # Native placement counts the gap's zeros from the shot time by repeated addition of
            # the sample period: 101 of them for the 1 s gap, one more than the gap holds.
            wanted_fill = {101: 30, 102: 0, 103: 101, 104: 80}[shot]
            check.expect(f"{name} trace {index} samples without data", fill, wanted_fill)


def check_text_header(path, channel, check):
    with open(path, "rb") as f:
        text = f.read(3200).decode("cp037")
    cards = [text[80 * i : 80 * i + 80] for i in range(40)]
    for i, card in enumerate(cards):
        check.expect(f"card {i + 1} begins", card[:4], f"C{i + 1:2d} ")
    check.expect("last card", cards[39].rstrip(), "C40 END TEXTUAL HEADER")
    check.expect("card 1", cards[0].rstrip(), "C 1 SEG-Y REV 1: SHOT GATHER OF ONE OCEAN-BOTTOM SEISMOMETER CHANNEL")
    check.expect("channel card", cards[2][:33], f"C 3 RECORDER CHANNEL {channel}; STATION Y")
    check.expect("station on its card", "Y 45.1234 X -20.2500" in cards[2], True)
    check.expect("window card", "WINDOW FROM -0.5 S" in cards[3], True)
    check.expect("source card", cards[7].rstrip(),
                 "C 8 SOURCE = SHOT X/Y: TRACE BYTES 73-80; RECEIVER = STATION X/Y: 81-88")
    check.expect("geometry card", cards[11].rstrip(),
                 "C12 POSITIONS, OFFSETS, DEPTHS ROUNDED FROM THE SHOT TABLE'S DECIMAL TEXT")
    check.expect("placement card", cards[12].rstrip(),
                 "C13 WINDOWS PLACED NATIVELY: SHOT OFFSET IN SINGLE PRECISION, GAPS FROM SHOT")
    recorder_text = "".join(card[4:] for card in cards[17:22])
    check.expect("recorder text", recorder_text.startswith("05 Jan 96 12:00:00 standard check"), True)


def check_clock_cards(batch, folder, check):
    """A run with clock synchronisations names the correction on the cards and places exactly:
    a constant offset of 0 leaves every other byte as a run with --placement exact wrote it,
    which bridges the 1 s gap of shot 103 with exactly 100 zeros."""
    syncs = os.path.join(folder, "syncs.txt")
    with open(syncs, "w", encoding="ascii") as out:
        out.write("# no drift\nreference instrument\n1996-01-05T12:00:00Z 1996-01-05T12:00:00Z\n")
    run(batch_command(batch, folder, "clocked", "--segy-format", "standard", "--clock-syncs",
                      syncs), check, "standard run with clock synchronisations")
    run(batch_command(batch, folder, "exact", "--segy-format", "standard", "--placement",
                      "exact"), check, "standard run with exact placement")
    result = run(batch_command(batch, folder, "refused", "--placement", "native",
                               "--clock-syncs", syncs), check, "native placement with a clock", 2)
    check.expect("native placement with a clock: message",
                 "a clock correction places every window exactly" in result.stderr, True)
    for channel in range(1, 5):
        with open(os.path.join(folder, f"clockedch{channel}.sgy"), "rb") as f:
            clocked = f.read()
        with open(os.path.join(folder, f"exactch{channel}.sgy"), "rb") as f:
            exact = f.read()
        with open(os.path.join(folder, f"standardch{channel}.sgy"), "rb") as f:
            plain = f.read()
        # The same but for the placement card.
        placement_card = slice(80 * 12, 80 * 13)
        check.expect(f"exact channel {channel} placement card",
                     exact[placement_card].decode("cp037").rstrip(),
                     "C13 WINDOWS PLACED EXACTLY: EVERY SAMPLE AT ITS OWN TIME ACROSS FILES")
        check.expect(f"exact channel {channel} text and binary header",
                     exact[: placement_card.start] + exact[placement_card.stop : 3600],
                     plain[: placement_card.start] + plain[placement_card.stop : 3600])
        cards = clocked[:3200].decode("cp037")
        check.expect("clock card", cards[1200:1280].rstrip(),
                     "C16 CLOCK CORRECTED: OFFSET +0.000000 S AT FIRST SHOT, +0.000000 S AT LAST")
        check.expect("synchronisations card", cards[1280:1360].rstrip(),
                     "C17 CLOCK SYNCHRONISATIONS: syncs.txt")
        check.expect("clocked placement card", cards[960:1040].rstrip(),
                     "C13 WINDOWS PLACED EXACTLY: EVERY SAMPLE AT ITS OWN TIME ACROSS FILES")
        # The recorder text moves down a card; the rest of the file is the same.
        plain_cards = plain[:3200].decode("cp037")
        for card in range(17, 23):  # "RECORDER HEADER TEXT" and the recorder's five cards
            check.expect(f"card {card + 1} of the clocked file",
                         cards[80 * card + 4 : 80 * card + 80],
                         plain_cards[80 * (card - 1) + 4 : 80 * (card - 1) + 80])
        check.expect(f"clocked channel {channel} after the text header", clocked[3200:],
                     exact[3200:])
        with segyio.open(os.path.join(folder, f"exactch{channel}.sgy")) as f:
            gap = [int(v) for v in f.trace[2]]
        # 70 samples of the first file, 100 zeros, 30 of the second: none of them mid-scale.
        check.expect(f"exact channel {channel} shot 103 zeros", gap.count(0), 100)
        check.expect(f"exact channel {channel} shot 103 zeros in place",
                     all(v == 0 for v in gap[70:170]) and 0 not in gap[:70] + gap[170:], True)


def check_too_long(batch, folder, check):
    long_window = batch_command(batch, folder, "long/line", "--segy-format", "standard",
                                max_time=MIN_TIME + 400.0)
    os.mkdir(os.path.join(folder, "long"))
    message = ("Traces of 40000 samples do not fit a standard SEG-Y file (at most 32767): "
               "shorten the window or use --segy-format native")
    result = run(long_window, check, "too long a window", 1)
    check.expect("too long a window: message", result.stderr.strip(), message)
    check.expect("too long a window: files left", os.listdir(os.path.join(folder, "long")), [])
    result = run(long_window[:1] + ["--check"] + long_window[1:], check, "--check of it", 1)
    check.expect("--check: stop line", result.stdout.strip().splitlines()[-1],
                 "The run would stop: " + message)
    check.expect("--check: files left", os.listdir(os.path.join(folder, "long")), [])
    check.expect("--check names the dialect",
                 "  written as standard SEG-Y (revision 1, big-endian, samples = count - 32768)\n"
                 in result.stdout, True)


def check_standardise(segy, folder, check):
    for channel in range(1, 5):
        native = os.path.join(folder, f"nativech{channel}.sgy")
        converted = os.path.join(folder, f"convertedch{channel}.sgy")
        result = run([segy, "standardise", f"--min-time={MIN_TIME}", native, converted], check,
                     f"standardise channel {channel}")
        ambiguous = re.search(r"; (\d+) of them could be either of two table values", result.stderr)
        check.expect("standardise says the values are the native file's", bool(ambiguous), True)
        ambiguous = int(ambiguous.group(1)) if ambiguous else 0
        with open(converted, "rb") as f:
            got = f.read()
        with open(os.path.join(folder, f"standardch{channel}.sgy"), "rb") as f:
            wanted = f.read()
        # A native file does not record whether the clock was corrected: card 16 says so; card
        # 12 that the positions come from the native file, card 13 that the placement is not
        # known.
        clock_card = slice(80 * 15, 80 * 16)
        check.expect("standardised clock card", got[clock_card].decode("cp037").rstrip(),
                     "C16 CLOCK: NOT KNOWN; CONVERTED FROM A NATIVE FILE, WHICH DOES NOT RECORD IT")
        geometry_card = slice(80 * 11, 80 * 12)
        check.expect("standardised geometry card", got[geometry_card].decode("cp037").rstrip(),
                     "C12 POSITIONS, OFFSETS, DEPTHS FROM A NATIVE FILE'S METRES, NOT THE SHOT TABLE")
        placement_card = slice(80 * 12, 80 * 13)
        check.expect("standardised placement card", got[placement_card].decode("cp037").rstrip(),
                     "C13 WINDOW PLACEMENT: NOT KNOWN; A NATIVE FILE DOES NOT RECORD IT")
        for card in (clock_card, geometry_card, placement_card):
            got = got[: card.start] + wanted[card] + got[card.stop :]
        # Positions and offsets are the table's where the native value allows only one, else
        # a metre off at most; the water depth is the native file's whole metres.
        differing = 0
        for index in range(len(SHOTS)):
            trace_at = 3600 + index * (240 + 2 * SAMPLES_PER_TRACE)
            for at, most in ((36, 1), (72, 10), (76, 10), (80, 0), (84, 0), (60, 5)):
                mine, theirs = be32(got, trace_at + at), be32(wanted, trace_at + at)
                check.expect(f"standardised trace {index} field {at + 1} near the table's "
                             f"({mine} and {theirs})", abs(mine - theirs) <= most, True)
                differing += 1 if mine != theirs and at != 60 else 0
                got = got[: trace_at + at] + wanted[trace_at + at : trace_at + at + 4] + \
                    got[trace_at + at + 4 :]
        check.expect(f"standardised channel {channel}: at most the {ambiguous} values it says "
                     f"kept truncated differ ({differing})", differing <= ambiguous, True)
        # A recorded count of exactly 0 cannot be told from fill in a native file.
        if channel == 1:
            at = 3600 + (240 + 2 * SAMPLES_PER_TRACE) * 1 + 240 + 2 * ZERO_SAMPLE
            check.expect("standardised recorded 0", got[at : at + 2], b"\x00\x00")
            got = got[:at] + b"\x80\x00" + got[at + 2 :]
        if got != wanted:
            first = next((i for i, (a, b) in enumerate(zip(got, wanted)) if a != b),
                         min(len(got), len(wanted)))
            check.problems.append(
                f"standardised channel {channel} differs from the standard run at byte {first} "
                f"({len(got)} and {len(wanted)} bytes)")
        with segyio.open(converted) as f:
            check.expect(f"standardised channel {channel} traces", f.tracecount, len(SHOTS))
    for dialect in ("native", "standard"):
        result = run([segy, "info", os.path.join(folder, f"{dialect}ch2.sgy")], check,
                     f"info on a {dialect} file")
        check.expect(f"info names the {dialect} dialect", f"Dialect: {dialect}" in result.stdout,
                     True)
        check.expect(f"info counts the traces ({dialect})", "Traces: 4\n" in result.stdout, True)


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit("usage: check_standard.py OBSCUT_BATCH [OBSCUT_SEGY]")
    batch = sys.argv[1]
    check = Checker()
    with tempfile.TemporaryDirectory(prefix="obscut-standard-") as folder:
        for index, (name, _, _) in enumerate(RECORDINGS):
            with open(os.path.join(folder, name), "wb") as out:
                out.write(recorder_file(index))
        with open(os.path.join(folder, "shots.txt"), "w", encoding="ascii", newline="\n") as out:
            out.write(SHOT_TABLE)

        run(batch_command(batch, folder, "native"), check, "native run")
        run(batch_command(batch, folder, "standard", "--segy-format", "standard"), check,
            "standard run")
        for channel in range(1, 5):
            path = os.path.join(folder, f"standardch{channel}.sgy")
            check_standard_file(path, os.path.join(folder, f"nativech{channel}.sgy"), channel,
                                check)
            check_text_header(path, channel, check)
        check_too_long(batch, folder, check)
        check_clock_cards(batch, folder, check)
        if len(sys.argv) == 3:
            check_standardise(sys.argv[2], folder, check)

    for problem in check.problems:
        print(problem, file=sys.stderr)
    if check.problems:
        return 1
    print(f"segyio {getattr(segyio, '__version__', '')} read every standard file as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main())
