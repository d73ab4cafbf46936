#!/usr/bin/env python3
"""Checks the links of the README and the guide: every relative link in README.md and docs/*.md
points at a file that exists, and every #anchor at a heading of the page it names (GitHub's
anchors: the heading in lower case, punctuation dropped, spaces as hyphens, -1, -2 ... for
repeats). Links to other sites are left alone. Exit status 0 when every link holds, 1 with one
line per broken link (file:line: link: why) otherwise.

Usage: check-links.py [SOURCE_DIR]   (default: the folder above this script's)
"""
import pathlib
import re
import sys

LINK = re.compile(r"!?\[(?:[^\]\[]|\[[^\]]*\])*\]\(([^)\s]+)(?:\s+\"[^\"]*\")?\)")
FENCE = re.compile(r"^\s*(```|~~~)")


def prose_lines(text):
    """The lines outside fenced code blocks, with their numbers; inline code spans blanked."""
    fenced = False
    for number, line in enumerate(text.splitlines(), start=1):
        if FENCE.match(line):
            fenced = not fenced
            continue
        if not fenced:
            yield number, re.sub(r"`[^`]*`", "", line)


def raw_heading_lines(text):
    """Headings must be read before inline code is blanked: `obscut-view` is part of an id."""
    fenced = False
    for line in text.splitlines():
        if FENCE.match(line):
            fenced = not fenced
        elif not fenced:
            yield line


def heading_anchors(path):
    found, seen = set(), {}
    for line in raw_heading_lines(path.read_text(encoding="utf-8")):
        heading = re.match(r"^#{1,6}\s+(.*?)\s*#*\s*$", line)
        if not heading:
            continue
        text = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", heading.group(1)).replace("`", "")
        slug = re.sub(r"[^\w\- ]", "", text.lower()).replace(" ", "-")
        count = seen.get(slug, 0)
        seen[slug] = count + 1
        found.add(slug if count == 0 else f"{slug}-{count}")
    return found


def check(root):
    pages = [root / "README.md"] + sorted((root / "docs").glob("*.md"))
    broken = []
    for page in pages:
        for number, line in prose_lines(page.read_text(encoding="utf-8")):
            for target in LINK.findall(line):
                if re.match(r"^[a-z][a-z0-9+.-]*:", target, re.IGNORECASE):
                    continue  # another site, or mailto:
                where = f"{page.relative_to(root)}:{number}: {target}"
                file_part, _, anchor = target.partition("#")
                linked = (page.parent / file_part).resolve() if file_part else page
                if not linked.exists():
                    broken.append(f"{where}: no file {file_part}")
                elif anchor and linked.suffix == ".md" and anchor not in heading_anchors(linked):
                    broken.append(f"{where}: no heading #{anchor} in {linked.relative_to(root)}")
    return pages, broken


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent)
    pages, broken = check(root.resolve())
    for line in broken:
        print(line, file=sys.stderr)
    if broken:
        return 1
    print(f"links: every relative link of {len(pages)} pages holds")
    return 0


if __name__ == "__main__":
    sys.exit(main())
