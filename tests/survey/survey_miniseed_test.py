#!/usr/bin/env python3
"""One synthetic survey three ways: its recorder files, the same recordings as miniSEED day
files in one folder per station, and as an SDS archive (written by obscut-to-mseed, libmseed's
writer). obscut-survey runs all three in the standard SEG-Y format; segyio reads every trace,
which must hold the same samples (the recorder counts minus 32768) in all three, as 2-byte
integers from the recorder and 4-byte integers from miniSEED. Then a changed day file makes
its station's job stale, and only that job is run again. The obscut-batch command a job's
record holds writes the job's SEG-Y files byte for byte.

Usage: survey_miniseed_test.py OBSCUT_SURVEY OBSCUT_SYNTH MAKE_SURVEY_PY OBSCUT_BATCH
The miniSEED writer obscut-to-mseed is the one beside OBSCUT_SYNTH.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
from survey_script import check, finish, make_survey, run as run_program  # noqa: E402

SURVEY, SYNTH, MAKER, BATCH = (os.path.abspath(path) for path in sys.argv[1:5])
STATIONS = ["OBS01", "OBS02"]

try:
    import numpy
    import segyio
except ImportError as error:
    sys.exit(f"survey_miniseed_test: needs segyio and numpy (Debian python3-segyio): {error}")


def run(*arguments):
    return run_program(SURVEY, *arguments)


def make(folder, *options):
    make_survey(MAKER, SYNTH, folder, "--stations", str(len(STATIONS)), "--lines", "1",
                "--files", "3", "--file-seconds", "600", "--gap", "3", "--sample-rate", "100",
                "--seed", "5", "--segy-format", "standard", *options)


def traces(path):
    """Every trace's samples and the file's sample format code."""
    with segyio.open(path, ignore_geometry=True) as file:
        return numpy.array([trace for trace in file.trace]).astype(numpy.int64), int(file.format)


def state_of(status_text, station):
    for line in status_text.splitlines():
        words = line.split()
        if words and words[0] == "L1/" + station:
            return words[1]
    return None


def main():
    scratch = tempfile.mkdtemp(prefix="survey-miniseed-")
    try:
        surveys = {kind: os.path.join(scratch, kind) for kind in ("recorder", "plain", "sds")}
        make(surveys["recorder"])
        make(surveys["plain"], "--miniseed", "plain", "--record-length", "512")
        make(surveys["sds"], "--miniseed", "sds")
        check(os.path.isdir(os.path.join(surveys["sds"], "sds", "1996", "XX", "OBS01", "HHZ.D")),
              "the SDS archive has its YEAR/NET/STA/CHA.D folders")

        for kind, folder in surveys.items():
            toml = os.path.join(folder, "survey.toml")
            code, out, err = run("check", toml)
            check(code == 0, f"{kind}: check passes ({err.strip()})")
            code, out, err = run("run", toml)
            check(code == 0, f"{kind}: run finishes ({err.strip()})")

        compared = 0
        for station in STATIONS:
            for channel in range(1, 5):
                name = f"L1/{station}/L1_{station}ch{channel}.sgy"
                recorded, recorder_format = traces(os.path.join(surveys["recorder"], "out", name))
                check(recorder_format == 3, f"{name}: the recorder's traces are 2-byte integers")
                for kind in ("plain", "sds"):
                    samples, sample_format = traces(os.path.join(surveys[kind], "out", name))
                    check(sample_format == 2, f"{kind} {name}: miniSEED traces are 4-byte integers")
                    check(samples.shape == recorded.shape,
                          f"{kind} {name}: {samples.shape} traces x samples, the recorder's "
                          f"{recorded.shape}")
                    if samples.shape == recorded.shape:
                        differing = int((samples != recorded).sum())
                        check(differing == 0,
                              f"{kind} {name}: {differing} samples differ from the recorder's")
                        compared += samples.size
        check(compared > 100_000, f"{compared} samples compared")

        # The record's command, run in the survey's folder, writes the same bytes.
        for kind in ("plain", "sds"):
            folder = surveys[kind]
            with open(os.path.join(folder, "out", "L1", "OBS01", "job.json")) as file:
                command = json.load(file)["command"]
            at = command.index("--output")
            command[at + 1] = os.path.join(scratch, kind + "-batch_L1_OBS01")
            done = subprocess.run([BATCH, *command[1:]], cwd=folder, capture_output=True,
                                  text=True)
            check(done.returncode == 0, f"{kind}: the record's command runs ({done.stderr})")
            for channel in range(1, 5):
                with open(command[at + 1] + f"ch{channel}.sgy", "rb") as ours, open(
                        os.path.join(folder, "out", "L1", "OBS01", f"L1_OBS01ch{channel}.sgy"),
                        "rb") as job:
                    check(ours.read() == job.read(),
                          f"{kind}: the record's command writes ch{channel} as the job did")

        # A day file of OBS01 changes: its job, and only it, is stale, and is run again.
        for kind, changed in (
                ("plain", os.path.join("mseed", "OBS01", "XX.OBS01.00.HH1.D.1996.060")),
                ("sds", os.path.join("sds", "1996", "XX", "OBS01", "HH1.D",
                                     "XX.OBS01.00.HH1.D.1996.060"))):
            toml = os.path.join(surveys[kind], "survey.toml")
            path = os.path.join(surveys[kind], changed)
            check(os.path.isfile(path), f"{kind}: {changed} was written")
            stamp = os.stat(path)
            os.utime(path, ns=(stamp.st_atime_ns, stamp.st_mtime_ns + 1_000_000_000))
            code, out, err = run("status", toml)
            check(state_of(out, "OBS01") == "stale" and changed in out,
                  f"{kind}: the changed day file makes L1/OBS01 stale, naming it:\n{out}")
            check(state_of(out, "OBS02") == "done", f"{kind}: L1/OBS02 stays done:\n{out}")
            code, out, err = run("run", toml)
            check(code == 0, f"{kind}: the stale job runs again ({err.strip()})")
            code, out, err = run("status", toml)
            check(state_of(out, "OBS01") == "done", f"{kind}: L1/OBS01 is done again:\n{out}")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    return finish("survey_miniseed_test")


if __name__ == "__main__":
    sys.exit(main())
