#!/usr/bin/env python3
"""A relocation from the recordings up: obscut-synth places an instrument 600 m from its drop
point and records a line and a cross line over the drop point, obscut-survey cuts the
recording, picks the direct water wave automatically and relocates the instrument. The place
found lies within 10 m of the true one and inside its 2-sigma values; with the first line's
picks alone, the along-line/cross-line ambiguity is reported, naming the station, and the
station's row of positions.csv stays as it was.

Usage: relocation_end_to_end_test.py OBSCUT_SURVEY OBSCUT_SYNTH MAKE_SURVEY_PY
"""
import csv
import importlib.util
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
from survey_script import check, finish, run as run_program  # noqa: E402

SURVEY, SYNTH, MAKER = sys.argv[1:4]
OFFSET_M = 600.0
AZIMUTH_DEG = 200.0


def run(*arguments):
    return run_program(SURVEY, *arguments)


def split_table():
    """make-survey.py's split of one shot table into consecutive lines."""
    found = importlib.util.spec_from_file_location("make_survey", MAKER)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module.split_table


def survey_file(lines):
    text = ('[survey]\noutput = "out"\nmin_time = 0\nmax_time = 8\nchannel = 0\n'
            'placement = "exact"\n\n[[station]]\nname = "OBS07"\n'
            'recorder_files = "raw/OBS07/OBS*.001"\n')
    for line in lines:
        text += '\n[[line]]\nname = "%s"\nshot_table = "shots/%s/{station}.txt"\n' % (line, line)
    return text


def main():
    scratch = tempfile.mkdtemp(prefix="relocation-end-to-end-")
    try:
        raw = os.path.join(scratch, "raw", "OBS07")
        # 61 shots on each line, 100 m apart, 3 km either side of the drop point.
        made = subprocess.run(
            [SYNTH, "--out", raw, "--station", "OBS07", "--files", "1", "--file-seconds", "1500",
             "--sample-rate", "100", "--shot-interval", "12", "--shots", "122",
             "--max-range", "3", "--cross-line", "--instrument-offset", "%g" % OFFSET_M,
             "--instrument-azimuth", "%g" % AZIMUTH_DEG, "--seed", "3"],
            capture_output=True, text=True, check=True)
        truth = re.search(r"instrument at Y (\S+) km, X (\S+) km, (\S+) m deep", made.stdout)
        check(truth is not None, "obscut-synth names the instrument's place: " + made.stdout)
        true_y, true_x, true_depth = (float(value) for value in truth.groups())
        table = os.path.join(raw, "shots.txt")
        with open(table) as file:
            parts = split_table()(file.read(), 2)
        os.remove(table)
        for line, part in zip(["L1", "L2"], parts):
            os.makedirs(os.path.join(scratch, "shots", line))
            with open(os.path.join(scratch, "shots", line, "OBS07.txt"), "w") as file:
                file.write(part)
        survey = os.path.join(scratch, "survey.toml")
        with open(survey, "w") as file:
            file.write(survey_file(["L1", "L2"]))

        code, _, err = run("run", survey)
        check(code == 0, "the run finishes: " + err)
        # The water wave comes first within about 2.7 km of this station.
        code, _, err = run("pick", survey, "--phase", "Pw", "--first-arrival",
                           "--max-offset", "2")
        check(code == 0, "the water wave is picked: " + err)
        code, out, err = run("relocate", survey)
        check(code == 0 and out.startswith("OBS07: y "), "the relocation succeeds: " + out + err)
        positions = os.path.join(scratch, "out", "positions.csv")
        with open(positions) as file:
            rows = list(csv.DictReader(file))
        check(len(rows) == 1 and rows[0]["station"] == "OBS07", "one row: %s" % rows)
        row = rows[0]
        error_y = 1000.0 * abs(float(row["y_km"]) - true_y)
        error_x = 1000.0 * abs(float(row["x_km"]) - true_x)
        check(math.hypot(error_y, error_x) <= 10.0,
              "within 10 m of the truth: %.1f m, %.1f m off" % (error_y, error_x))
        check(error_y <= float(row["y_2sigma_m"]) and error_x <= float(row["x_2sigma_m"]),
              "inside the 2-sigma values: %s" % row)
        check(abs(float(row["depth_m"]) - true_depth) <= float(row["depth_2sigma_m"]),
              "the depth within its 2-sigma value: %s against %.1f m" % (row, true_depth))
        check(abs(float(row["drift_m"]) - OFFSET_M) <= 10.0 and
              abs(float(row["drift_azimuth_deg"]) - AZIMUTH_DEG) <= 1.0,
              "the drift: %s" % row)
        check(int(row["picks_used"]) >= 60, "the picks of both lines are used: %s" % row)
        for name in ["OBS07_residuals.csv", "OBS07_relocation.svg"]:
            check(os.path.isfile(os.path.join(scratch, "out", "relocation", name)), name)

        # The first line alone passes over the drop point, beside the instrument.
        with open(positions) as file:
            before = file.read()
        one_line = os.path.join(scratch, "one-line.toml")
        with open(one_line, "w") as file:
            file.write(survey_file(["L1"]))
        code, _, err = run("relocate", one_line)
        check(code == 1 and err.startswith("station OBS07: ") and
              "along-line/cross-line ambiguity" in err,
              "one line: the ambiguity is reported: %d %s" % (code, err))
        with open(positions) as file:
            check(file.read() == before, "positions.csv stays as it was")
    finally:
        shutil.rmtree(scratch)
    return finish("relocation end to end")


if __name__ == "__main__":
    sys.exit(main())
