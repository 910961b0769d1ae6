"""A merge resolved conflict by conflict from Python: a side or a value per place, refusals raised."""

import pytest

import kestrelcore


def legend(**members):
    return kestrelcore.ILegend(Id=7, Text1="平面图", **members)


def curve(value1, x):
    return kestrelcore.IPerformanceCurve(Value1=value1, Points=[kestrelcore.IXYPoint(X=x, Y=1.0)])


def test_each_place_takes_its_side_or_value_and_the_rest_the_choice():
    base = legend(Text2="a", Text3="x", Number=1)
    ours, theirs = legend(Text2="b", Text3="y", Number=2), legend(Text2="c", Text3="z", Number=3)
    _, plain = kestrelcore.merge(base, ours, theirs)
    for resolutions, expected in [
        ({}, ("b", "y", 2)),
        ({"/record/Text2": "theirs", "/record/Number": "base"}, ("c", "y", 1)),
        ({"/record/Text3": kestrelcore.Resolution(value="typed"), "/record/Number": kestrelcore.Resolution(
            kestrelcore.MergeChoice.Theirs)}, ("b", "typed", 3)),
    ]:
        merged, conflicts = kestrelcore.merge(base, ours, theirs, resolutions=resolutions)
        assert (merged.Text2, merged.Text3, merged.Number) == expected
        assert [(c.place, c.ours, c.theirs) for c in conflicts] == [(c.place, c.ours, c.theirs) for c in plain]
    merged, _ = kestrelcore.merge(base, ours, theirs, kestrelcore.MergeChoice.Base,
                                  resolutions={"/record/Text2": "ours"})
    assert (merged.Text2, merged.Text3, merged.Number) == ("b", "x", 1)


def test_a_resolution_holds_its_side_or_its_value():
    assert kestrelcore.Resolution().value is None
    assert kestrelcore.Resolution(kestrelcore.MergeChoice.Base).choice == kestrelcore.MergeChoice.Base
    assert kestrelcore.Resolution(value="").value == ""
    assert "typed" in repr(kestrelcore.Resolution(value="typed"))


@pytest.mark.parametrize("resolutions, place", [
    ({"/record/Value2": "theirs"}, "/record/Value2"),
    ({"/record/Value1": kestrelcore.Resolution(value="four")}, "/record/Value1"),
    ({"/record/Points": kestrelcore.Resolution(value='[{"X":1,"Y":"high"}]')}, "/record/Points"),
])
def test_a_refused_resolution_raises_with_its_place(resolutions, place):
    with pytest.raises(ValueError, match="^merge: " + place + ": .+"):
        kestrelcore.merge(curve(1.0, 0.0), curve(2.0, 5.0), curve(3.0, 6.0), resolutions=resolutions)
    merged, _ = kestrelcore.merge(curve(1.0, 0.0), curve(2.0, 5.0), curve(3.0, 6.0),
                                  resolutions={"/record/Value1": kestrelcore.Resolution(value="4.5")})
    assert merged.Value1 == 4.5


@pytest.mark.parametrize("resolutions, error", [
    ({"/record/Text3": "mine"}, ValueError),
    ({"/record/Text3": 3}, TypeError),
    ({3: "ours"}, TypeError),
    ([("/record/Text3", "ours")], TypeError),
])
def test_a_resolution_of_the_wrong_kind_is_refused(resolutions, error):
    with pytest.raises(error):
        kestrelcore.merge(legend(Text3="x"), legend(Text3="y"), legend(Text3="z"), resolutions=resolutions)
