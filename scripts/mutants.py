#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""How strong the default tests are: random operator mutants of src/, each built and tested alone.

    python3 scripts/mutants.py [--count 40] [--seed 2026] [--tree build/mutants/tree] [--jobs N]

The tree is a clone of this checkout's HEAD (made when missing) with its own default build, so
the checkout itself is never changed. Each mutant changes one operator on one line (a comparison
made strict or loose, && and || swapped, + and - swapped, true and false, and so on), is built,
and then runs the default tests (`ctest -LE long`) in a session of its own. A mutant the compiler
refuses is left out of the sample; one that builds but that the build's own checks refuse (the
icon maker draws the program's picture) counts as killed. Results go to RESULTS.jsonl beside the
tree, one line a mutant; a run goes on from where the last one stopped.
"""
import argparse
import json
import os
import random
import re
import signal
import subprocess
import sys
import time

SWAPS = [(' <= ', ' < '), (' < ', ' <= '), (' >= ', ' > '), (' > ', ' >= '), (' == ', ' != '),
         (' != ', ' == '), (' && ', ' || '), (' || ', ' && '), (' + ', ' - '), (' - ', ' + '),
         (' * ', ' / '), (' / ', ' * '), (' & ', ' | '), (' | ', ' & '), (' ^ ', ' | '),
         (' << ', ' >> '), (' >> ', ' << '), (' += ', ' -= '), (' -= ', ' += ')]
WORDS = [('true', 'false'), ('false', 'true')]


def sites(tree):
    """Every place a swap applies, outside comments, string literals, preprocessor lines and
    compile-time assertions; the web back end is left out (the native build has none of it)."""
    found = []
    for root, _, files in os.walk(os.path.join(tree, 'src')):
        if os.sep + os.path.join('platform', 'web') in root:
            continue
        for name in sorted(files):
            if not name.endswith(('.cpp', '.hpp')):
                continue
            path = os.path.relpath(os.path.join(root, name), tree)
            with open(os.path.join(tree, path), encoding='utf-8') as f:
                lines = f.read().split('\n')
            for number, line in enumerate(lines, 1):
                code = re.sub(r'"(\\.|[^"\\])*"', lambda m: ' ' * len(m.group(0)), line)
                code = code.split('//')[0]
                text = code.strip()
                if not text or text.startswith(('#', '*', '/*')) or 'static_assert' in text:
                    continue
                for old, new in SWAPS:
                    at = code.find(old)
                    while at >= 0:
                        found.append((path, number, at, old, new))
                        at = code.find(old, at + 1)
                for old, new in WORDS:
                    for m in re.finditer(r'\b%s\b' % old, code):
                        found.append((path, number, m.start(), old, new))
    return sorted(found)


def run(command, cwd, timeout):
    try:
        p = subprocess.run(command, cwd=cwd, shell=True, capture_output=True, text=True,
                           timeout=timeout)
        return p.returncode, p.stdout + p.stderr
    except subprocess.TimeoutExpired:
        return 'timeout', ''


def main():
    top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--count', type=int, default=40, help='mutants that build')
    parser.add_argument('--seed', type=int, default=2026)
    parser.add_argument('--tree', default=os.path.join(top, 'build', 'mutants', 'tree'))
    parser.add_argument('--jobs', type=int, default=os.cpu_count() or 2,
                        help='parallel build and test jobs (on a shared machine, its share)')
    args = parser.parse_args()
    tree = os.path.abspath(args.tree)
    results = os.path.join(os.path.dirname(tree), 'RESULTS.jsonl')
    jobs = str(args.jobs)
    if not os.path.isdir(tree):
        subprocess.run(['git', 'clone', '-q', top, tree], check=True)
    build = 'cmake --preset default >/dev/null && cmake --build --preset default -j ' + jobs
    if run(build, tree, 3600)[0] != 0:
        sys.exit('mutants: the unchanged tree does not build')

    done = {}
    if os.path.exists(results):
        with open(results) as f:
            for line in f:
                r = json.loads(line)
                done[(r['file'], r['line'], r['column'], r['from'])] = r
    built = sum(1 for r in done.values() if r['status'] != 'does not compile')
    order = sites(tree)
    random.Random(args.seed).shuffle(order)
    print(f'{len(order)} places; {built} mutants built so far', flush=True)

    # A mutant is put back even when the run is stopped: SIGTERM unwinds as Ctrl+C does.
    def stopped(*_):
        raise KeyboardInterrupt
    signal.signal(signal.SIGTERM, stopped)
    for path, number, column, old, new in order:
        if built >= args.count:
            break
        if (path, number, column, old.strip()) in done:
            continue
        with open(os.path.join(tree, path), encoding='utf-8') as f:
            text = f.read()
        lines = text.split('\n')
        before = lines[number - 1]
        lines[number - 1] = before[:column] + new + before[column + len(old):]
        record = {'file': path, 'line': number, 'column': column, 'from': old.strip(),
                  'to': new.strip(), 'after': lines[number - 1].strip()}
        started = time.time()
        try:
            with open(os.path.join(tree, path), 'w', encoding='utf-8') as f:
                f.write('\n'.join(lines))
            status, out = run('cmake --build --preset default -j ' + jobs, tree, 1800)
            if status != 0 and ': error' in out:
                record['status'] = 'does not compile'
            elif status != 0:
                record['status'] = 'killed by the build'
                built += 1
            else:
                built += 1
                # In a session of its own: nothing a failing case signals reaches this script.
                status, out = run('setsid --wait ctest --preset default -LE long --timeout 300 -j '
                                  + jobs, tree, 3600)
                record['status'] = 'survived' if status == 0 else 'killed'
                record['failed'] = re.findall(r'^\s*\d+ - (\S+)', out, re.M)[:5]
        finally:
            with open(os.path.join(tree, path), 'w', encoding='utf-8') as f:
                f.write(text)
        record['seconds'] = round(time.time() - started)
        with open(results, 'a') as f:
            f.write(json.dumps(record) + '\n')
        print(f"{built:3} {record['status']:18} {path}:{number}  {record['after']}", flush=True)
    run('cmake --build --preset default -j ' + jobs, tree, 3600)

    with open(results) as f:
        sample = [r for r in map(json.loads, f) if r['status'] != 'does not compile']
    sample = sample[:args.count]
    killed = sum(1 for r in sample if r['status'] != 'survived')
    print(f'{killed} of {len(sample)} killed')
    for r in sample:
        if r['status'] == 'survived':
            print(f"  survived: {r['file']}:{r['line']}  {r['after']}")


if __name__ == '__main__':
    main()
