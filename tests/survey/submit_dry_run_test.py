#!/usr/bin/env python3
"""obscut-survey's commands for a cluster, without a cluster: `submit --dry-run` on the sample
survey (its scripts, the jobs left, the defaults and the options, nothing written), the array
script run by bash task by task as Slurm would and the summary script after it (every SEG-Y
file and summary file the same as a local run's), `jobs --sizes` against the files written,
`summary` from the records alone, `status --format json`, and the file system named by check.

Usage: submit_dry_run_test.py OBSCUT_SURVEY OBSCUT_SYNTH MAKE_SAMPLE_SURVEY_SH
"""
import filecmp
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
from survey_script import check, finish, run as run_program  # noqa: E402

SURVEY, SYNTH, SAMPLE = sys.argv[1:4]


def run(*arguments):
    return run_program(SURVEY, *arguments)


def dry_run(survey, *options):
    """Exit code, the array script, the summary script, the sbatch commands and stderr."""
    code, out, err = run("submit", survey, "--scheduler", "slurm", "--dry-run", *options)
    parts = re.split(r"^# \S+/(?:array|summary)\.sh\n|^# submitted with\n", out,
                     flags=re.MULTILINE)
    return (code, *(parts[1:4] if len(parts) == 4 else ["", "", ""]), err)


def sgy_files(folder):
    found = []
    for root, _, files in os.walk(folder):
        found += [os.path.relpath(os.path.join(root, name), folder) for name in files
                  if name.endswith(".sgy")]
    return sorted(found)


