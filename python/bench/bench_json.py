"""The stored form from Python beside the same calls from C++ and beside Python's own json.

    python3 python/bench/bench_json.py PATH/kestrel-bench-python-documents [REPETITIONS]

The C++ program writes the large and extra-large components' compact documents and times
WriteJson and ReadJson on them; this script then times, on the same bytes, read_json (from bytes
and from str) and write_json (to str and to bytes), and json.loads and json.dumps (compact, non-ASCII kept, of the
dictionaries json.loads built): each the median of the repetitions, a new result made and
dropped inside each timed call, the C++ and Python sides taking turns three times; read_json and
json.loads both with Python's default garbage collector and with it off, the others with it off. It prints the table and the ratios against their targets:
read_json and write_json within 1.1 times the C++ calls, and at least twice as fast as
json.loads and json.dumps; the ones missed are listed at the end.
"""

import gc
import json
import statistics
import subprocess
import sys
import tempfile
import time

import kestrelcore


def median_seconds(call, repetitions):
    times = []
    for _ in range(repetitions):
        start = time.perf_counter()
        call()
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def measure_python(document, repetitions):
    text = document.decode("utf-8")
    component = kestrelcore.read_json(document)
    loaded = json.loads(document)
    # With Python's default collector, which scans the dictionaries json.loads builds (and not
    # the records, which hold no Python objects), then with it off.
    gc.collect()
    collected = {
        "read_json (bytes), collector on": median_seconds(lambda: kestrelcore.read_json(document), repetitions),
        "json.loads, collector on": median_seconds(lambda: json.loads(document), repetitions),
    }
    gc.disable()
    try:
        return collected | {
            "read_json (bytes)": median_seconds(lambda: kestrelcore.read_json(document), repetitions),
            "read_json (str)": median_seconds(lambda: kestrelcore.read_json(text), repetitions),
            "write_json": median_seconds(lambda: kestrelcore.write_json(component), repetitions),
            "write_json (bytes)": median_seconds(lambda: kestrelcore.write_json(component, as_bytes=True),
                                                 repetitions),
            "json.loads": median_seconds(lambda: json.loads(document), repetitions),
            "json.dumps": median_seconds(
                lambda: json.dumps(loaded, ensure_ascii=False, separators=(",", ":")), repetitions),
        }
    finally:
        gc.enable()


def main(program, repetitions, rounds=3):
    # The C++ and the Python measurements take turns, `rounds` times, so that a change in the
    # machine's load falls on both; each figure is the median of its rounds.
    cxx_rounds, python_rounds, sizes = [], [], {}
    with tempfile.TemporaryDirectory() as folder:
        for _ in range(rounds):
            cxx_rounds.append(json.loads(subprocess.run([program, folder, str(repetitions)], check=True,
                                                        capture_output=True, text=True).stdout))
            measured = {}
            for name in cxx_rounds[-1]:
                with open(f"{folder}/{name}.json", "rb") as file:
                    document = file.read()
                sizes[name] = len(document)
                measured[name] = measure_python(document, repetitions)
            python_rounds.append(measured)
    rows = []
    for name, size in sizes.items():
        cxx = {call: statistics.median(r[name][call] for r in cxx_rounds) for call in ("write", "read")}
        python = {call: statistics.median(r[name][call] for r in python_rounds) for call in python_rounds[0][name]}
        rows.append((name, size, cxx, python))

    megabytes = lambda size, seconds: size / seconds / 1e6  # noqa: E731
    print(f"{'document':<12} {'call':<20} {'ms':>9} {'MB/s':>8}")
    for name, size, measured, python in rows:
        for call, seconds in [("C++ WriteJson", measured["write"]), ("C++ ReadJson", measured["read"])] + list(
                python.items()):
            print(f"{name:<12} {call:<20} {seconds * 1e3:9.1f} {megabytes(size, seconds):8.0f}")
    print()
    print(f"{'document':<12} {'ratio':<36} {'value':>6}  target")
    missed = []
    for name, size, measured, python in rows:
        ratios = [
            ("read_json (bytes) / C++ ReadJson", python["read_json (bytes)"] / measured["read"], "<= 1.1"),
            ("read_json (str) / C++ ReadJson", python["read_json (str)"] / measured["read"], "<= 1.1"),
            ("write_json / C++ WriteJson", python["write_json"] / measured["write"], "<= 1.1"),
            ("write_json (bytes) / C++ WriteJson", python["write_json (bytes)"] / measured["write"], "<= 1.1"),
            ("json.loads / read_json (bytes)", python["json.loads"] / python["read_json (bytes)"], ">= 2"),
            ("  the same, collector on", python["json.loads, collector on"] /
             python["read_json (bytes), collector on"], ">= 2"),
            ("json.dumps / write_json", python["json.dumps"] / python["write_json"], ">= 2"),
            ("json.dumps / write_json (bytes)", python["json.dumps"] / python["write_json (bytes)"], ">= 2"),
        ]
        for label, value, target in ratios:
            met = value <= 1.1 if target.startswith("<=") else value >= 2
            if not met:
                missed.append(f"{name}: {label} {value:.2f}, target {target}")
            print(f"{name:<12} {label:<36} {value:6.2f}  {target}{'' if met else '  MISSED'}")
    if missed:  # said, as scripts/bench-table.py says its own; a benchmark run does not fail on it
        print("\nTargets missed:\n  " + "\n  ".join(missed))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 9))
