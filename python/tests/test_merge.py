"""Patches and three-way merges from Python: the C++ rules, every conflict returned."""

import pickle

import pytest
from hypothesis import given
from hypothesis import strategies as st

import kestrelcore
from records import records

MEMBERS = kestrelcore.DifferenceView.MemberByMember


def legend(**members):
    return kestrelcore.ILegend(Id=7, Text1="平面图", **members)


def test_a_side_that_alone_changed_a_member_wins_and_a_different_change_on_both_is_a_conflict():
    base = legend(Text2="a", Text3="x")
    ours, theirs = legend(Text2="b", Text3="y"), legend(Text2="a", Text3="z")
    for choice, chosen in [(kestrelcore.MergeChoice.Ours, "y"), (kestrelcore.MergeChoice.Theirs, "z"),
                           (kestrelcore.MergeChoice.Base, "x")]:
        merged, conflicts = kestrelcore.merge(base, ours, theirs, choice)
        assert (merged.Text2, merged.Text3) == ("b", chosen)
        [conflict] = conflicts
        assert (conflict.place, conflict.base, conflict.ours, conflict.theirs) == ("/record/Text3", "x", "y", "z")
        assert conflict.in_base and conflict.in_ours and conflict.in_theirs and conflict.reason
        assert merged is not ours and merged is not theirs


def test_merge_refuses_records_of_two_kinds():
    with pytest.raises(TypeError):
        kestrelcore.merge(legend(), legend(), kestrelcore.IAxis())


@given(records("ILegend"), records("ILegend"))
def test_a_patch_from_a_to_b_applied_to_a_gives_b(a, b):
    patched = kestrelcore.read_json(kestrelcore.write_json(a))
    kestrelcore.apply_differences(patched, kestrelcore.get_differences(a, b, MEMBERS))
    assert kestrelcore.write_json(patched) == kestrelcore.write_json(b)


def test_a_patch_that_does_not_apply_is_refused_and_changes_nothing():
    a, b = legend(Text2="a"), legend(Text2="b")
    patch = kestrelcore.get_differences(a, b, MEMBERS)
    other = legend(Text2="c")
    with pytest.raises(ValueError, match="/record/Text2"):
        kestrelcore.apply_differences(other, patch)
    assert other.Text2 == "c"


def test_an_unequal_entry_has_its_kind_and_reason():
    parameter = kestrelcore.IParameter()
    [difference] = kestrelcore.get_differences(parameter, parameter)
    assert difference.what == "unequal" and "itself included" in difference.reason


def test_a_conflict_says_which_side_has_the_place():
    # A specification removed by ours and changed by theirs: only theirs and the base still have it.
    def component(value):
        specifications = {} if value is None else {"FP-34": kestrelcore.ISpecification(Parameters={
            "Angle": kestrelcore.IParameter(Value=value)})}
        return kestrelcore.IEditingProjectComponent(Specifications=specifications)

    for ours, theirs, sides in [(None, "2", (True, False, True)), ("2", None, (True, True, False))]:
        _, [conflict] = kestrelcore.merge(component("1"), component(ours), component(theirs))
        assert (conflict.in_base, conflict.in_ours, conflict.in_theirs) == sides
        assert (conflict.ours == "") == (ours is None) and (conflict.theirs == "") == (theirs is None)


def test_conflicts_and_differences_compare_by_value_and_show_their_fields():
    base, ours, theirs = legend(Text3="x"), legend(Text3="y"), legend(Text3="z")
    first, second = kestrelcore.merge(base, ours, theirs)[1], kestrelcore.merge(base, ours, theirs)[1]
    assert first == second and first is not second and not first[0] != second[0]
    assert first != kestrelcore.merge(base, ours, legend(Text3="w"))[1]
    assert repr(first[0]) == ("kestrelcore.Conflict(place='/record/Text3', base='x', ours='y', theirs='z', "
                              f"in_base=True, in_ours=True, in_theirs=True, reason={first[0].reason!r})")
    differences = kestrelcore.get_differences(base, ours, MEMBERS)
    assert differences == kestrelcore.get_differences(base, ours, MEMBERS)
    assert differences != kestrelcore.get_differences(base, theirs, MEMBERS)
    assert repr(differences[0]) == ("kestrelcore.Difference(place='/record/Text3', what='changed', before='x', "
                                    "after='y', display_before='', display_after='', reason='')")
    with pytest.raises(TypeError):
        hash(differences[0])
    # Pickled as their fields, as a pool of processes sends them back.
    assert pickle.loads(pickle.dumps(first)) == first
    assert pickle.loads(pickle.dumps(differences)) == differences
