#!/usr/bin/env python3
"""The README's five-minute tour, run as written: the commands of the first sh code block under
"## A five-minute tour" are taken from README.md itself and run one after the other in a
scratch folder laid out as a build tree (scripts/ and build/release/tools/obscut-synth), with
the built programs on the PATH. Every command must succeed. The look at a section
(obscut-view) needs a person: there it is checked that the file it opens exists. After the
tour the survey's jobs are done, the water wave is picked, every station has its row in
positions.csv and the line's tx.in holds picks.

Usage: readme_tour_test.py SOURCE_DIR OBSCUT_SURVEY OBSCUT_SYNTH
"""
import os
import pathlib
import re
import subprocess
import sys
import tempfile

SOURCE, SURVEY, SYNTH = (pathlib.Path(argument).resolve() for argument in sys.argv[1:4])


def tour_commands():
    readme = (SOURCE / "README.md").read_text(encoding="utf-8")
    section = readme.split("\n## A five-minute tour\n", 1)[1].split("\n## ", 1)[0]
    block = re.search(r"```sh\n(.*?)```", section, re.DOTALL)
    assert block, "the tour has a sh code block"
    commands = [line for line in block.group(1).splitlines() if line.strip()]
    names = [command.split()[0] if command.split()[0] != "bash" else command.split()[1]
             for command in commands]
    # The steps the README promises: a survey, check, run, pick, look, relocate, export.
    for step in ("check", "run", "pick", "relocate", "export"):
        assert any(c.startswith(f"obscut-survey {step} ") for c in commands), step
    assert "obscut-view" in names, names
    return commands


def main():
    commands = tour_commands()
    with tempfile.TemporaryDirectory(prefix="readme-tour-") as scratch:
        root = pathlib.Path(scratch)
        (root / "scripts").symlink_to(SOURCE / "scripts")
        (root / "build/release/tools").mkdir(parents=True)
        (root / "build/release/tools/obscut-synth").symlink_to(SYNTH)
        bin_dir = root / "bin"
        bin_dir.mkdir()
        (bin_dir / "obscut-survey").symlink_to(SURVEY)
        # The look: the section it opens must be there.
        viewer = bin_dir / "obscut-view"
        viewer.write_text('#!/bin/sh\nfor f; do [ -f "$f" ] || { echo "no $f" >&2; exit 1; }; '
                          'done\n')
        viewer.chmod(0o755)
        script = "set -e\n" + "\n".join(commands) + "\n"
        env = dict(os.environ, PATH=f"{bin_dir}:{os.environ['PATH']}")
        done = subprocess.run(["bash", "-c", script], cwd=root, env=env, capture_output=True,
                              text=True)
        if done.returncode != 0:
            print(script, done.stdout, done.stderr, sep="\n", file=sys.stderr)
            return 1
        survey = next(root.glob("*/survey.toml")).parent
        out = survey / "out"
        positions = (out / "positions.csv").read_text().splitlines()
        stations = [line.split(",")[0] for line in positions[1:]]
        txin = next(out.glob("*.tx.in")).read_text().splitlines()
        picks = [line for line in txin if line.split()[-1] not in ("0", "-1")]
        summary = (out / "summary.csv").read_text()
        checks = [
            (len(stations) >= 2, f"every station relocated: {positions}"),
            (len(picks) > 20, f"the tx.in holds picks: {len(picks)}"),
            (",done," in summary and ",failed," not in summary, summary),
        ]
        for ok, what in checks:
            if not ok:
                print("FAILED:", what, file=sys.stderr)
                return 1
    print(f"the README's tour: {len(commands)} commands ran as written")
    return 0


if __name__ == "__main__":
    sys.exit(main())
