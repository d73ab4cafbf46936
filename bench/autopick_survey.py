#!/usr/bin/env python3
"""The automatic picker through the whole chain, on a survey made by obscut-synth whose
arrival times are known: scripts/make-survey.py writes the recorder files and shot tables,
`obscut-survey run` cuts them into SEG-Y files, `obscut-survey pick --first-arrival` (default
window) and `pick --phase Pw --max-offset 2.5` pick them, and every automatic pick is compared
with the arrival obscut-synth put there. Not a test: its figures go in README.md.

    bench/autopick_survey.py [--build DIR] [--dir SCRATCH] [--stations N] [--max-range KM]

obscut-synth places a Ricker wavelet's peak at each arrival's travel time (tools/synth/
shot_arrivals.cpp): the refracted wave at 6 km/s with the water's and sediment's delay, the
direct wave through the water at 1.5 km/s. The picker picks the onset, a fixed time before
the peak; that time is taken as the median of (pick - peak) over the picks whose arrival is
10 or more times the noise, and each pick's error is its distance from peak + that time.

The cut starts each trace at the recorder's sample nearest the shot, so an arrival stands in
the trace up to half a sample away from its time after the shot (the SEG-Y trace keeps no
fraction of a sample). The figures are given against both: the arrival's time after the shot,
and the time the trace holds it at (the picker's own error).

The signal-to-noise ratio is the arrival's peak on channel 1 over the noise's root mean
square (two uniform draws of 0 to 31 counts summed: 13.06 counts). A pick more than 10
samples from its first arrival counts as wrong (on noise or on the other phase).

The water wave is scored twice: over its range, the traces within 2.5 km where it is the
first arrival, against its own time; and over every trace within 2.5 km, against whichever
arrival comes first (where the refraction has overtaken it, a pick of the water wave counts
against the refraction's time).
"""
import argparse
import csv
import datetime
import fractions
import math
import os
import pathlib
import re
import shutil
import statistics
import subprocess
import sys
import time

NOISE_RMS = math.sqrt(2 * (32 * 32 - 1) / 12.0)
WATER = 1.5
REFRACTOR = 6.0
SEDIMENT = 0.25


def arrivals(range_km, depth_km):
    """(first arrival's peak time, its channel-1 peak, which) for one shot."""
    offset = abs(range_km)
    refracted = (offset / REFRACTOR +
                 depth_km * math.sqrt(1 / WATER ** 2 - 1 / REFRACTOR ** 2) + SEDIMENT)
    refracted_peak = 0.5 * 2500.0 / (1.0 + offset / 4.0)
    distance = math.hypot(range_km, depth_km)
    water = distance / WATER
    water_peak = 5000.0 / (1.0 + distance / 2.0)
    if water <= refracted:
        return water, water_peak, "water"
    return refracted, refracted_peak, "refracted"


def shot_table(path):
    """Per shot: (range in km, water depth in km, seconds after the start of its day)."""
    shots = {}
    for line in pathlib.Path(path).read_text().splitlines()[7:]:
        fields = line.split()
        if len(fields) >= 9:
            day, hour, minute = int(fields[1]), int(fields[2]), int(fields[3])
            # The seconds exactly as written (to the millisecond): a shot half a sample
            # from the recorder's grid must round as the cut does.
            shots[int(fields[0])] = (float(fields[7]), float(fields[8]) / 1000.0,
                                     ((day * 24 + hour) * 60 + minute) * 60 +
                                     fractions.Fraction(fields[4]))
    return shots


def recording_start(path):
    """The recorder file's start, in seconds after the start of the day numbered as in the
    shot table (its header's text begins with the start, as "29 Feb 96 23:45:00")."""
    with open(path, "rb") as file:
        text = file.read(512).decode("latin-1")
    found = re.search(r"\d{1,2} [A-Z][a-z]{2} \d{2} \d{2}:\d{2}:\d{2}", text)
    if not found:
        sys.exit("autopick_survey: no start time in the header of %s" % path)
    start = datetime.datetime.strptime(found.group(0), "%d %b %y %H:%M:%S")
    return ((start.timetuple().tm_yday * 24 + start.hour) * 60 + start.minute) * 60 + start.second


