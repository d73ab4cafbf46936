#!/usr/bin/env python3
"""Writes a synthetic survey for obscut-survey: stations along one ship's line, each made
with obscut-synth at its own place on the line (the shots keep their places and times, so
every station records the same shooting with its own ranges), a shot table per station and
line, and the survey file survey.toml.

With --clock-offset or --drift-ppm every recorder's clock is off (each station drifting at its
own rate), and each station gets its synchronisation file clock/<station>.txt, named in the
survey file.

The ship's run is cut into consecutive lines (L1 the first part of the shots, L2 the next, and
so on); each line's shot tables hold that part's shots, with the header's first and last shot
set to match.

With --miniseed plain or sds every station's recording is written as miniSEED day files too
(obscut-to-mseed, libmseed's writer: Steim 2, the recorder counts minus 32768), into
mseed/<station>/ or into the SDS archive sds/, and the survey file reads those instead of the
recorder files (in the standard SEG-Y format, which miniSEED needs). Standard library only.
"""
import argparse
import os
import pathlib
import subprocess
import sys


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--synth", required=True, help="the obscut-synth program")
    parser.add_argument("--out", required=True, help="the folder to write the survey into")
    parser.add_argument("--stations", type=int, default=4, help="number of stations (default 4)")
    parser.add_argument("--lines", type=int, default=2, help="number of lines (default 2)")
    parser.add_argument("--spacing", type=float, default=2.0,
                        help="kilometres between neighbouring stations (default 2)")
    parser.add_argument("--files", type=int, default=3, help="recorder files per station")
    parser.add_argument("--file-seconds", type=int, default=600)
    parser.add_argument("--sample-rate", type=float, default=100.0)
    parser.add_argument("--shot-interval", type=float, default=60.0)
    parser.add_argument("--gap", default="3")
    parser.add_argument("--max-range", type=float, default=30.0)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--max-time", type=float, default=60.0,
                        help="window end in the survey file (default 60)")
    parser.add_argument("--segy-format", default="native", choices=["native", "standard"])
    parser.add_argument("--clock-offset", type=float, default=0.0,
                        help="seconds every recorder's clock is ahead at its start (default 0)")
    parser.add_argument("--drift-ppm", type=float, default=0.0,
                        help="clock drift of the last station in parts per million; station "
                             "k of n drifts by k/n of it (default 0: no drift)")
    parser.add_argument("--miniseed", choices=["plain", "sds"],
                        help="the survey reads miniSEED day files written from the recordings: "
                             "plain (mseed/<station>/) or sds (an SDS archive in sds/)")
    parser.add_argument("--to-mseed", help="the obscut-to-mseed program (default: beside "
                                           "obscut-synth's build folder, build/.../tools)")
    parser.add_argument("--network", default="XX", help="SEED network code (default XX)")
    parser.add_argument("--record-length", type=int, default=4096,
                        help="miniSEED record length in bytes (default 4096)")
    parser.add_argument("--cross-line", action="store_true",
                        help="the second of two lines runs across the first, over each station "
                             "(obscut-synth --cross-line), and every line gets a profile: a "
                             "survey to pick, relocate and export")
    options = parser.parse_args()
    if options.cross_line and options.lines != 2:
        parser.error("--cross-line makes two lines: the line and the cross line (--lines 2)")
    if options.miniseed and options.segy_format == "native":
        # The native format holds the recorder's 16-bit counts; miniSEED is written standard.
        options.segy_format = "standard"
    return options


def station_names(count):
    return [f"OBS{number:02d}" for number in range(1, count + 1)]


