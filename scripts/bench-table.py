#!/usr/bin/env python3
"""Reads the JSON that kestrel-bench writes with repetitions and prints the performance table.

Every benchmark runs its path beside its floors in the same rounds (iterations); each floor is a
counter (its mean time in nanoseconds) with a "<floor> ratio" counter beside it (the median over
the repetition's rounds of the path's time over the floor's). The table shows median times and
the median of the ratios over the repetitions, with their spread (lowest to highest) beside it,
against each path's target.
"""
import json
import re
import statistics
import sys
from collections import defaultdict

# (path prefix, path suffix, floor, the largest median ratio to that floor the path may take); the
# first row that matches a path and one of its floors holds.
TARGETS = [("Clone/", "", "baseline", 1.12), ("Equal/", "", "baseline", 1.2),
           ("GetDisplayValue/", "", "baseline", 1.3), ("GetDisplayValue/", "", "Qt path", 1.3),
           ("ParameterEqual/", "/shared-definition", "Qt path", 0.8),
           ("ParameterEqual/", "/equal-definitions", "Qt path", 0.9),
           ("WriteJson/", "", "baseline", 1.25), ("WriteJsonSecondOwners/", "", "baseline", 1.25),
           ("ReadJson/", "", "baseline", 1.3),
           ("Differences/equal/", "", "baseline", 1.2), ("Differences/one/", "", "baseline", 1.2),
           # == stops at the first of the 1% it meets; the walk to the end is held to == on the equal pair.
           ("Differences/percent/", "", "== equal pair", 1.2),
           # Two documents' components member by member, beside the equality view of the same pair.
           ("Differences/members/", "", "equality view", 1.5),
           # The JSON Patch of two documents, beside reading both, which it must do to check them.
           ("JsonPatch/percent/", "", "reading both", 3.0),
           # Two member-by-member GetDifferences from the base and one Clone.
           ("Merge/percent/", "", "floor", 1.5)]
ORDER = list(dict.fromkeys(target[0] for target in TARGETS))
SIZES = ["small", "medium", "large", "xlarge"]
# Blocks a clone may take beyond the fewest possible: the one block of its definitions index.
INDEX_BLOCKS = 1
# More times a second than the kernel's own work takes the CPU: another process shared it.
PREEMPTIONS_PER_S = 20
SCALE = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def path_name(run):
    """The path's name without what Google Benchmark adds: "/manual_time", and "/iterations:N" where
    the workload is measured in a fixed number of rounds."""
    return re.sub(r"/iterations:\d+", "", run["run_name"].removesuffix("/manual_time"))


def load(path):
    """name -> list of repetitions, each {"time": ns, counter: value, ...}."""
    with open(path, encoding="utf-8") as f:
        runs = json.load(f)["benchmarks"]
    repetitions = defaultdict(list)
    for run in runs:
        if run.get("error_occurred"):
            sys.exit(f"{run['name']}: {run.get('error_message')}")
        if run.get("run_type") != "iteration":
            continue
        values = {key: value for key, value in run.items() if isinstance(value, (int, float))}
        values["time"] = run["real_time"] * SCALE[run["time_unit"]]
        repetitions[path_name(run)].append(values)
    return repetitions


def cpu_model(path):
    """The processor the results were measured on, as kestrel-bench names it in their context."""
    with open(path, encoding="utf-8") as f:
        context = json.load(f)["context"]
    return context.get("cpu_model", f"not named ({context.get('num_cpus', '?')} CPUs)")


def median(runs, key):
    return statistics.median(run[key] for run in runs)


def spread(runs, key):
    values = [run[key] for run in runs]
    return f"{min(values):.2f}-{max(values):.2f}"


def show_time(ns):
    for unit, size in (("s", 1e9), ("ms", 1e6), ("us", 1e3)):
        if ns >= size:
            value = ns / size
            return f"{value:.3g} {unit}" if value < 100 else f"{value:.0f} {unit}"
    return f"{ns:.3g} ns"


def table(rows, header):
    widths = [max(len(str(row[i])) for row in rows + [header]) for i in range(len(header))]
    line = lambda row: "  ".join(str(cell).ljust(width) for cell, width in zip(row, widths)).rstrip()
    print(line(header))
    print(line(["-" * w for w in widths]))
    for row in rows:
        print(line(row))
    print()


