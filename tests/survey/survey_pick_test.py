#!/usr/bin/env python3
"""obscut-survey pick on a small synthetic survey whose arrival times are known: the water
wave picked near each station, hand picks untouched, a re-run changing nothing, older picks
files taken in, a phase followed from two hand picks, command lines that are refused, and a
pick stopped by Ctrl-C.

Usage: survey_pick_test.py OBSCUT_SURVEY OBSCUT_SYNTH MAKE_SURVEY_PY
"""
import csv
import math
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
from survey_script import check, finish, make_survey, run as run_program  # noqa: E402

SURVEY, SYNTH, MAKER = sys.argv[1:4]
INTERVAL = 0.01  # s: 100 samples per second


def run(*arguments):
    return run_program(SURVEY, *arguments)


def picks_of(path):
    with open(path) as file:
        return list(csv.DictReader(line for line in file if not line.startswith("#")))


def shot_table(path):
    """Each shot's signed range (km) and water depth (km)."""
    shots = {}
    for line in open(path).read().splitlines()[7:]:
        fields = line.split()
        if len(fields) >= 9:
            shots[int(fields[0])] = (float(fields[7]), float(fields[8]) / 1000.0)
    return shots


def water_peak(shot):
    """When obscut-synth puts the direct water wave's peak: at 1.5 km/s through the water
    depth the shot table gives."""
    range_km, depth_km = shot
    return math.hypot(range_km, depth_km) / 1.5


def interrupted_pick(scratch):
    """Ctrl-C while a pick runs: the job picked before it keeps a whole picks file, no job
    starts after it, nothing half-written is left, and the command exits as an interrupted
    run does. The pick's standard error is a pipe the test has filled, so that the pick waits
    in writing its first progress line, after its first job's picks are filed and before the
    second job starts, until the test has sent the interrupt and empties the pipe: no timing
    involved."""
    folder = os.path.join(scratch, "interrupted")
    make_survey(MAKER, SYNTH, folder, "--stations", "3", "--lines", "1", "--files", "1",
                "--file-seconds", "600", "--sample-rate", "100", "--shot-interval", "20",
                "--max-time", "12", "--max-range", "8")
    survey = os.path.join(folder, "survey.toml")
    code, _, err = run("run", survey)
    check(code == 0, "the run of the survey to interrupt finishes: " + err)
    out = os.path.join(folder, "out", "L1")
    picks1 = os.path.join(out, "OBS01", "L1_OBS01ch1.picks.csv")

    readable, writable = os.pipe()
    os.set_blocking(writable, False)
    filler = 0
    try:
        while True:
            filler += os.write(writable, b"x" * 4096)
    except BlockingIOError:
        pass
    try:
        while True:
            filler += os.write(writable, b"x")
    except BlockingIOError:
        pass
    os.set_blocking(writable, True)
    picking = subprocess.Popen([SURVEY, "pick", survey, "--phase", "Pw", "--first-arrival",
                                "--max-offset", "2.5", "-j", "1"],
                               stdout=subprocess.PIPE, stderr=writable, text=True)
    os.close(writable)
    # The first job's picks are filed before its progress line, which then waits.
    for _ in range(6000):
        if os.path.exists(picks1) or picking.poll() is not None:
            break
        try:
            picking.wait(timeout=0.05)
        except subprocess.TimeoutExpired:
            pass
    check(picking.poll() is None and os.path.exists(picks1),
          "the pick waits after filing its first job's picks")
    picking.send_signal(signal.SIGINT)
    chunks = []
    while True:
        chunk = os.read(readable, 65536)
        if not chunk:
            break
        chunks.append(chunk)
    os.close(readable)
    stdout, _ = picking.communicate()
    err = b"".join(chunks)[filler:].decode()
    check(picking.returncode == 1, "an interrupted pick exits 1, got %d: %s" %
          (picking.returncode, err))
    check("Interrupted: no new job starts" in err, "the interrupt is said: " + err)
    check(re.search(r"^L1/OBS02 +not picked: interrupted$", stdout, re.M) and
          re.search(r"^L1/OBS03 +not picked: interrupted$", stdout, re.M) and
          re.search(r"interrupted, 2 jobs not picked$", stdout, re.M),
          "no job starts after the interrupt: " + stdout)
    check(len(picks_of(picks1)) >= 1, "the first job's picks are filed whole")
    for station in ("OBS02", "OBS03"):
        check(not os.path.exists(os.path.join(out, station, "L1_%sch1.picks.csv" % station)),
              "no picks file for %s, never started" % station)
    leftovers = [name for _, _, names in os.walk(out) for name in names if ".partial-" in name]
    check(not leftovers, "no temporary file is left: %s" % leftovers)

    # A pick run afterwards finishes the rest and leaves the first job's picks as they were.
    before = open(picks1, "rb").read()
    code, stdout, err = run("pick", survey, "--phase", "Pw", "--first-arrival",
                            "--max-offset", "2.5")
    check(code == 0 and "not picked" not in stdout, "the next pick finishes: " + stdout + err)
    check(open(picks1, "rb").read() == before, "the first job's picks were whole and final")


