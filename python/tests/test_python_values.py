"""Records as Python values: repr, the stored-form comparison, pickling and copies, and the
views' finding and reversing of elements."""

import copy
import math
import multiprocessing
import pickle

import pytest
from hypothesis import assume, given

import kestrelcore
from records import CLASSES, records

import pool_work


def curve():
    return kestrelcore.IPerformanceCurve(Points=[kestrelcore.IXYPoint(X=1.0, Y=2.0), kestrelcore.IXYPoint(X=3.0)])


def shared_component():
    angle = kestrelcore.IParameterDefinition(Name="Angle", ValueType="Number", StorageType="Double")
    return kestrelcore.IEditingProjectComponent(ParameterDefinitions={"Angle": angle}, Specifications={
        "FP-34": kestrelcore.ISpecification(Parameters={"a": kestrelcore.IParameter(ParameterDefinition=angle)})})


@given(records("IXYPoint"))
def test_repr_of_a_record_without_nested_objects_evaluates_to_the_same_stored_form(point):
    assume(not any(math.isnan(number) for number in (point.X, point.Y)))  # repr shows no NaN's sign or payload
    again = eval(repr(point), {"kestrelcore": kestrelcore, "nan": float("nan"), "inf": float("inf")})
    assert kestrelcore.same_stored_form(again, point)


def test_repr_shows_members_nested_records_and_containers_and_is_cut_at_its_limit():
    assert repr(curve()).startswith("kestrelcore.IPerformanceCurve(")
    assert "Points=[kestrelcore.IXYPoint(X=1.0, Y=2.0), kestrelcore.IXYPoint(X=3.0, Y=0.0)]" in repr(curve())
    assert "Limit=kestrelcore.ILimit(" in repr(curve())
    assert "ParameterDefinitions={'Angle': kestrelcore.IParameterDefinition(" in repr(shared_component())
    assert "Name='Angle'" in repr(shared_component())
    long = kestrelcore.IPerformanceCurve(Points=[kestrelcore.IXYPoint(X=i) for i in range(1000)])
    text = repr(long)
    assert len(text) == kestrelcore.REPR_LIMIT + 3 and text.endswith("...")
    short = kestrelcore.ILegend(Text1="x" * (kestrelcore.REPR_LIMIT - len(repr(kestrelcore.ILegend()))))
    assert len(repr(short)) == kestrelcore.REPR_LIMIT and not repr(short).endswith("...")
    assert repr(kestrelcore.ILegend(Text1=repr(short)[:-1] + "xx")).endswith("...")


def test_equality_is_the_cxx_rule_and_same_stored_form_answers_the_other_question():
    a, b = kestrelcore.IXYPoint(X=1.0), kestrelcore.IXYPoint(X=1.0)
    assert a != b and a == a and kestrelcore.same_stored_form(a, b)
    assert not kestrelcore.same_stored_form(a, kestrelcore.IXYPoint(X=2.0))
    # ILegend's == compares Id alone; the stored form sees its texts.
    assert kestrelcore.ILegend(Id=1, Text1="a") == kestrelcore.ILegend(Id=1, Text1="b")
    assert not kestrelcore.same_stored_form(kestrelcore.ILegend(Id=1, Text1="a"), kestrelcore.ILegend(Id=1, Text1="b"))
    assert not kestrelcore.same_stored_form(kestrelcore.ILimit(), kestrelcore.IXYPoint())
    with pytest.raises(TypeError):
        kestrelcore.same_stored_form(a, 1)
    assert "same_stored_form" in kestrelcore.get_differences.__doc__


def test_index_and_in_find_an_element_read_from_the_view_itself():
    points = curve().Points
    assert points.index(points[1]) == 1 and points[0] in points and points.count(points[0]) == 1
    assert kestrelcore.IXYPoint(X=5.0) not in points
    with pytest.raises(ValueError, match="is not in the IXYPointList"):
        points.index(kestrelcore.IXYPoint(X=5.0))
    with pytest.raises(ValueError):
        points.index(points[0], 1)


def test_pickle_and_deepcopy_go_through_the_stored_form_and_keep_the_sharing_inside():
    component = shared_component()
    for again in (pickle.loads(pickle.dumps(component)), copy.deepcopy(component)):
        assert type(again) is kestrelcore.IEditingProjectComponent
        assert kestrelcore.write_json(again) == kestrelcore.write_json(component)
        angle = again.ParameterDefinitions["Angle"]
        assert angle is not component.ParameterDefinitions["Angle"]
        assert again.Specifications["FP-34"].Parameters["a"].ParameterDefinition is angle
    legend = kestrelcore.ILegend(Id=3, Text1="平面\U0001F600")
    assert kestrelcore.same_stored_form(pickle.loads(pickle.dumps(legend, protocol=0)), legend)


def test_copy_is_the_cxx_copy_sharing_what_the_record_shares():
    component = shared_component()
    copied = copy.copy(component)
    assert copied is not component
    assert copied.ParameterDefinitions["Angle"] is component.ParameterDefinitions["Angle"]


@pytest.mark.parametrize("name", sorted(CLASSES))
def test_every_record_pickles(name):
    record = CLASSES[name]()
    assert kestrelcore.same_stored_form(pickle.loads(pickle.dumps(record)), record)


def test_a_pool_of_processes_maps_a_reading_function(tmp_path):
    paths = []
    for number in range(4):
        paths.append(tmp_path / f"{number}.json")
        kestrelcore.write_json_file(kestrelcore.ILegend(Id=number, Text1=f"图例 {number}"), paths[-1])
    with multiprocessing.get_context("spawn").Pool(2) as pool:
        legends = pool.map(pool_work.load, paths)
    assert [(legend.Id, legend.Text1) for legend in legends] == [(n, f"图例 {n}") for n in range(4)]


def test_reversed_walks_lists_and_maps_backwards():
    assert [point.X for point in reversed(curve().Points)] == [3.0, 1.0]
    texts = kestrelcore.IParameterDefinition(EnumValues={"b": "2", "a": "1", "c": "3"}).EnumValues
    assert list(reversed(texts)) == ["c", "b", "a"] and list(reversed(texts.keys())) == ["c", "b", "a"]
    assert list(reversed(kestrelcore.IEditingProjectComponent().Specifications)) == []
    numbers = [view for view, (kind, _) in kestrelcore._views.items() if kind == "map" and "IntTo" in view.__name__]
    for view in numbers:
        assert view.__reversed__ is not None


def test_a_map_changed_in_size_during_its_iteration_raises_runtime_error():
    definitions = kestrelcore.IEditingProjectComponent(
        ParameterDefinitions={str(i): None for i in range(3)}).ParameterDefinitions
    with pytest.raises(RuntimeError, match="changed size during iteration"):
        for key in definitions:
            definitions[key + "x"] = None  # a larger key: without the check the loop never ends
    with pytest.raises(RuntimeError):
        for key in reversed(definitions):
            del definitions[key]
    seen = []
    for key in definitions:  # a value replaced is no change of size
        definitions[key] = None
        seen.append(key)
    assert seen == sorted(definitions)


def test_keys_values_and_items_read_the_map_as_a_dict_would():
    component = shared_component()
    definitions = component.ParameterDefinitions
    definitions["B"] = None
    assert list(definitions.keys()) == ["Angle", "B"] and "B" in definitions.keys()
    assert list(definitions.values()) == [definitions["Angle"], None]
    assert list(definitions.items()) == [("Angle", definitions["Angle"]), ("B", None)]
    assert dict(definitions) == {"Angle": definitions["Angle"], "B": None}
    assert len(definitions.items()) == 2 and ("B", None) in definitions.items()
