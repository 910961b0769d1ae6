"""examples/plot_curve.py draws a golden curve: its points, its limit and axes that span them."""

import importlib.util
import pathlib
import subprocess
import sys
import warnings

import pytest

import kestrelcore
from records import GOLDEN

EXAMPLE = pathlib.Path(__file__).resolve().parents[2] / "examples" / "plot_curve.py"


@pytest.fixture(scope="module")
def example():
    spec = importlib.util.spec_from_file_location("plot_curve", EXAMPLE)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def test_the_figure_holds_the_curve_s_points_limit_and_axes(example):
    curve = kestrelcore.read_json((GOLDEN / "IPerformanceCurve.json").read_bytes())
    definition = kestrelcore.read_json((GOLDEN / "IPerformanceCurveDefinition.json").read_bytes())
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")  # the golden texts hold characters the default font lacks
        figure = example.plot(curve, definition)
    [axes] = figure.axes
    line, low, high = axes.get_lines()
    xs, ys = [p.X for p in curve.Points], [p.Y for p in curve.Points]
    assert list(line.get_xdata()) == xs and list(line.get_ydata()) == ys
    assert list(low.get_xdata()) == [curve.Limit.Min] * 2 and list(high.get_xdata()) == [curve.Limit.Max] * 2
    assert axes.get_xlim() == (min(xs + [curve.Limit.Min]), max(xs + [curve.Limit.Max]))
    assert axes.get_ylim() == (min(ys), max(ys))
    assert axes.get_xlabel() == f"{definition.XAxis.Text1} [{definition.XAxis.Text2}]"
    assert axes.get_ylabel() == f"{definition.YAxis.Text1} [{definition.YAxis.Text2}]"


def test_the_command_writes_the_png(tmp_path):
    output = tmp_path / "curve.png"
    run = subprocess.run([sys.executable, str(EXAMPLE), str(GOLDEN / "IPerformanceCurve.json"), "--output", str(output)],
                         capture_output=True, text=True, check=True)
    assert run.stdout == f"{output}: 10 points\n"
    assert output.read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"


def test_the_command_says_what_is_wrong_with_a_bad_document(tmp_path):
    bad = tmp_path / "bad.json"
    bad.write_text((GOLDEN / "IAxis.json").read_text(encoding="utf-8"), encoding="utf-8")
    run = subprocess.run([sys.executable, str(EXAMPLE), str(bad), "--output", str(tmp_path / "x.png")],
                         capture_output=True, text=True)
    assert run.returncode == 2
    assert run.stderr.startswith(f"plot_curve.py: {bad}: ")
    assert 'holds a record of type "IAxis", not "IPerformanceCurve"' in run.stderr
    assert not (tmp_path / "x.png").exists()
    missing = tmp_path / "missing.json"
    run = subprocess.run([sys.executable, str(EXAMPLE), str(GOLDEN / "IPerformanceCurve.json"), "--definition",
                          str(missing)], capture_output=True, text=True)
    assert run.returncode == 2 and str(missing) in run.stderr