def main():
    scratch = tempfile.mkdtemp(prefix="survey-pick-")
    try:
        make_survey(MAKER, SYNTH, scratch, "--stations", "2", "--lines", "1", "--files", "1",
                    "--file-seconds", "1200", "--sample-rate", "100", "--shot-interval", "20",
                    "--max-time", "12", "--max-range", "8")
        survey = os.path.join(scratch, "survey.toml")
        code, _, err = run("run", survey)
        check(code == 0, "the run finishes: " + err)
        folder = os.path.join(scratch, "out", "L1")
        picks1 = os.path.join(folder, "OBS01", "L1_OBS01ch1.picks.csv")
        picks2 = os.path.join(folder, "OBS02", "L1_OBS02ch1.picks.csv")

        # A picks file of today's viewer (five columns, no conversion note) with a hand pick
        # of the water wave placed on purpose away from the arrival, and one of another phase.
        hand = ("# my notes\n"
                "shot,offset_km,time_s,uncertainty_s,phase\n"
                "30,0.000,2.500,0.005,4\n"
                "40,2.758,2.700,0.050,1\n")
        with open(picks1, "w") as file:
            file.write(hand)

        code, out, err = run("pick", survey, "--phase", "Pw", "--first-arrival",
                             "--max-offset", "2.5", "-j", "2")
        check(code == 0, "pick finishes: " + out + err)
        check("L1/OBS01" in out and "L1/OBS02" in out, "a summary line per job: " + out)

        # Water-wave picks land on the arrival: every pick the same distance from the
        # synthetic peak (the onset comes a fixed time before it) within 3 samples.
        for station, path in (("OBS01", picks1), ("OBS02", picks2)):
            shots = shot_table(os.path.join(scratch, "shots", "L1", station + ".txt"))
            rows = [r for r in picks_of(path) if r.get("source") == "auto"]
            check(len(rows) >= 5, station + ": at least 5 automatic picks, got %d" % len(rows))
            residuals = [float(r["time_s"]) - water_peak(shots[int(r["shot"])])
                         for r in rows]
            for r in rows:
                check(abs(float(r["offset_km"])) <= 2.5, station + ": pick beyond --max-offset")
                check(int(r["phase"]) == 4, station + ": filed under Pw's code 4")
                check(float(r["snr"]) >= 1.5 and float(r["correlation"]) >= 0.6,
                      station + ": quality recorded and above the thresholds: %s" % r)
            if residuals:
                middle = statistics.median(residuals)
                check(-0.3 <= middle <= 0.0,
                      station + ": onset before the peak, by %.3f s" % middle)
                check(all(abs(x - middle) <= 3 * INTERVAL + 1e-9 for x in residuals),
                      station + ": picks within 3 samples of one another's onset: %s" %
                      residuals)

        # The hand picks stay as they were, notes too; the automatic pick of shot 30 gave way.
        text = open(picks1).read()
        check(open(picks1 + ".previous").read() == hand, "the replaced file kept as .previous")
        # The file had no note of the conversion its picks were made on: none is made up.
        check(text.startswith("# my notes\n") and "# made on" not in text,
              "the user's note is kept, no conversion note is added")
        rows = picks_of(picks1)
        by_shot_phase = {(r["shot"], r["phase"]): r for r in rows}
        check(by_shot_phase[("30", "4")]["time_s"] == "2.500" and
              by_shot_phase[("30", "4")]["source"] == "hand", "the hand pick of shot 30 stays")
        check(by_shot_phase[("40", "1")]["time_s"] == "2.700", "the Pg hand pick stays")

        water = {r["shot"]: float(r["time_s"]) for r in picks_of(picks2)
                 if r.get("source") == "auto"}

        # A re-run changes nothing, byte for byte.
        before = {p: open(p, "rb").read() for p in (picks1, picks2)}
        code, _, _ = run("pick", survey, "--phase", "4", "--first-arrival", "--max-offset", "2.5")
        check(code == 0, "the re-run finishes")
        check(all(open(p, "rb").read() == b for p, b in before.items()), "a re-run is idempotent")

        # A user accepts one automatic pick and moves it: it is a hand pick from then on, and a
        # re-run with other settings replaces only the automatic ones.
        lines = open(picks2).read().splitlines()
        auto_line = next(i for i, l in enumerate(lines) if l.endswith(",auto," + l.split(",auto,")[-1]) and ",auto," in l)
        fields = lines[auto_line].split(",")
        accepted_shot = fields[0]
        fields[2] = "%.3f" % (float(fields[2]) + 0.1)
        fields[5:] = ["hand", "", ""]
        lines[auto_line] = ",".join(fields)
        open(picks2, "w").write("\n".join(lines) + "\n")
        code, _, _ = run("pick", survey, "--phase", "Pw", "--first-arrival", "--max-offset", "1",
                         "--only", "L1/OBS02")
        check(code == 0, "the narrower re-run finishes")
        rows = picks_of(picks2)
        accepted = [r for r in rows if r["shot"] == accepted_shot and r["phase"] == "4"]
        check(len(accepted) == 1 and accepted[0].get("source", "hand") == "hand" and
              accepted[0]["time_s"] == fields[2], "the accepted and moved pick stays")
        check(all(abs(float(r["offset_km"])) <= 1.0 for r in rows
                  if r.get("source") == "auto"), "earlier automatic picks beyond 1 km withdrawn")

        # A phase followed from two hand picks: Pg seeded on two of the water wave's traces on
        # one side of the station follows the water wave.
        first_shot = min(water, key=int)
        seeds = [first_shot, str(int(first_shot) + 3)]
        check(seeds[1] in water, "water-wave picks to seed the guide: %s" % water)
        with open(picks2, "a") as file:
            for shot in seeds:
                file.write("%s,0.000,%.3f,0.050,1,hand,,\n" % (shot, water[shot]))
        code, out, err = run("pick", survey, "--phase", "Pg", "--guided", "--job", "L1/OBS02")
        check(code == 0, "the guided pick finishes: " + out + err)
        guided = {r["shot"]: float(r["time_s"]) for r in picks_of(picks2)
                  if r["phase"] == "1" and r.get("source") == "auto"}
        check(len(guided) >= 2, "the guide follows its seeds: %s" % guided)
        for shot, time in guided.items():
            if shot in water:
                check(abs(time - water[shot]) <= 3 * INTERVAL + 1e-9,
                      "guided pick of shot %s at %.3f, the water wave at %.3f" %
                      (shot, time, water[shot]))
        code, out, _ = run("pick", survey, "--phase", "PmP", "--guided", "--job", "L1/OBS02")
        check(code == 0 and "skipped: fewer than two hand picks of PmP" in out,
              "a job without two hand picks is passed over: " + out)

        # A picks file with a line that does not read is left alone, and the job fails.
        broken = "shot,offset_km,time_s,uncertainty_s,phase\n30,0.000,oops,0.005,4\n"
        open(picks1, "w").write(broken)
        code, _, err = run("pick", survey, "--phase", "Pw", "--first-arrival",
                           "--only", "L1/OBS01")
        check(code == 1 and "line 2" in err, "a bad picks line fails the job: " + err)
        check(open(picks1).read() == broken, "the bad picks file is left as it was")

        # A job that a run is converting is not picked (its folder may be about to be
        # replaced), and its picks file stays as it was.
        import fcntl
        # (a POSIX record lock, which the run's open-file lock conflicts with)
        with open(os.path.join(folder, ".OBS02.lock"), "a") as lock:
            fcntl.lockf(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
            before = open(picks2, "rb").read()
            code, _, err = run("pick", survey, "--phase", "Pw", "--first-arrival",
                               "--job", "L1/OBS02")
            check(code == 1 and "L1/OBS02: is being converted by another run" in err,
                  "a locked job is not picked: " + err)
            check(open(picks2, "rb").read() == before, "the locked job's picks stay")

        # Command lines that are refused, with what the message says.
        bad = [
            (["pick", survey, "--first-arrival"], "--phase"),
            (["pick", survey, "--phase", "Pw"], "one of --first-arrival and --guided"),
            (["pick", survey, "--phase", "Pw", "--first-arrival", "--guided"], "one of"),
            (["pick", "--phase", "Pw", "--first-arrival"], "a survey file is required"),
            (["pick", survey, "--phase", "Sx", "--first-arrival"], "no phase Sx"),
            (["pick", survey, "--phase", "Pw", "--first-arrival", "--channel", "5"],
             "--channel"),
            (["pick", survey, "--phase", "Pw", "--first-arrival", "--max-offset", "-1"],
             "--max-offset"),
            (["pick", survey, "--phase", "Pw", "--first-arrival", "--velocities", "5,8"],
             "--velocities"),
            (["pick", survey, "--phase", "Pw", "--first-arrival", "--reduced", "6,1,0"],
             "--reduced"),
            (["pick", survey, "--phase", "Pw", "--first-arrival", "--band", "3"], "--band"),
            (["pick", survey, "--phase", "Pw", "--guided", "--velocities", "8,6"], "--guided"),
            (["pick", survey, "--phase", "Pw", "--first-arrival", "--job", "L1/OBS01",
              "--only", "L1"], "do not go together"),
            (["pick", survey, "--phase", "Pw", "--first-arrival", "--job", "L9/OBS01"],
             "no job L9/OBS01"),
            (["pick", survey, "--phase", "Pw", "--first-arrival", "--min-correlation", "2"],
             "--min-correlation"),
            (["pick", survey, "--phase", "Pw", "--first-arrival", "--frobnicate", "1"],
             "unknown option --frobnicate"),
        ]
        for arguments, message in bad:
            code, _, err = run(*arguments)
            check(code == 2 and message in err,
                  "%s: exit 2 naming %s, got %d: %s" % (" ".join(arguments[2:]), message, code,
                                                        err))
        code, out, _ = run("pick", "--help")
        check(code == 0 and "\n  pick " in out and "--first-arrival" in out and
              "--min-correlation C" in out, "pick --help lists pick and its options: " + out)

        interrupted_pick(scratch)
    finally:
        shutil.rmtree(scratch)
    return finish("survey pick")


if __name__ == "__main__":
    sys.exit(main())
