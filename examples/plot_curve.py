#!/usr/bin/python3
"""Draws a performance curve from its stored document into a PNG.

    examples/plot_curve.py CURVE.json [--definition DEFINITION.json] [--output curve.png]

CURVE.json is an IPerformanceCurve's document; DEFINITION.json, an IPerformanceCurveDefinition's,
names the axes: this example shows an axis's Text1 as its name and Text2 as its unit (the library
itself gives the axis texts no meaning). The curve's points are drawn as a line with markers, and
its Limit as two dashed vertical lines at Min and Max, the range of x over which the curve holds.
The axes span exactly the points and the limit.
"""

import argparse
import sys

import matplotlib

matplotlib.use("Agg")  # files only, no display
import matplotlib.pyplot as plt  # noqa: E402

import kestrelcore  # noqa: E402


def axis_label(axis):
    """An axis's name with its unit in brackets; empty when the axis has no name."""
    if axis is None or not axis.Text1:
        return ""
    return f"{axis.Text1} [{axis.Text2}]" if axis.Text2 else axis.Text1


def plot(curve, definition=None):
    """The figure of `curve` (an IPerformanceCurve), its axes named by `definition` when given."""
    figure, axes = plt.subplots(figsize=(6.4, 4.0), dpi=100)
    xs = [point.X for point in curve.Points]
    ys = [point.Y for point in curve.Points]
    axes.plot(xs, ys, marker="o", label="curve", clip_on=False)  # markers whole at the edges
    limit = curve.Limit
    for bound, name in ((limit.Min, "limit"), (limit.Max, None)):
        axes.axvline(bound, linestyle="--", color="grey", label=name)
    axes.set_xlabel(axis_label(definition.XAxis if definition else None))
    axes.set_ylabel(axis_label(definition.YAxis if definition else None))
    low_x, high_x = min(xs + [limit.Min]), max(xs + [limit.Max])
    if low_x < high_x:
        axes.set_xlim(low_x, high_x)
    if ys and min(ys) < max(ys):
        axes.set_ylim(min(ys), max(ys))
    axes.grid(True, linewidth=0.3)
    axes.legend()
    figure.tight_layout()
    return figure


def main(arguments):
    parser = argparse.ArgumentParser(description="Draws a performance curve's stored document into a PNG.")
    parser.add_argument("curve", help="an IPerformanceCurve's stored document")
    parser.add_argument("--definition", help="an IPerformanceCurveDefinition's stored document, for the axes")
    parser.add_argument("--output", default="curve.png", help="the PNG to write (default: curve.png)")
    options = parser.parse_args(arguments)
    try:
        # Each error names the file: an OSError its filename, a JsonError starts with it.
        curve = kestrelcore.read_json_file(options.curve, kestrelcore.IPerformanceCurve)
        definition = (kestrelcore.read_json_file(options.definition, kestrelcore.IPerformanceCurveDefinition)
                      if options.definition else None)
    except (OSError, kestrelcore.JsonError) as error:
        print(f"plot_curve.py: {error}", file=sys.stderr)
        return 2
    plot(curve, definition).savefig(options.output)
    print(f"{options.output}: {len(curve.Points)} points")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
