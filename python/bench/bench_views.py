"""The cost per entry of reading a map member whole from Python, on a map of 10^6 entries.

    python3 python/bench/bench_views.py [ENTRIES]

Times, on the TextToTextMap of an IParameterDefinition's EnumValues, list(view.keys()),
list(view.values()), list(view.items()), dict(view.items()) and dict(view), each the median of
five runs with the collector off, beside two floors: dict(d) of the entries held as a dict, and
a dict made of str keys and values just made (as every read of a view makes them), whose hashing
and inserting no view can avoid.
Prints microseconds per entry and the ratio to the target of 0.2 microseconds.
"""

import gc
import statistics
import sys
import time

import kestrelcore


def per_entry(call, entries, repetitions=5):
    times = []
    for _ in range(repetitions):
        start = time.perf_counter()
        call()
        times.append(time.perf_counter() - start)
    return statistics.median(times) / entries * 1e6


def main(entries):
    plain = {f"{number:07d}": f"值 {number}" for number in range(entries)}
    view = kestrelcore.IParameterDefinition(EnumValues=plain).EnumValues
    gc.disable()
    try:
        fresh = lambda: dict(zip(view._keys(), view._values()))  # noqa: E731
        rows = [("dict(d), the floor", per_entry(lambda: dict(plain), entries)),
                ("dict of new strs, the floor", per_entry(fresh, entries) - per_entry(
                    lambda: (view._keys(), view._values()), entries)),
                ("list(view.keys())", per_entry(lambda: list(view.keys()), entries)),
                ("list(view.values())", per_entry(lambda: list(view.values()), entries)),
                ("list(view.items())", per_entry(lambda: list(view.items()), entries)),
                ("dict(view.items())", per_entry(lambda: dict(view.items()), entries)),
                ("dict(view)", per_entry(lambda: dict(view), entries))]
    finally:
        gc.enable()
    print(f"{'call on ' + format(entries, ',') + ' entries':<32} {'µs/entry':>9}  target 0.2")
    for name, micro in rows:
        print(f"{name:<32} {micro:9.3f}{'  MISSED' if micro > 0.2 and 'floor' not in name else ''}")
    return 0


if __name__ == "__main__":
    sys.exit(main(int(sys.argv[1]) if len(sys.argv) > 1 else 10**6))
