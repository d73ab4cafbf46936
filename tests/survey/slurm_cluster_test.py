#!/usr/bin/env python3
"""The sample survey through a real Slurm on this machine: Debian's munged, slurmctld and
slurmd started as root with a one-node slurm.conf in a folder of the test's own, on ports of
the loopback range that were free a moment before. `obscut-survey submit` hands the jobs to
it; once the summary job has ended every output file must be byte for byte a local run's
(the job records and logs but for their times and the survey's folder). A second submit finds
nothing to do; after one station's recorder file is broken, a third submits only that
station's jobs, which fail, while the others stay done. The daemons it started are stopped at
the end, whatever happened.

Where the daemons cannot run (not root, Slurm or munge not installed, a daemon that does not
come up), the test says why and exits 77, which ctest reports as skipped.

Usage: slurm_cluster_test.py OBSCUT_SURVEY OBSCUT_SYNTH MAKE_SAMPLE_SURVEY_SH
"""
import json
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
from survey_script import check, finish  # noqa: E402

SURVEY, SYNTH, SAMPLE = sys.argv[1:4]
SKIP = 77
DAEMONS = {"munged": "/usr/sbin/munged", "slurmctld": "/usr/sbin/slurmctld",
           "slurmd": "/usr/sbin/slurmd"}
END_STATES = {"COMPLETED", "FAILED", "CANCELLED", "TIMEOUT", "OUT_OF_MEMORY", "NODE_FAIL",
              "BOOT_FAIL", "DEADLINE", "PREEMPTED"}
WAIT_FOR_CLUSTER_S = 30
WAIT_FOR_JOBS_S = 180
COMMAND_S = 120  # any one command


def skip(reason):
    print("SKIPPED: " + reason)
    sys.exit(SKIP)


def run(*arguments, env=None):
    """Exit code, standard output and standard error of a command bounded in time."""
    try:
        done = subprocess.run(list(arguments), capture_output=True, text=True, env=env,
                              timeout=COMMAND_S, stdin=subprocess.DEVNULL)
    except subprocess.TimeoutExpired:
        return -1, "", "%s did not end within %d s" % (arguments[0], COMMAND_S)
    return done.returncode, done.stdout, done.stderr


def free_ports(count):
    """Ports of the loopback range that nothing listens on now (the system's own choice)."""
    sockets = [socket.socket() for _ in range(count)]
    try:
        for each in sockets:
            each.bind(("127.0.0.1", 0))
        return [each.getsockname()[1] for each in sockets]
    finally:
        for each in sockets:
            each.close()


