#!/usr/bin/env python3
"""Draws the scaling figures of a kestrel-bench run as an SVG, with gnuplot (Debian's gnuplot-nox).

Usage: bench-plot.py RESULTS.json OUT.svg

One panel for each path measured at several workload sizes (Clone, Equal): its median time per
element against the number of elements, beside the median time per element of each of its
baselines, the floors, on logarithmic axes. The title names the CPU the results were measured on.
"""
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile
from collections import defaultdict

PATHS = ["Clone", "Equal"]
SCALE = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def load(path):
    """The CPU model and, for each path, {size name: [repetitions]}."""
    with open(path, encoding="utf-8") as f:
        results = json.load(f)
    cpu = results["context"].get("cpu_model", "CPU not named")
    runs = defaultdict(lambda: defaultdict(list))
    for run in results["benchmarks"]:
        if run.get("run_type") != "iteration" or run.get("error_occurred"):
            continue
        # The workloads measured in a fixed number of rounds have it in their names: "/iterations:5".
        parts = re.sub(r"/iterations:\d+", "", run["run_name"].removesuffix("/manual_time")).split("/")
        if len(parts) == 2 and parts[0] in PATHS and "elements" in run:
            run = dict(run, time=run["real_time"] * SCALE[run["time_unit"]])
            runs[parts[0]][parts[1]].append(run)
    return cpu, runs


def series(sizes):
    """Rows of (elements, path ns per element, baseline ns per element ...) in size order, and the
    names of the baselines."""
    first = next(iter(sizes.values()))[0]
    baselines = sorted(key for key in first if f"{key} ratio" in first)
    rows = []
    for repetitions in sizes.values():
        elements = repetitions[0]["elements"]
        row = [elements, statistics.median(r["time"] for r in repetitions) / elements]
        row += [statistics.median(r[b] for r in repetitions) / elements for b in baselines]
        rows.append(row)
    return sorted(rows), baselines


def quoted(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def main():
    results, out = sys.argv[1], sys.argv[2]
    cpu, runs = load(results)
    panels = [path for path in PATHS if len(runs[path]) > 1]
    if not panels:
        sys.exit(f"{results}: no path measured at more than one workload size")
    with tempfile.TemporaryDirectory() as work:
        script = [
            f"set terminal svg size {520 * len(panels)},460 dynamic enhanced font 'sans,12'",
            f"set output {quoted(os.path.abspath(out))}",
            f"set multiplot layout 1,{len(panels)} title {quoted('kestrel-bench on ' + cpu)} font ',13'",
            "set logscale xy",
            "set grid",
            "set key top left",
            "set xlabel 'elements in the workload'",
            "set ylabel 'time per element (ns)'",
        ]
        for path in panels:
            rows, baselines = series(runs[path])
            data = os.path.join(work, f"{path}.dat")
            with open(data, "w", encoding="utf-8") as f:
                f.writelines(" ".join(f"{value:.6g}" for value in row) + "\n" for row in rows)
            lines = [f"{quoted(data)} using 1:2 with linespoints lw 2 pt 7 title {quoted(path)}"]
            lines += [f"{quoted(data)} using 1:{3 + i} with linespoints dt 2 pt 6 title {quoted(name + ' (floor)')}"
                      for i, name in enumerate(baselines)]
            script += [f"set title {quoted(path)}", "plot " + ", ".join(lines)]
        script.append("unset multiplot")
        subprocess.run(["gnuplot"], input="\n".join(script) + "\n", text=True, check=True)
    print(f"Drawn: {out}")


if __name__ == "__main__":
    main()