def split_table(text, parts):
    """The shot table cut into `parts` tables of consecutive shots, headers adjusted."""
    lines = text.splitlines(keepends=True)
    header, shots = lines[:7], [line for line in lines[7:] if line.strip()]
    size = -(-len(shots) // parts)
    tables = []
    for index in range(parts):
        chunk = shots[index * size:(index + 1) * size]
        if not chunk:
            break
        part_header = list(header)
        for row, shot_line in ((4, chunk[0]), (5, chunk[-1])):
            value, rest = part_header[row].split(None, 1)
            number = shot_line.split()[0]
            part_header[row] = number + part_header[row][len(value):]
        tables.append("".join(part_header + chunk))
    return tables


def profile_of(table):
    """The survey file's profile of a line: from its first shot to its last, [y, x] in km."""
    shots = [line.split() for line in table.read_text().splitlines()[7:] if line.strip()]
    ends = ", ".join(f"[{shot[5]}, {shot[6]}]" for shot in (shots[0], shots[-1]))
    return f"profile = [{ends}]"


def write_miniseed(options, out, station, recorder_files):
    """The station's recording as miniSEED day files, with libmseed's writer."""
    program = options.to_mseed or str(pathlib.Path(options.synth).parent / "obscut-to-mseed")
    if options.miniseed == "sds":
        folder, layout = out / "sds", "sds"
    else:
        folder, layout = out / "mseed" / station, "plain"
    command = [program, "--out", str(folder), "--seed-id", f"{options.network}.{station}.00",
               "--layout", layout, "--record-length", str(options.record_length), "--"]
    result = subprocess.run(command + [str(path) for path in recorder_files],
                            stdout=subprocess.DEVNULL)
    if result.returncode != 0:
        sys.exit(f"make-survey: obscut-to-mseed failed for station {station}")


def main():
    options = parse_arguments()
    out = pathlib.Path(options.out)
    stations = station_names(options.stations)
    lines = [f"L{number}" for number in range(1, options.lines + 1)]
    middle = (len(stations) - 1) / 2.0
    for index, station in enumerate(stations):
        along = (index - middle) * options.spacing
        raw = out / "raw" / station
        command = [options.synth, "--out", str(raw), "--station", station,
                   "--station-along", f"{along:g}", "--files", str(options.files),
                   "--file-seconds", str(options.file_seconds),
                   "--sample-rate", f"{options.sample_rate:g}",
                   "--shot-interval", f"{options.shot_interval:g}", "--gap", options.gap,
                   "--max-range", f"{options.max_range:g}", "--seed", str(options.seed)]
        if options.cross_line:
            command.append("--cross-line")
        drifting = options.clock_offset != 0.0 or options.drift_ppm != 0.0
        if drifting:
            drift = options.drift_ppm * (index + 1) / len(stations)
            command += ["--clock-offset", f"{options.clock_offset:g}",
                        "--clock-drift-ppm", f"{drift:g}"]
        result = subprocess.run(command, stdout=subprocess.DEVNULL)
        if result.returncode != 0:
            sys.exit(f"make-survey: obscut-synth failed for station {station}")
        table = raw / "shots.txt"
        for line, part in zip(lines, split_table(table.read_text(), len(lines))):
            folder = out / "shots" / line
            folder.mkdir(parents=True, exist_ok=True)
            (folder / f"{station}.txt").write_text(part)
        table.unlink()
        if drifting:
            (out / "clock").mkdir(exist_ok=True)
            (raw / "clock_syncs.txt").rename(out / "clock" / f"{station}.txt")
        if options.miniseed:
            write_miniseed(options, out, station, sorted(raw.glob("OBS*.001")))

    survey = [
        "# A synthetic survey made by scripts/make-survey.py.",
        "[survey]",
        'output = "out"',
        "min_time = 0",
        f"max_time = {options.max_time:g}",
        "channel = 0",
        f'segy_format = "{options.segy_format}"',
        # Every sample at its own time; a survey file without the key places natively.
        'placement = "exact"',
        "",
    ]
    for station in stations:
        survey += ["[[station]]", f'name = "{station}"']
        if options.miniseed == "plain":
            survey += [f'miniseed = "mseed/{station}/*"',
                       f'seed_id = "{options.network}.{station}.00"']
        elif options.miniseed == "sds":
            survey += ['sds = "sds"', f'seed_id = "{options.network}.{station}.00"']
        else:
            survey.append(f'recorder_files = "raw/{station}/OBS*.001"')
        if (out / "clock" / f"{station}.txt").exists():
            survey.append(f'clock_syncs = "clock/{station}.txt"')
        survey.append("")
    for line in lines:
        survey += ["[[line]]", f'name = "{line}"',
                   f'shot_table = "shots/{line}/{{station}}.txt"']
        if options.cross_line:
            survey.append(profile_of(out / "shots" / line / f"{stations[0]}.txt"))
        survey.append("")
    (out / "survey.toml").write_text("\n".join(survey))
    print(out / "survey.toml")


if __name__ == "__main__":
    main()