def order(name):
    group = next((i for i, prefix in enumerate(ORDER) if name.startswith(prefix)), len(ORDER))
    size = next((i for i, size in enumerate(SIZES) if name.endswith(f"/{size}")), len(SIZES))
    return group, size, name


def baselines(runs):
    return sorted(key[: -len(" ratio")] for key in runs[0] if key.endswith(" ratio"))


def main():
    results = load(sys.argv[1])
    names = sorted(results, key=order)
    missed = []

    rows = []
    for name in names:
        runs = results[name]
        for baseline in baselines(runs):
            ratio = median(runs, baseline + " ratio")
            limit = next((t[3] for t in TARGETS if name.startswith(t[0]) and name.endswith(t[1])
                          and baseline == t[2]), None)
            verdict = "" if limit is None else ("ok" if ratio <= limit else "MISSED")
            if verdict == "MISSED":
                missed.append(f"{name}: {ratio:.2f} against its baseline, target {limit}")
            rows.append([name, baseline, show_time(median(runs, "time")), show_time(median(runs, baseline)),
                         f"{ratio:.2f}", spread(runs, baseline + " ratio"), "" if limit is None else f"<= {limit}",
                         verdict])
    count = max(len(runs) for runs in results.values())
    print(f"CPU: {cpu_model(sys.argv[1])}")
    print(f"Medians over {count} repetitions; ratio: the path's time over its floor's, measured side by side, each")
    print("repetition's the median of its rounds; spread: the lowest and the highest ratio of the repetitions.\n")
    table(rows, ["path", "floor", "time", "floor time", "ratio", "spread", "target", ""])

    rows = []
    for name in (n for n in names if n.startswith("Clone/")):
        made, least = median(results[name], "allocations"), median(results[name], "minimum")
        extra = made - least
        verdict = "exact" if extra == 0 else f"+{extra:.0f} index" if 0 < extra <= INDEX_BLOCKS else "MISSED"
        rows.append([name, f"{made:.0f}", f"{least:.0f}", verdict])
        if verdict == "MISSED":
            missed.append(f"{name}: {made:.0f} allocations per clone, minimum {least:.0f}")
    if rows:
        table(rows, ["allocations per clone", "counted", "minimum", ""])

    rows = []
    for name in (n for n in names if n.startswith(("WriteJson/", "ReadJson/"))):
        runs = results[name]
        elements, made = runs[0]["elements"], median(runs, "allocations")
        least = median(runs, "minimum") if "minimum" in runs[0] else 0
        rows.append([name, f"{made:.0f}", f"{least:.0f}", f"{(made - least) / elements:.2f}"])
    if rows:
        table(rows, ["stored form allocations", "counted", "records' own", "extra per element"])

    rows = []
    for name in (n for n in names if n.startswith(("Clone/", "Equal/", "WriteJson/", "ReadJson/", "Differences/"))):
        runs = results[name]
        if "baseline" not in runs[0]:
            continue
        elements = runs[0]["elements"]
        rows.append([name, f"{elements:.0f}", show_time(median(runs, "time") / elements),
                     show_time(median(runs, "baseline") / elements), f"{median(runs, 'baseline ratio'):.2f}"])
    if rows:
        table(rows, ["per element", "elements", "time", "baseline", "ratio"])

    disturbed = []
    for name in names:
        count = sum(run.get("preemptions per s", 0) > PREEMPTIONS_PER_S for run in results[name])
        if count:
            disturbed.append(f"{name} ({count} of {len(results[name])})")
    if disturbed:
        print("Repetitions in which another process shared the CPU (their ratios measured it too; repeat the "
              "run\nwhen one of these misses its target): " + ", ".join(disturbed) + "\n")

    for name in (n for n in names if n.startswith("ReadJsonMemory/")):
        runs = results[name]
        print(f"{name}: peak {median(runs, 'peak MiB'):.0f} MiB reading a document of "
              f"{median(runs, 'document MiB'):.1f} MiB; its floor (parse and copy) "
              f"{median(runs, 'floor MiB'):.0f} MiB, ratio {median(runs, 'peak over floor'):.2f}\n")

    if missed:
        print("Targets missed:\n  " + "\n  ".join(missed))


if __name__ == "__main__":
    main()