class Cluster:
    """A one-node Slurm of the test's own in `folder`: munged with its own key and socket,
    slurmctld and slurmd with its own state, spool, logs and ports."""

    def __init__(self, folder):
        self.folder = folder
        self.node = "obscut%d" % os.getpid()
        self.env = dict(os.environ, SLURM_CONF=os.path.join(folder, "slurm.conf"))
        self.started = []  # pid files of the daemons that started

    def path(self, name):
        return os.path.join(self.folder, name)

    def write_config(self):
        for sub in ("state", "spool"):
            os.makedirs(self.path(sub))
        with open(self.path("munge.key"), "wb") as key:
            key.write(os.urandom(1024))
        os.chmod(self.path("munge.key"), 0o400)
        controller, node = free_ports(2)
        lines = [
            "ClusterName=obscuttest",
            "SlurmctldHost=localhost(127.0.0.1)",
            "SlurmctldPort=%d" % controller,
            "SlurmdPort=%d" % node,
            "SlurmUser=root",
            "SlurmdUser=root",
            "AuthType=auth/munge",
            "CredType=cred/munge",
            "AuthInfo=socket=" + self.path("munge.socket"),
            "StateSaveLocation=" + self.path("state"),
            "SlurmdSpoolDir=" + self.path("spool"),
            "SlurmctldPidFile=" + self.path("slurmctld.pid"),
            "SlurmdPidFile=" + self.path("slurmd.pid"),
            "SlurmctldLogFile=" + self.path("slurmctld.log"),
            "SlurmdLogFile=" + self.path("slurmd.log"),
            # No cgroups: processes tracked through /proc, tasks not confined.
            "ProctrackType=proctrack/linuxproc",
            "TaskPlugin=task/none",
            "JobAcctGatherType=jobacct_gather/none",
            "AccountingStorageType=accounting_storage/none",
            "JobCompType=jobcomp/none",
            "SchedulerType=sched/builtin",
            "SelectType=select/cons_tres",
            "SelectTypeParameters=CR_Core_Memory",
            "MpiDefault=none",
            "ReturnToService=2",
            "MailProg=/bin/true",
            "NodeName=%s NodeHostname=localhost NodeAddr=127.0.0.1 CPUs=2 RealMemory=2048 "
            "State=UNKNOWN" % self.node,
            "PartitionName=obscut Nodes=%s Default=YES MaxTime=INFINITE State=UP" % self.node,
        ]
        with open(self.path("slurm.conf"), "w") as config:
            config.write("\n".join(lines) + "\n")

    def start(self):
        """True once the node is idle; else the daemons' logs are shown."""
        steps = [
            ("munged", [DAEMONS["munged"], "--force", "--socket=" + self.path("munge.socket"),
                        "--key-file=" + self.path("munge.key"),
                        "--log-file=" + self.path("munged.log"),
                        "--pid-file=" + self.path("munged.pid"),
                        "--seed-file=" + self.path("munged.seed")]),
            ("slurmctld", [DAEMONS["slurmctld"], "-i"]),
            ("slurmd", [DAEMONS["slurmd"], "-N", self.node]),
        ]
        for name, command in steps:
            code, out, err = run(*command, env=self.env)
            if code != 0:
                print("%s did not start (exit %d): %s" % (name, code, out + err))
                return False
            self.started.append(self.path(name + ".pid"))
        deadline = time.monotonic() + WAIT_FOR_CLUSTER_S
        while time.monotonic() < deadline:
            code, out, _ = run("sinfo", "-h", "-n", self.node, "-o", "%T", env=self.env)
            if code == 0 and out.strip() == "idle":
                return True
            time.sleep(0.5)
        print("the node was not idle within %d s" % WAIT_FOR_CLUSTER_S)
        return False

    def stop(self):
        """Ends the daemons this test started, newest first, and waits for them (bounded)."""
        for pid_file in reversed(self.started):
            pid = None
            deadline = time.monotonic() + 10
            while pid is None and time.monotonic() < deadline:  # a daemon writes it late
                try:
                    pid = int(open(pid_file).read().split()[0])
                except (OSError, ValueError, IndexError):
                    time.sleep(0.2)
            if pid is None:
                continue
            try:
                os.kill(pid, signal.SIGTERM)
            except ProcessLookupError:
                continue
            while time.monotonic() < deadline:
                try:
                    os.kill(pid, 0)
                except ProcessLookupError:
                    break
                time.sleep(0.2)
            else:
                os.kill(pid, signal.SIGKILL)

    def show_logs(self):
        for name in ("slurmctld.log", "slurmd.log", "munged.log"):
            try:
                print("--- %s (last lines)\n%s" % (
                    name, "".join(open(self.path(name)).readlines()[-15:])))
            except OSError:
                pass

    def wait_for(self, job):
        """The job's end state, or what it was when the time ran out."""
        deadline = time.monotonic() + WAIT_FOR_JOBS_S
        state = "unknown"
        while time.monotonic() < deadline:
            code, out, _ = run("scontrol", "-o", "show", "job", job, env=self.env)
            found = re.search(r"JobState=(\S+)", out) if code == 0 else None
            state = found.group(1) if found else state
            if state in END_STATES or "DependencyNeverSatisfied" in out:
                return state
            time.sleep(1)
        return state + " (still, after %d s)" % WAIT_FOR_JOBS_S


def submit(cluster, survey, *options):
    """submit's exit code, output and the arrays' and the summary's job ids it printed, the
    summary's last."""
    code, out, err = run(SURVEY, "submit", survey, "--scheduler", "slurm", "--partition",
                         "obscut", *options, env=cluster.env)
    ids = re.findall(r"^(?:array|summary) job (\d+)", out, re.MULTILINE)
    return code, out + err, ids


def comparable(path, survey_folder):
    """A file's bytes as two runs of one survey share them: a job record without its times, a
    log with the survey's folder as a name, a lock file (which names its last holder) not."""
    name = os.path.basename(path)
    data = open(path, "rb").read()
    if name == "job.json":
        record = json.loads(data)
        for key in ("started", "ended"):
            record.pop(key, None)
        for output in record.get("outputs", []):
            output.pop("modified_ns", None)
            if output["path"].endswith(".txt"):
                output.pop("size", None)  # the log names the survey's folder
        return json.dumps(record, sort_keys=True).encode()
    if name.endswith(".txt"):
        return data.replace(survey_folder.encode(), b"SURVEY")
    return data