def cut_offset(shot_seconds, start_seconds, rate):
    """How much later than its time after the shot an arrival stands in the cut trace: the
    trace starts at the recorder's sample nearest the shot (halves away from zero), which
    lies this much before the shot when positive."""
    position = (shot_seconds - start_seconds) * fractions.Fraction(rate)
    nearest = math.floor(position + fractions.Fraction(1, 2)) if position >= 0 else \
        math.ceil(position - fractions.Fraction(1, 2))
    return float(position - nearest) / rate


def automatic_picks(path, phase):
    with open(path) as file:
        rows = csv.DictReader(line for line in file if not line.startswith("#"))
        return [r for r in rows if r.get("source") == "auto" and r["phase"] == phase]


def quantile(values, fraction):
    ordered = sorted(values)
    rank = max(1, math.ceil(fraction * len(ordered)))
    return ordered[min(rank, len(ordered)) - 1]


def score(folder, stations, phase, interval, max_offset=None, in_trace=False, first=None):
    """Per pick: (error in samples, snr, wrong); and the traces that ought to be picked.
    With `in_trace`, against the time the cut trace holds the arrival at; with `first`
    ("water" or "refracted"), only the traces whose first arrival is that wave count."""
    errors, strong_traces, strong_picked, wrong, picked, traces = [], 0, 0, 0, 0, 0
    residuals = []
    rows_by_station = {}
    for station in stations:
        shots = shot_table(folder / "shots" / "L1" / (station + ".txt"))
        start = recording_start(folder / "raw" / station / "OBS00001.001")
        picks = {int(r["shot"]): float(r["time_s"]) for r in automatic_picks(
            folder / "out" / "L1" / station / ("L1_%sch1.picks.csv" % station), phase)}
        rows_by_station[station] = (shots, picks)
        for shot, (range_km, depth_km, seconds) in shots.items():
            peak, amplitude, which = arrivals(range_km, depth_km)
            if in_trace:
                peak += cut_offset(seconds, start, 1.0 / interval)
            shots[shot] = (range_km, depth_km, peak, amplitude, which)
            if shot in picks and amplitude / NOISE_RMS >= 10.0:
                residuals.append(picks[shot] - peak)
    onset = statistics.median(residuals)
    for station, (shots, picks) in rows_by_station.items():
        for shot, (range_km, depth_km, peak, amplitude, which) in shots.items():
            if max_offset is not None and abs(range_km) > max_offset:
                continue
            if first is not None and which != first:
                continue
            traces += 1
            strong = amplitude / NOISE_RMS >= 3.0
            strong_traces += strong
            if shot not in picks:
                continue
            picked += 1
            error = abs(picks[shot] - (peak + onset)) / interval
            wrong += error > 10.0
            if strong:
                strong_picked += 1
                errors.append(error)
    return {"traces": traces, "strong": strong_traces, "strong_picked": strong_picked,
            "picked": picked, "wrong": wrong, "onset": onset,
            "median": quantile(errors, 0.5) if errors else float("nan"),
            "p95": quantile(errors, 0.95) if errors else float("nan"),
            "within1": sum(e <= 1.0 for e in errors)}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build/release")
    parser.add_argument("--dir", default=os.path.join(os.environ.get("TMPDIR", "/tmp"),
                                                      "obscut-bench", "autopick-survey"))
    parser.add_argument("--stations", type=int, default=4)
    parser.add_argument("--max-range", type=float, default=120.0)
    options = parser.parse_args()
    build = pathlib.Path(options.build)
    survey_program = build / "src" / "survey" / "obscut-survey"
    synth = build / "tools" / "obscut-synth"
    folder = pathlib.Path(options.dir)
    rate = 100.0
    made = folder / "made.txt"
    recipe = "stations %d range %g" % (options.stations, options.max_range)
    if not made.exists() or made.read_text() != recipe:
        # Only a folder this script made (it holds made.txt) is replaced.
        if folder.exists() and any(folder.iterdir()):
            if not made.exists():
                sys.exit("autopick_survey: %s is not empty and was not made here; give "
                         "another --dir" % folder)
            shutil.rmtree(folder)
        folder.mkdir(parents=True, exist_ok=True)
        maker = pathlib.Path(__file__).resolve().parent.parent / "scripts" / "make-survey.py"
        subprocess.run([sys.executable, str(maker), "--synth", str(synth),
                        "--out", str(folder), "--stations", str(options.stations),
                        "--lines", "1", "--files", "1", "--file-seconds", "14400",
                        "--sample-rate", "%g" % rate, "--shot-interval", "20",
                        "--max-range", "%g" % options.max_range, "--max-time", "30"],
                       check=True, stdout=subprocess.DEVNULL)
        subprocess.run([str(survey_program), "run", str(folder / "survey.toml")], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        made.write_text(recipe)
    survey = str(folder / "survey.toml")
    stations = ["OBS%02d" % k for k in range(1, options.stations + 1)]
    for station in stations:
        picks = folder / "out" / "L1" / station / ("L1_%sch1.picks.csv" % station)
        for path in (picks, pathlib.Path(str(picks) + ".previous")):
            if path.exists():
                path.unlink()

    start = time.monotonic()
    subprocess.run([str(survey_program), "pick", survey, "--phase", "Pg", "--first-arrival",
                    "-j", "1"], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    seconds = time.monotonic() - start
    subprocess.run([str(survey_program), "pick", survey, "--phase", "Pw", "--first-arrival",
                    "--max-offset", "2.5", "-j", "1"], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def percent(part, whole):
        return 100.0 * part / whole if whole else float("nan")

    print("| against | phase | traces | SNR >= 3 | of those picked | median error (samples) | "
          "95 % within (samples) | picked wrong | picked |")
    print("|---|---|---|---|---|---|---|---|---|")
    water = {}
    water_range = {}
    for in_trace, against in ((False, "time after the shot"), (True, "time in the trace")):
        first = score(folder, stations, "1", 1.0 / rate, in_trace=in_trace)
        water[against] = score(folder, stations, "4", 1.0 / rate, max_offset=2.5,
                               in_trace=in_trace)
        water_range[against] = score(folder, stations, "4", 1.0 / rate, max_offset=2.5,
                                     in_trace=in_trace, first="water")
        print("| %s | first arrival | %d | %d | %.1f %% | %.2f | %.2f | %.2f %% | %.1f %% |" % (
            against, first["traces"], first["strong"],
            percent(first["strong_picked"], first["strong"]), first["median"], first["p95"],
            percent(first["wrong"], first["traces"]), percent(first["picked"], first["traces"])))
    print()
    # The water wave's range is where it comes first; within 2.5 km the refraction overtakes
    # it at 2 to 2.5 km, and there the first of the two is what the picks are compared with.
    for label, table in (("water wave where it is the first arrival, within 2.5 km", water_range),
                         ("water wave, every trace within 2.5 km (against whichever arrival "
                          "comes first)", water)):
        for against, w in table.items():
            print("%s, against the %s: %d traces, %d picked, %.1f %% within 1 sample (%.1f %% "
                  "of the picks), %d picked wrong; median %.2f, 95 %% within %.2f samples" % (
                      label, against, w["traces"], w["picked"], percent(w["within1"], w["strong"]),
                      percent(w["within1"], w["picked"]), w["wrong"], w["median"], w["p95"]))
    print("onset before the peak: first arrivals %.3f s, water wave %.3f s" %
          (first["onset"], water["time in the trace"]["onset"]))
    print("pick --first-arrival -j 1 over %d stations: %.2f s" % (len(stations), seconds))


if __name__ == "__main__":
    main()