def main():
    scratch = tempfile.mkdtemp(prefix="obscut-submit-")
    try:
        local = os.path.join(scratch, "local")
        code, out, err = run_program("bash", SAMPLE, SYNTH, local)
        check(code == 0, "the sample survey is made: " + err)
        tasks = os.path.join(scratch, "tasks")
        shutil.copytree(local, tasks)
        survey = os.path.join(tasks, "survey.toml")

        code, array, summary, commands, err = dry_run(
            survey, "--max-parallel", "3", "--partition", "short", "--account", "geo",
            "--sbatch-option", "--qos=long", "--sbatch-option=--constraint=ssd")
        check(code == 0, "dry run exits 0: " + err)
        ids = re.findall(r"^  '([^']+)'$", array, re.MULTILINE)
        check(ids == ["L%d/OBS0%d" % (line, station) for line in (1, 2)
                      for station in range(1, 5)], "one task a job, in survey order: %s" % ids)
        for line in ("#SBATCH --array=1-8%3", "#SBATCH --partition=short",
                     "#SBATCH --account=geo", "#SBATCH --qos=long",
                     "#SBATCH --constraint=ssd", "#SBATCH --mem=256M",
                     "#SBATCH --time=0:10:00", "#SBATCH --cpus-per-task=1"):
            check(line in array.splitlines(), "the array script holds %s:\n%s" % (line, array))
        check("--array" not in summary and "#SBATCH --partition=short" in summary and
              re.search(r" summary '[^']*survey\.toml'$", summary.strip()),
              "the summary script runs summary on the same partition:\n" + summary)
        check("--dependency=afterany:ARRAY_JOB_ID" in commands,
              "the summary waits for the array however it ends: " + commands)
        check(not os.path.exists(os.path.join(tasks, "out")), "a dry run writes nothing")
        check("a disk of this machine" in err, "submit names the file system: " + err)

        # More jobs than an array may have: several arrays, one after another under
        # --max-parallel, the summary after all of them.
        code, out, err = run("submit", survey, "--scheduler", "slurm", "--dry-run",
                             "--array-size", "3", "--max-parallel", "2")
        check(re.findall(r"^#SBATCH --array=(\S+)$", out, re.MULTILINE) ==
              ["1-3%2", "1-3%2", "1-2%2"] and
              re.findall(r"^  '([^']+)'$", out, re.MULTILINE) == ids,
              "8 jobs in arrays of 3, 3 and 2, in survey order:\n" + out)
        for command in ("sbatch --parsable '", "--dependency=afterany:ARRAY_1_JOB_ID '",
                        "--dependency=afterany:ARRAY_2_JOB_ID '",
                        "--dependency=afterany:ARRAY_1_JOB_ID:ARRAY_2_JOB_ID:ARRAY_3_JOB_ID '"):
            check(command in out, "the commands hold %s:\n%s" % (command, out))
        check("in 3 arrays" in err, "the dry run counts the arrays: " + err)

        code, array, _, _, err = dry_run(survey, "--time-per-job", "2:00:00",
                                         "--mem-per-job", "3G")
        check("#SBATCH --time=2:00:00" in array and "#SBATCH --mem=3G" in array,
              "time and memory as given:\n" + array)
        for bad in (["--time-per-job", "2h"], ["--mem-per-job", "3GB"],
                    ["--max-parallel", "0"], ["--array-size", "x"],
                    ["--sbatch-option", "qos=long"],
                    ["--partition", "a b"]):
            code, _, _, _, err = dry_run(survey, *bad)
            check(code == 2 and bad[0] in err, "%s refused: %d %s" % (bad, code, err))
        code, _, err = run("submit", survey, "--dry-run")
        check(code == 2 and "--scheduler" in err, "the scheduler is required: " + err)

        # Slurm's part played by bash: each task with its SLURM_ARRAY_TASK_ID, then the summary.
        for task in range(1, len(ids) + 1):
            done = subprocess.run(["bash", "-c", array], capture_output=True, text=True,
                                  env=dict(os.environ, SLURM_ARRAY_TASK_ID=str(task)))
            check(done.returncode == 0 and ids[task - 1] in done.stderr,
                  "task %d runs %s: %s" % (task, ids[task - 1], done.stderr))
        done = subprocess.run(["bash", "-c", summary], capture_output=True, text=True)
        check(done.returncode == 0, "the summary script finishes: " + done.stderr)
        code, out, err = run("run", os.path.join(local, "survey.toml"), "-j", "2")
        check(code == 0, "the local run finishes: " + err)
        files = sgy_files(os.path.join(local, "out"))
        check(len(files) == 32 and files == sgy_files(os.path.join(tasks, "out")),
              "the same SEG-Y files: %s" % files)
        match, differ, errors = filecmp.cmpfiles(os.path.join(local, "out"),
                                                 os.path.join(tasks, "out"),
                                                 files + ["summary.csv", "summary.md"],
                                                 shallow=False)
        check(not differ and not errors, "byte for byte the local run's: %s %s" % (differ, errors))

        code, _, _, _, err = dry_run(survey)
        check(code == 0 and "nothing to submit" in err, "nothing left to submit: " + err)

        # jobs --sizes forecasts the bytes the jobs wrote.
        code, out, err = run("jobs", survey, "--sizes")
        check(code == 0, "jobs --sizes: " + err)
        for row in out.splitlines()[1:9]:
            job, _, written = row.split()[:3]
            folder = os.path.join(tasks, "out", job)
            actual = sum(os.path.getsize(os.path.join(folder, name))
                         for name in os.listdir(folder) if name.endswith(".sgy"))
            check(int(written) == actual, "%s writes %s bytes as forecast: %d" %
                  (job, written, actual))
        check("8 jobs:" in out and "256 MiB" in out, "the total and the task's ask: " + out)

        # summary from the records alone: the same files as the run's, and its exit status.
        written = open(os.path.join(tasks, "out", "summary.csv"), "rb").read()
        os.remove(os.path.join(tasks, "out", "summary.csv"))
        code, out, err = run("summary", survey)
        check(code == 0 and "L2    OBS04    done" in out, "summary of a done survey: " + out)
        check(open(os.path.join(tasks, "out", "summary.csv"), "rb").read() == written,
              "summary writes the run's summary.csv")
        shutil.rmtree(os.path.join(tasks, "out", "L1", "OBS03"))
        code, out, err = run("summary", survey)
        check(code == 1 and re.search(r"L1 +OBS03 +not run", out),
              "a job not run makes summary exit 1: %d %s" % (code, out))

        code, out, err = run("status", survey, "--format", "json")
        entries = {entry["job"]: entry for entry in json.loads(out)} if out else {}
        check(code == 1 and len(entries) == 8, "status json lists 8 jobs: %d %s" % (code, err))
        done_entry = entries.get("L1/OBS01", {})
        check(done_entry.get("outcome") == "done" and done_entry.get("traces") == 10 and
              done_entry.get("line") == "L1" and done_entry.get("station") == "OBS01" and
              done_entry.get("lock_holder", 0) is None and done_entry.get("last_redo", 0) is None,
              "a done job's entry: %s" % done_entry)
        check(entries.get("L1/OBS03", {}).get("outcome") == "not run", "a job not run")
        os.utime(os.path.join(tasks, "shots", "L2", "OBS02.txt"), (1, 1))
        code, out, err = run("status", survey, "--format", "json", "--only", "L2/OBS02")
        entry = json.loads(out)[0] if code == 1 and out else {}
        check(entry.get("outcome") == "stale" and len(entry.get("stale_reasons", [])) == 1 and
              "shots/L2/OBS02.txt" in entry["stale_reasons"][0],
              "a stale job's reasons: %s" % entry)

        code, out, err = run("check", survey)
        check("output folder " in out and "a disk of this machine" in out,
              "check names the output's file system: " + out)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    return finish("submit_dry_run_test")


if __name__ == "__main__":
    sys.exit(main())
