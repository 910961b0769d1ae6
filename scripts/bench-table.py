#!/usr/bin/env python3
"""Reads the JSON that kestrel-bench writes with repetitions and prints the performance table.

Each path "P" is paired with every benchmark named "P/baseline..." of the same run. Ratios are
taken repetition by repetition (path time over baseline time of the same repetition) and the
median of those ratios is shown, beside the median times.
"""
import json
import statistics
import sys
from collections import defaultdict

# Path prefix -> the largest ratio to its "/baseline" that the path may take.
TARGETS = [("Clone/", 1.15), ("Equal/", 1.2), ("GetDisplayValue/", 1.3), ("ParameterEqual/", 1.2)]
SIZES = ["small", "medium", "large"]
ORDER = ["Clone/", "Equal/", "GetDisplayValue/", "ParameterEqual/"]


def load(path):
    with open(path, encoding="utf-8") as f:
        runs = json.load(f)["benchmarks"]
    scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
    times = defaultdict(dict)  # name -> repetition -> nanoseconds
    counters = {}
    for run in runs:
        if run.get("error_occurred"):
            sys.exit(f"{run['name']}: {run.get('error_message')}")
        if run.get("run_type") != "iteration":
            continue
        name = run["run_name"].removesuffix("/manual_time")
        times[name][run.get("repetition_index", 0)] = run["real_time"] * scale[run["time_unit"]]
        counters[name] = run
    return times, counters


def median_ratio(path, base):
    common = sorted(set(path) & set(base))
    return statistics.median(path[i] / base[i] for i in common)


def target_of(name, baseline):
    if not baseline.endswith("/baseline"):
        return None
    return next((limit for prefix, limit in TARGETS if name.startswith(prefix)), None)


def show_time(ns):
    for unit, size in (("s", 1e9), ("ms", 1e6), ("us", 1e3)):
        if ns >= size:
            return f"{ns / size:.3g} {unit}" if ns / size < 100 else f"{ns / size:.0f} {unit}"
    return f"{ns:.3g} ns"


def table(rows, header):
    widths = [max(len(str(row[i])) for row in rows + [header]) for i in range(len(header))]
    line = lambda row: "  ".join(str(cell).ljust(width) for cell, width in zip(row, widths)).rstrip()
    print(line(header))
    print(line(["-" * w for w in widths]))
    for row in rows:
        print(line(row))
    print()


def main():
    times, counters = load(sys.argv[1])
    def order(name):
        group = next((i for i, prefix in enumerate(ORDER) if name.startswith(prefix)), len(ORDER))
        size = next((i for i, size in enumerate(SIZES) if f"/{size}" in name), len(SIZES))
        return group, size, name

    names = sorted((n for n in times if "/baseline" not in n), key=order)
    missed = []

    rows = []
    for name in names:
        for baseline in sorted(b for b in times if b.startswith(name + "/baseline")):
            ratio = median_ratio(times[name], times[baseline])
            limit = target_of(name, baseline)
            verdict = "" if limit is None else ("ok" if ratio <= limit else "MISSED")
            if verdict == "MISSED":
                missed.append(f"{name}: {ratio:.2f} > {limit}")
            rows.append([name, baseline[len(name) + 1:], show_time(statistics.median(times[name].values())),
                         show_time(statistics.median(times[baseline].values())), f"{ratio:.2f}",
                         "" if limit is None else f"<= {limit}", verdict])
    reps = max(len(t) for t in times.values())
    print(f"Medians over {reps} repetitions; ratio = median of path/baseline per repetition.\n")
    table(rows, ["path", "against", "time", "baseline", "ratio", "target", ""])

    rows = []
    for size in SIZES:
        run = counters.get(f"Clone/{size}")
        if run:
            made, least = run["allocations"], run["minimum"]
            rows.append([f"Clone/{size}", f"{made:.0f}", f"{least:.0f}", "exact" if made == least else "MISSED"])
            if made != least:
                missed.append(f"Clone/{size}: {made:.0f} allocations, minimum {least:.0f}")
    table(rows, ["allocations per clone", "counted", "minimum", ""])

    rows = []
    for path in ("Clone", "Equal"):
        for size in SIZES:
            name = f"{path}/{size}"
            if name not in times or name + "/baseline" not in times:
                continue
            elements = counters[name]["elements"]
            rows.append([name, f"{elements:.0f}", show_time(statistics.median(times[name].values()) / elements),
                         show_time(statistics.median(times[name + "/baseline"].values()) / elements),
                         f"{median_ratio(times[name], times[name + '/baseline']):.2f}"])
    table(rows, ["per element", "elements", "time", "baseline", "ratio"])

    if missed:
        print("Targets missed:\n  " + "\n  ".join(missed))


if __name__ == "__main__":
    main()
