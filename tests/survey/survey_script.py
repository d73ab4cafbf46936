"""What the survey tests written in Python share: checks that go on after a failure, a
program's run with its exit code and output, the small synthetic surveys
scripts/make-survey.py makes, and the test's end.

The tests run as `python3 tests/survey/<test>.py OBSCUT_SURVEY ...`, so Python finds this
file beside them.
"""
import subprocess
import sys

FAILURES = []
CHECKED = [0]


def check(condition, what):
    """Counts the check; a failure is told on standard error at once and counted by finish."""
    CHECKED[0] += 1
    if not condition:
        FAILURES.append(what)
        print("FAILED: " + what, file=sys.stderr)


def run(program, *arguments):
    """The program's exit code, standard output and standard error."""
    done = subprocess.run([program, *arguments], capture_output=True, text=True)
    return done.returncode, done.stdout, done.stderr


def make_survey(maker, synth, folder, *options):
    """A synthetic survey in `folder`, made by scripts/make-survey.py (`maker`) with
    obscut-synth (`synth`) and `options`; stops the test with make-survey.py's own words
    when it fails."""
    done = subprocess.run([sys.executable, maker, "--synth", synth, "--out", folder, *options],
                          capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit("make-survey.py %s failed (exit %d): %s" %
                 (" ".join(options), done.returncode, done.stdout + done.stderr))


def finish(name):
    """The test's exit status: 1 when a check failed, saying how many, else 0."""
    if FAILURES:
        print("%s: %d of %d checks failed" % (name, len(FAILURES), CHECKED[0]), file=sys.stderr)
        return 1
    print("%s: all %d checks passed" % (name, CHECKED[0]))
    return 0
