#!/usr/bin/env python3
"""Relocated positions in a survey's SEG-Y files, read back with segyio.

A small synthetic survey (two stations, two lines) is run in the standard dialect; then
positions.csv is written as `obscut-survey relocate` writes it, with a row for OBS01 only:

- `status` shows OBS01's jobs stale, naming the receiver, and OBS02's done; `run` redoes
  OBS01's jobs only;
- the redone files hold the relocated receiver X/Y (scalar -10, decimetres) and depth (bytes
  65-68, scalar -10), and every trace's offset is the distance from there to the table's shot,
  signed along the profile on line L1 (which runs against the table's range, so its signs
  differ from the range's) and as the table's range on line L2, which has no profile; the
  shot's fields stay the table's;
- a new row for OBS02 leaves OBS01's jobs done, and a changed OBS01 row makes them stale
  again;
- a positions.csv row that does not read stops the standard job with a message naming the
  file and the line;
- a native-dialect survey's files keep their bytes with positions.csv beside them, and its
  jobs stay done.

Usage: relocated_receiver_test.py OBSCUT_SURVEY OBSCUT_SYNTH MAKE_SURVEY_PY
"""
import json
import math
import os
import shutil
import struct
import sys
import tempfile

try:
    import segyio
except ImportError:
    sys.exit(f"segyio cannot be imported by {sys.executable}: install Debian's python3-segyio")

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
from survey_script import check, finish, make_survey, run  # noqa: E402

SURVEY, SYNTH, MAKER = sys.argv[1:4]

HEADER = ("station,y_km,x_km,depth_m,water_velocity_km_s,time_term_s,y_2sigma_m,x_2sigma_m,"
          "depth_2sigma_m,rms_ms,picks_used,picks_rejected,drift_m,drift_azimuth_deg")
# OBS01 some 300 m across the ship's line and 150 m along it from the table's station
# (4936.6808, 611.6764), and 35.5 m shallower than the table says.
OBS01_ROW = "OBS01,4936.8123,611.4321,3301.7,1.4950,0.0100,8.1,7.9,12.0,3.10,14,1,305.2,305.0"
OBS01_MOVED = "OBS01,4936.8523,611.4321,3301.7,1.4950,0.0100,8.1,7.9,12.0,3.10,14,1,340.2,310.0"
OBS02_ROW = "OBS02,4938.4000,612.9000,3290.0,1.4950,0.0000,9.0,9.0,14.0,2.80,12,0,410.0,20.0"
# L1's profile, from the far end of the ship's line back past its start: its model x grows
# where the table's range falls.
L1_PROFILE = "profile = [[4945.0, 618.0], [4925.0, 604.0]]"


def survey(*arguments):
    """obscut-survey's exit code and its output, standard error after standard output."""
    code, out, err = run(SURVEY, *arguments)
    return code, out + err


def make(folder, dialect):
    make_survey(MAKER, SYNTH, folder, "--stations", "2", "--lines", "2", "--files", "1",
                "--file-seconds", "1200", "--sample-rate", "50", "--shot-interval", "30",
                "--max-time", "4", "--max-range", "8", "--segy-format", dialect)
    path = os.path.join(folder, "survey.toml")
    text = open(path).read()
    text = text.replace('name = "L1"\n', 'name = "L1"\n' + L1_PROFILE + "\n")
    open(path, "w").write(text)
    return path


def write_positions(folder, *rows):
    with open(os.path.join(folder, "out", "positions.csv"), "w") as file:
        file.write(HEADER + "\n" + "".join(row + "\n" for row in rows))


def shot_table(path):
    """Each shot's (y, x, range) in km, as the table's text gives them."""
    shots = {}
    for line in open(path).read().splitlines()[7:]:
        fields = line.split()
        if len(fields) >= 9:
            shots[int(fields[0])] = (float(fields[5]), float(fields[6]), float(fields[7]))
    return shots


def model_x(point, profile):
    (y1, x1), (y2, x2) = profile
    length = math.hypot(y2 - y1, x2 - x1)
    return ((point[0] - y1) * (y2 - y1) + (point[1] - x1) * (x2 - x1)) / length


def station_depths(path):
    """Bytes 65-68 of every trace header, big-endian: segyio 1.8 reads them as two bytes."""
    data = open(path, "rb").read()
    samples = struct.unpack(">H", data[3220:3222])[0]
    size = 240 + 2 * samples
    return [struct.unpack(">i", data[at + 64:at + 68])[0] for at in range(3600, len(data), size)]


def status_of(path):
    _, out = survey("status", path)
    return out


def job_line(status, job):
    return next((line for line in status.splitlines() if job in line), "")


