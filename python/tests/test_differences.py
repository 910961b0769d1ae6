"""Differences from Python: the same entries as the C++ function, empty exactly when == holds
(Equality) or when the stored forms are the same bytes (MemberByMember)."""

import pathlib

from hypothesis import assume, given
from hypothesis import strategies as st

import kestrelcore
from records import CLASSES, RECORDS, members, records, values

EQUALITY, MEMBERS = kestrelcore.DifferenceView.Equality, kestrelcore.DifferenceView.MemberByMember
WITH_EQUALITY = [name for name in RECORDS if "__eq__" in vars(CLASSES[name])]


def test_a_changed_value_names_its_place_and_both_shown_values():
    angle = kestrelcore.IParameterDefinition(Name="Angle", UnitType="Angle", StorageType="Double")
    before = kestrelcore.ISpecification(Parameters={"Outlet angle": kestrelcore.IParameter(
        ParameterDefinition=angle, Value="0.5235987755982988")})
    after = kestrelcore.read_json(kestrelcore.write_json(before))
    after.Parameters["Outlet angle"].Value = "0.7853981633974483"
    [difference] = kestrelcore.get_differences(before, after)
    assert (difference.place, difference.what) == ("/record/Parameters/Outlet angle/Value", "changed")
    assert (difference.before, difference.after) == ("0.5235987755982988", "0.7853981633974483")
    assert (difference.display_before, difference.display_after) == ("30", "45")
    assert kestrelcore.render_differences([difference]) == (
        "/record/Parameters/Outlet\\u0020angle/Value changed \"0.5235987755982988\" -> \"0.7853981633974483\" (shown \"30\" -> \"45\")\n")


def test_added_and_removed_entries_and_a_lone_surrogate_in_a_place():
    before = kestrelcore.IEditingProjectComponent(Legends={1: kestrelcore.ILegend(Id=1)})
    after = kestrelcore.IEditingProjectComponent(Legends={2: kestrelcore.ILegend(Id=2)},
                                                 Specifications={"\ud800/~": None})
    found = [(d.place, d.what) for d in kestrelcore.get_differences(before, after)]
    assert found == [("/record/Specifications/\ud800~1~0", "added"), ("/record/Legends/1", "removed"),
                     ("/record/Legends/2", "added")]


def test_the_equality_view_skips_what_equality_skips_and_the_member_view_does_not():
    before, after = kestrelcore.ILegend(Id=1, Text1="a"), kestrelcore.ILegend(Id=1, Text1="b")
    assert before == after and kestrelcore.get_differences(before, after) == []
    [difference] = kestrelcore.get_differences(before, after, MEMBERS)
    assert (difference.place, difference.before, difference.after) == ("/record/Text1", "a", "b")


@st.composite
def pairs(draw):
    """Two records of one kind: the second read back from the first's stored form, then perhaps
    one member drawn anew."""
    name = draw(st.sampled_from(RECORDS))
    first = draw(records(name))
    try:
        document = kestrelcore.write_json(first)
    except kestrelcore.JsonError:
        assume(False)
    second = kestrelcore.read_json(document)
    if draw(st.booleans()):
        member, value_type = draw(st.sampled_from(members(name)))
        setattr(second, member, draw(values(value_type)))
    return first, second


@given(pairs())
def test_differences_are_empty_exactly_when_equal(pair):
    first, second = pair
    if "__eq__" in vars(type(first)):
        assert (kestrelcore.get_differences(first, second, EQUALITY) == []) == (first == second)
    try:
        same_bytes = kestrelcore.write_json(first) == kestrelcore.write_json(second)
    except kestrelcore.JsonError:
        return
    assert (kestrelcore.get_differences(first, second, MEMBERS) == []) == same_bytes


def _guide_reader():
    """The guide's Python that reads a line of render_differences (docs/kestrel-json.md), as it
    stands there: a function of one line giving its place, its kind and its strings."""
    guide = pathlib.Path(__file__).resolve().parents[2] / "docs" / "kestrel-json.md"
    text = guide.read_text(encoding="utf-8")
    code = text[text.index("```python\n", text.index("## What `diff` prints")) + len("```python\n"):]
    code = code[:code.index("```")]

    def read(line):
        scope = {"line": line}
        exec(code, scope)  # noqa: S102 - the project's own guide
        return scope["place"], scope["what"], scope["values"]
    return read


READ_LINE = _guide_reader()


@given(pairs(), st.sampled_from([EQUALITY, MEMBERS]))
def test_each_rendered_line_reads_back_to_its_entry_by_the_guides_reading(pair, view):
    first, second = pair
    found = kestrelcore.get_differences(first, second, view)
    lines = kestrelcore.render_differences(found).split("\n")
    assert lines.pop() == "" and len(lines) == len(found)
    for line, d in zip(lines, found):
        place, what, strings = READ_LINE(line)
        sides = {"added": [d.after], "removed": [d.before], "changed": [d.before, d.after],
                 "unequal": [d.before, d.reason]}[d.what]
        shown = [d.display_before, d.display_after] if d.display_before or d.display_after else []
        assert (place, what, strings) == (d.place, d.what, sides + shown), line