def output_files(folder):
    found = set()
    for root, dirs, files in os.walk(folder):
        dirs[:] = [name for name in dirs if name != "slurm"]  # submit's scripts and logs
        found.update(os.path.relpath(os.path.join(root, name), folder) for name in files
                     if not name.endswith(".lock"))
    return found


def job_states(survey):
    """Each job's outcome by status --format json; a finished job whose redo failed is
    "stale, the redo failed" (or stopped), as its finished result stands."""
    code, out, _ = run(SURVEY, "status", survey, "--format", "json")
    states = {}
    for entry in json.loads(out or "[]"):
        redo = entry["last_redo"]
        states[entry["job"]] = entry["outcome"] + (", the redo " + redo["outcome"] if redo else "")
    return states


def main():
    if os.geteuid() != 0:
        skip("the Slurm daemons are started as root, and this test is not root")
    missing = [path for path in list(DAEMONS.values()) if not os.access(path, os.X_OK)]
    missing += [name for name in ("sbatch", "sinfo", "scontrol") if not shutil.which(name)]
    if missing:
        skip("Slurm or munge is not installed (scripts/install-deps.sh installs them): " +
             ", ".join(missing))

    scratch = tempfile.mkdtemp(prefix="obscut-slurm-")
    os.chmod(scratch, 0o755)  # munged wants every folder above its socket open to all
    cluster = Cluster(os.path.join(scratch, "slurm"))
    os.makedirs(cluster.folder, mode=0o755)
    try:
        cluster.write_config()
        if not cluster.start():
            cluster.show_logs()
            skip("the Slurm daemons did not come up on this machine (see above)")

        local = os.path.join(scratch, "local")
        code, out, err = run("bash", SAMPLE, SYNTH, local)
        check(code == 0, "the sample survey is made: " + out + err)
        queued = os.path.join(scratch, "queued")
        shutil.copytree(local, queued, copy_function=shutil.copy2)  # the inputs' times too
        code, out, err = run(SURVEY, "run", os.path.join(local, "survey.toml"), "-j", "2")
        check(code == 0, "the local run finishes: " + err)

        survey = os.path.join(queued, "survey.toml")
        # Two arrays (5 and 3 jobs), as a survey larger than the cluster's MaxArraySize.
        code, said, ids = submit(cluster, survey, "--array-size", "5")
        check(code == 0 and len(ids) == 3, "submit gives two arrays and a summary job: " + said)
        check("a disk of this machine" in said, "submit says the file system: " + said)
        if len(ids) == 3:
            state = cluster.wait_for(ids[2])
            check(state == "COMPLETED", "the summary job completed: " + state)
        for name in sorted(output_files(os.path.join(local, "out")) |
                           output_files(os.path.join(queued, "out"))):
            ours = os.path.join(queued, "out", name)
            theirs = os.path.join(local, "out", name)
            check(os.path.exists(ours) and os.path.exists(theirs) and
                  comparable(ours, queued) == comparable(theirs, local),
                  "%s is the local run's" % name)
        check(set(job_states(survey).values()) == {"done"}, "every job is done")

        code, said, ids = submit(cluster, survey)
        check(code == 0 and not ids and "nothing to submit" in said,
              "a second submit has nothing to do: " + said)

        broken = sorted(os.listdir(os.path.join(queued, "raw", "OBS02")))[0]
        with open(os.path.join(queued, "raw", "OBS02", broken), "r+b") as recorder:
            recorder.write(b"\xff" * 512)  # a header no recorder writes
        code, said, ids = submit(cluster, survey)
        check(code == 0 and len(ids) == 2 and "2 jobs" in said,
              "the third submit hands over the two jobs of the broken station: " + said)
        if len(ids) == 2:
            cluster.wait_for(ids[1])
        states = job_states(survey)
        for job, outcome in sorted(states.items()):
            if job.endswith("/OBS02"):
                check(outcome in ("stale, the redo failed", "stale, the redo stopped"),
                      "%s is redone and fails, its finished result kept: %s" % (job, outcome))
            else:
                check(outcome == "done", "%s stays done: %s" % (job, outcome))
        if len(states) != 8:
            check(False, "status lists the 8 jobs: %s" % states)
    finally:
        cluster.stop()
        if len(__import__("survey_script").FAILURES):
            cluster.show_logs()
            for root, _, files in os.walk(scratch):
                for name in files:
                    if name.endswith(".log") and "slurm" in root and "out" in root:
                        print("--- " + name + "\n" + open(os.path.join(root, name)).read())
        shutil.rmtree(scratch, ignore_errors=True)
    return finish("slurm_cluster_test")


if __name__ == "__main__":
    sys.exit(main())