def check_headers(folder, line, station, row, profile):
    """Receiver, depth and signed offsets of every trace of the job's channel files."""
    _, y, x, depth = row.split(",")[:4]
    y, x, depth = float(y), float(x), float(depth)
    shots = shot_table(os.path.join(folder, "shots", line, station + ".txt"))
    signs = set()
    for channel in (1, 4):
        path = os.path.join(folder, "out", line, station, f"{line}_{station}ch{channel}.sgy")
        depths = station_depths(path)
        with segyio.open(path, ignore_geometry=True) as segy:
            check(segy.tracecount == len(shots), f"{path}: a trace a shot")
            for index in range(segy.tracecount):
                h = segy.header[index]
                what = f"{line}/{station} ch{channel} trace {index + 1}"
                shot_y, shot_x, table_range = shots[h[segyio.TraceField.FieldRecord]]
                check(h[segyio.TraceField.SourceGroupScalar] == -10, what + ": X/Y scalar")
                check(h[segyio.TraceField.ElevationScalar] == -10, what + ": depth scalar")
                check(h[segyio.TraceField.GroupX] == round(x * 10000) and
                      h[segyio.TraceField.GroupY] == round(y * 10000),
                      what + ": receiver at the relocated place: %d %d" %
                      (h[segyio.TraceField.GroupX], h[segyio.TraceField.GroupY]))
                check(depths[index] == round(depth * 10),
                      what + ": receiver depth %d dm" % depths[index])
                check(h[segyio.TraceField.SourceX] == round(shot_x * 10000) and
                      h[segyio.TraceField.SourceY] == round(shot_y * 10000),
                      what + ": the shot where the table puts it")
                distance = math.hypot(shot_y - y, shot_x - x)
                if profile:
                    negative = model_x((shot_y, shot_x), profile) < model_x((y, x), profile)
                else:
                    negative = table_range < 0
                expected = round(-distance * 1000 if negative else distance * 1000)
                offset = h[segyio.TraceField.offset]
                check(offset == expected, what + ": offset %d, expected %d" % (offset, expected))
                signs.add(offset < 0)
        with open(path, "rb") as file:
            text = file.read(3200).decode("cp037")
        check("DEPTH RELOCATED" in text, path + ": the text header says the receiver is relocated")
    return signs


def standard_survey(scratch):
    folder = os.path.join(scratch, "standard")
    path = make(folder, "standard")
    code, out = survey("run", path, "-j", "2")
    check(code == 0, "the first run finishes: " + out)
    record = os.path.join(folder, "out", "L1", "OBS02", "job.json")
    before = json.load(open(record))
    check("receiver" not in before["settings"], "no receiver noted without positions.csv")
    obs02 = open(os.path.join(folder, "out", "L1", "OBS02", "L1_OBS02ch1.sgy"), "rb").read()

    write_positions(folder, OBS01_ROW)
    status = status_of(path)
    for job in ("L1/OBS01", "L2/OBS01"):
        check("stale" in job_line(status, job) and "receiver" in status,
              job + " is stale after its station's relocation: " + status)
    for job in ("L1/OBS02", "L2/OBS02"):
        check("done" in job_line(status, job), job + " stays done: " + status)
    code, out = survey("run", path, "-j", "2")
    check(code == 0, "the run after the relocation finishes: " + out)
    check("done" in job_line(status_of(path), "L1/OBS01"), "the redone job is done")
    check(open(os.path.join(folder, "out", "L1", "OBS02", "L1_OBS02ch1.sgy"), "rb").read() ==
          obs02, "OBS02's files are not rewritten")
    noted = json.load(open(os.path.join(folder, "out", "L1", "OBS01", "job.json")))
    check("4936.8123" in noted["settings"].get("receiver", ""),
          "the record notes the position used: %s" % noted["settings"])

    profile = ((4945.0, 618.0), (4925.0, 604.0))
    signs = check_headers(folder, "L1", "OBS01", OBS01_ROW, profile)
    check(signs == {True, False}, "L1 has offsets on both sides of the station")
    check_headers(folder, "L2", "OBS01", OBS01_ROW, None)

    # Another station's relocation leaves OBS01's jobs done; a new place for OBS01 does not.
    write_positions(folder, OBS01_ROW, OBS02_ROW)
    status = status_of(path)
    check("done" in job_line(status, "L1/OBS01"), "OBS01 stays done when OBS02 moves: " + status)
    check("stale" in job_line(status, "L1/OBS02"), "OBS02 is stale once relocated: " + status)
    write_positions(folder, OBS01_MOVED, OBS02_ROW)
    check("stale" in job_line(status_of(path), "L2/OBS01"), "OBS01 is stale once moved")
    code, out = survey("run", path, "-j", "2")
    check(code == 0, "the run after the second relocation finishes: " + out)
    check_headers(folder, "L2", "OBS01", OBS01_MOVED, None)
    check_headers(folder, "L1", "OBS02", OBS02_ROW, profile)

    # A damaged file stops the standard job, naming the file and the line.
    with open(os.path.join(folder, "out", "positions.csv"), "a") as file:
        file.write("OBS03,not a number\n")
    code, out = survey("run", path, "--force", "--job", "L1/OBS01")
    check(code != 0 and "positions.csv, line 4" in out,
          "a damaged positions.csv is named with its line: %d %s" % (code, out))


def native_survey(scratch):
    folder = os.path.join(scratch, "native")
    path = make(folder, "native")
    code, out = survey("run", path, "-j", "2")
    check(code == 0, "the native run finishes: " + out)
    segy = os.path.join(folder, "out", "L1", "OBS01", "L1_OBS01ch2.sgy")
    before = open(segy, "rb").read()
    write_positions(folder, OBS01_ROW)
    status = status_of(path)
    check("stale" not in status, "native jobs stay done with positions.csv: " + status)
    code, out = survey("run", path, "--force", "--job", "L1/OBS01")
    check(code == 0, "the native redo finishes: " + out)
    check(open(segy, "rb").read() == before, "the native file keeps its bytes")


def main():
    scratch = tempfile.mkdtemp(prefix="relocated-receiver-")
    try:
        standard_survey(scratch)
        native_survey(scratch)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    return finish("relocated receiver")


if __name__ == "__main__":
    sys.exit(main())
