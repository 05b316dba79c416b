#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# coverage_table.py REPORT.json [PER_FILE.txt]: the line and branch coverage of src/, per library,
# from gcovr's JSON report. Headers are compiled through the libraries' include roots in the build
# tree (links to the headers of src/), so each is reported under that name, once for every root
# and translation unit: each is taken back to its file in src/ and its counts merged there. The
# table goes to standard output; the figures of every file, when asked, to PER_FILE.txt.
import json
import os
import sys


def source_of(name):
    """The file of src/ that `name` (a path gcovr reports, perhaps through a link) is."""
    real = os.path.relpath(os.path.realpath(name))
    return real if real.startswith("src" + os.sep) else None


def library_of(path):
    """The library a file of src/ belongs to: its folder below src/, '/' read as '_'."""
    return os.path.dirname(path)[len("src" + os.sep):].replace(os.sep, "_")


def merge(files):
    """Per file of src/: each line's count, and each of its branches' counts, summed."""
    merged = {}
    for entry in files:
        path = source_of(entry["file"])
        if path is None:
            continue
        lines = merged.setdefault(path, {})
        for line in entry["lines"]:
            if line.get("gcovr/noncode") or line.get("gcovr/excluded"):
                continue
            count, branches = lines.get(line["line_number"], (0, []))
            counts = [b["count"] for b in line["branches"]]
            if len(counts) > len(branches):
                branches = branches + [0] * (len(counts) - len(branches))
            branches = [n + (counts[i] if i < len(counts) else 0) for i, n in enumerate(branches)]
            lines[line["line_number"]] = (count + line["count"], branches)
    return merged


def figures(lines):
    """(lines run, lines, branches taken, branches) of one file's merged lines."""
    run = sum(1 for count, _ in lines.values() if count > 0)
    taken = sum(1 for _, branches in lines.values() for n in branches if n > 0)
    total = sum(len(branches) for _, branches in lines.values())
    return run, len(lines), taken, total


def row(name, f, width=28):
    def share(part, whole):
        return f"{part:>6}/{whole:<6} {100.0 * part / whole:5.1f} %" if whole else f"{'-':>20}"
    return f"{name:<{width}}{share(f[0], f[1])}   {share(f[2], f[3])}"


def main():
    with open(sys.argv[1], encoding="utf-8") as report:
        merged = merge(json.load(report)["files"])
    per_file = {path: figures(lines) for path, lines in merged.items()}
    per_library = {}
    for path, f in per_file.items():
        sums = per_library.setdefault(library_of(path), [0, 0, 0, 0])
        for i in range(4):
            sums[i] += f[i]
    header = f"{'':<28}{'lines':^20}   {'branches':^20}"
    print(header)
    for name in sorted(per_library):
        print(row(name, per_library[name]))
    total = [sum(f[i] for f in per_file.values()) for i in range(4)]
    print(row("src/ (headers included)", total))
    if len(sys.argv) > 2:
        with open(sys.argv[2], "w", encoding="utf-8") as out:
            width = max(len(path) for path in per_file) + 2
            print(f"{'':<{width}}{'lines':^20}   {'branches':^20}", file=out)
            for path in sorted(per_file):
                print(row(path, per_file[path], width), file=out)


if __name__ == "__main__":
    main()
