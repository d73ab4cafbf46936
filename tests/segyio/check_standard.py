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


SHOT_TABLE = (
    "standard check\n"
    "45.1234 -20.25\n"
    "1 2 3 4\n"
    "0.004\n"
    "5\n"
    "6\n"
    "shot day hour min sec y x range depth\n"
    "101 5 12 0 0.2 45.5 -20.25 -1.5 1234.5\n"  # starts 0.3 s before the first file
    "102 5 12 0 1.0 45.5 -20.25 -0.5 1234.5\n"  # inside the first file, over the count 0
    "103 5 12 0 2.8 45.5 -20.25 0.5 1234.5\n"  # 70 samples, a 1 s gap, 30 samples
    "104 5 12 0 6.3 45.5 -20.25 1.5 1234.5\n"  # 120 samples, then past the last file
)
SHOTS = [101, 102, 103, 104]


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
            wanted = {
                field.TRACE_SEQUENCE_LINE: index + 1,
                field.TRACE_SEQUENCE_FILE: index + 1,
                field.FieldRecord: shot,
                field.SourceGroupScalar: -1000,
                field.CoordinateUnits: 1,
                field.DelayRecordingTime: int(MIN_TIME * 1000),
                field.YearDataRecorded: YEAR,
                field.DayOfYear: 5,
                field.TimeBaseCode: 4,
                field.GroupX: -20250,
                field.GroupY: 45500,
                field.SourceY: 45123,
                field.SourceX: -20250,
                field.offset: [-1500, -500, 500, 1500][index],
                field.TRACE_SAMPLE_COUNT: SAMPLES_PER_TRACE,
            }
            for key, value in wanted.items():
                check.expect(f"{name} trace {index} header {key}", header[key], value)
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
            # The gap's zeros are counted as the recorder's clock ticks, by repeated addition
            # of the sample period: 101 of them for the 1 s gap.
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
    recorder_text = "".join(card[4:] for card in cards[13:18])
    check.expect("recorder text", recorder_text.startswith("05 Jan 96 12:00:00 standard check"), True)


def check_clock_cards(batch, folder, check):
    """A run with clock synchronisations names the correction on the cards; a constant offset
    of 0 leaves every other byte as the uncorrected run wrote it."""
    syncs = os.path.join(folder, "syncs.txt")
    with open(syncs, "w", encoding="ascii") as out:
        out.write("# no drift\nreference instrument\n1996-01-05T12:00:00Z 1996-01-05T12:00:00Z\n")
    run(batch_command(batch, folder, "clocked", "--segy-format", "standard", "--clock-syncs",
                      syncs), check, "standard run with clock synchronisations")
    for channel in range(1, 5):
        with open(os.path.join(folder, f"clockedch{channel}.sgy"), "rb") as f:
            clocked = f.read()
        with open(os.path.join(folder, f"standardch{channel}.sgy"), "rb") as f:
            plain = f.read()
        cards = clocked[:3200].decode("cp037")
        check.expect("clock card", cards[880:960].rstrip(),
                     "C12 CLOCK CORRECTED: OFFSET +0.000000 S AT FIRST SHOT, +0.000000 S AT LAST")
        check.expect("synchronisations card", cards[960:1040].rstrip(),
                     "C13 CLOCK SYNCHRONISATIONS: syncs.txt")
        # The recorder text moves down a card; the rest of the file is the same.
        plain_cards = plain[:3200].decode("cp037")
        for card in range(13, 19):  # "RECORDER HEADER TEXT" and the recorder's five cards
            check.expect(f"card {card + 1} of the clocked file",
                         cards[80 * card + 4 : 80 * card + 80],
                         plain_cards[80 * (card - 1) + 4 : 80 * (card - 1) + 80])
        check.expect(f"clocked channel {channel} after the text header", clocked[3200:],
                     plain[3200:])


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
        run([segy, "standardise", f"--min-time={MIN_TIME}", native, converted], check,
            f"standardise channel {channel}")
        with open(converted, "rb") as f:
            got = f.read()
        with open(os.path.join(folder, f"standardch{channel}.sgy"), "rb") as f:
            wanted = f.read()
        # A native file does not record whether the clock was corrected: card 12 says so.
        clock_card = slice(80 * 11, 80 * 12)
        check.expect("standardised clock card", got[clock_card].decode("cp037").rstrip(),
                     "C12 CLOCK: NOT KNOWN; CONVERTED FROM A NATIVE FILE, WHICH DOES NOT RECORD IT")
        got = got[: clock_card.start] + wanted[clock_card] + got[clock_card.stop :]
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
