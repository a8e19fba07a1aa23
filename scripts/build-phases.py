#!/usr/bin/env python3
"""Sums the work of a build folder's .ninja_log by phase (a fresh folder: one whole build).

    python3 scripts/build-phases.py [build]

Each step's time is its own (end - start), so the sum is the work done, not the wall time;
the wall time is the last step's end (of a build in one go). A step that wrote several files counts once.
"""
import os
import sys

folder = sys.argv[1] if len(sys.argv) > 1 else "build"
lines = open(os.path.join(folder, ".ninja_log"), encoding="utf-8").read().splitlines()
entries = []
for line in lines:
    if line.startswith("#"):
        continue
    start, end, _mtime, out, cmdhash = line.split("\t")
    entries.append((int(start), int(end), out, cmdhash))
# A step run again (an incremental build) counts with its last run only.
latest = {}
for e in entries:
    latest[e[2]] = e
entries = sorted(latest.values())

def phase(out):
    base = os.path.basename(out)
    if out.endswith(".gch") or out.endswith(".pch"):
        return "precompiled headers"
    if out.endswith(".o"):
        if "_autogen/" in out or "qrc_" in base or "/.rcc/" in out:
            return "rest (moc, resources, bench)"
        if out.startswith("bench/"):
            return "rest (moc, resources, bench)"
        if out.startswith("tests/"):
            return "compiling tests"
        return "compiling sources"
    if out.endswith(".a") or out.startswith("bin/") or "/" not in out or out.startswith("tools/"):
        if not out.endswith((".stamp", ".h", ".cpp")):
            return "linking"
    return "rest (moc, resources, bench)"

seen = set()
sums, counts = {}, {}
wall = 0
for start, end, out, cmdhash in entries:
    key = (start, end, cmdhash)
    if key in seen:
        continue
    seen.add(key)
    p = phase(out)
    sums[p] = sums.get(p, 0) + (end - start)
    counts[p] = counts.get(p, 0) + 1
    wall = max(wall, end)
order = ["compiling sources", "compiling tests", "precompiled headers", "linking", "rest (moc, resources, bench)"]
total = sum(sums.values())
print(f"{'phase':32} {'steps':>6} {'work s':>8} {'s each':>7}")
for p in order:
    if p in sums:
        print(f"{p:32} {counts[p]:>6} {sums[p] / 1000:>8.0f} {sums[p] / 1000 / counts[p]:>7.1f}")
print(f"{'all':32} {sum(counts.values()):>6} {total / 1000:>8.0f}")
print(f"wall time of the build: {wall / 1000:.0f} s")
