"""Sharing is the C++ sharing: a map stores the very object given, a copy shares, a clone makes
new objects throughout; lists and maps behave as Python's."""

import copy

import pytest
from hypothesis import given
from hypothesis import strategies as st

import kestrelcore
from records import CLASSES, reachable, records


def angle_component():
    angle = kestrelcore.IParameterDefinition(Name="Angle", ValueType="Number", UnitType="Angle", StorageType="Double")
    parameter = kestrelcore.IParameter(ParameterDefinition=angle, Value="1.5707963267948966")
    specification = kestrelcore.ISpecification(Parameters={"Angle": parameter})
    component = kestrelcore.IEditingProjectComponent(
        ParameterDefinitions={"Angle": angle}, Specifications={"FP-34": specification},
        Legends={7: kestrelcore.ILegend(Id=7)})
    return component, angle, parameter


def test_a_map_stores_the_object_itself_and_a_bound_parameter_sees_its_edits():
    component, angle, parameter = angle_component()
    assert component.ParameterDefinitions["Angle"] is angle
    assert component.Specifications["FP-34"].Parameters["Angle"] is parameter
    assert parameter.GetDisplayValue() == "90"
    angle.UnitType = ""  # an edit of the definition, seen by the parameter bound to it
    assert parameter.GetDisplayValue() == "1.5707963267948966"
    assert component.ParameterDefinitions["Angle"].UnitType == ""


def test_the_object_outlives_the_python_names_that_held_it():
    component, angle, _ = angle_component()
    del angle
    assert component.ParameterDefinitions["Angle"].Name == "Angle"
    view = component.ParameterDefinitions
    del component  # the view keeps the component alive
    assert view["Angle"].Name == "Angle"


def test_a_clone_binds_its_parameters_to_its_own_definitions():
    component, angle, parameter = angle_component()
    clone = component.Clone()
    assert clone == component
    cloned = clone.Specifications["FP-34"].Parameters["Angle"]
    assert cloned is not parameter
    assert cloned.ParameterDefinition is clone.ParameterDefinitions["Angle"]
    assert cloned.ParameterDefinition is not angle
    cloned.SetValue("0.7853981633974483")
    assert cloned.GetDisplayValue() == "45" and parameter.GetDisplayValue() == "90"
    assert clone != component


@given(records("IEditingProjectComponent", depth=3))
def test_a_clone_shares_no_object_with_its_source(component):
    clone = component.Clone()
    source_objects = reachable(component)
    clone_objects = reachable(clone)
    assert not {id(o) for o in source_objects} & {id(o) for o in clone_objects}


def test_a_copy_shares_what_the_record_shares():
    component, angle, _ = angle_component()
    copied = copy.copy(component)
    assert copied is not component
    assert copied.ParameterDefinitions["Angle"] is angle
    copied.ParameterDefinitions["Other"] = kestrelcore.IParameterDefinition()
    assert "Other" not in component.ParameterDefinitions  # the maps are the copy's own


def test_clone_with_external_definitions_binds_to_the_very_pointer_held():
    _, angle, parameter = angle_component()
    other = kestrelcore.IParameterDefinition(Name="Angle")
    for definitions in ({"Angle": other}, kestrelcore.IEditingProjectComponent(ParameterDefinitions={"Angle": other}).ParameterDefinitions):
        clone = parameter.CloneWithExternalParameterDefinition(definitions)
        assert clone.ParameterDefinition is other and clone.Value == parameter.Value
    assert parameter.CloneWithExternalParameterDefinition({}).ParameterDefinition is None


def test_a_record_held_by_value_is_edited_in_place():
    mapping = kestrelcore.ICategoryMapping()
    category = mapping.Category
    assert category is mapping.Category
    category.Text1 = "31900000"
    assert mapping.Category.Text1 == "31900000"
    mapping.Category = kestrelcore.ICategory(Text1="other")  # assigned by copy, into the same place
    assert category.Text1 == "other"
    del mapping
    assert category.Text1 == "other"  # the member keeps its record alive


def test_a_map_behaves_as_a_python_mapping():
    component, angle, _ = angle_component()
    definitions = component.ParameterDefinitions
    zero = kestrelcore.IParameterDefinition(Name="0")
    definitions["Zeta"] = None
    definitions["0"] = zero
    assert len(definitions) == 3 and "Zeta" in definitions and 1 not in definitions
    assert list(definitions) == ["0", "Angle", "Zeta"]  # the map's order
    assert list(definitions.items()) == [("0", zero), ("Angle", angle), ("Zeta", None)]
    assert definitions == {"0": zero, "Angle": angle, "Zeta": None}
    assert definitions.get("missing") is None and definitions.pop("Zeta") is None
    del definitions["0"]
    with pytest.raises(KeyError):
        del definitions["0"]
    with pytest.raises(KeyError):
        definitions[0]
    assert dict(definitions) == {"Angle": angle}
    legends = component.Legends
    legends.update({-1: None, 2**31 - 1: kestrelcore.ILegend(Id=1)})
    assert list(legends) == [-1, 7, 2**31 - 1]


def test_a_list_behaves_as_a_python_sequence():
    curve = kestrelcore.IPerformanceCurve()
    points = curve.Points
    points.append(kestrelcore.IXYPoint(X=1))
    points.extend([kestrelcore.IXYPoint(X=2), kestrelcore.IXYPoint(X=3)])
    points.insert(-1, kestrelcore.IXYPoint(X=2.5))
    assert [p.X for p in points] == [1, 2, 2.5, 3] and len(curve.Points) == 4
    assert points[-1].X == 3 and [p.X for p in points[1:3]] == [2, 2.5]
    del points[0]
    assert points.pop().X == 3 and [p.X for p in curve.Points] == [2, 2.5]
    with pytest.raises(IndexError):
        points[2]
    # An element is a copy: the point is changed by assigning it back.
    point = points[0]
    point.Y = 9
    assert points[0].Y == 0
    points[0] = point
    assert points[0].Y == 9
    texts = kestrelcore.ICategory(TextList=["a", "b"]).TextList
    assert texts == ["a", "b"] and texts.index("b") == 1 and "a" in texts
    texts += ["c"]
    texts.reverse()
    assert list(texts) == ["c", "b", "a"]


def test_only_the_records_with_equality_in_cxx_have_it_in_python():
    with_equality = {name for name, cls in CLASSES.items() if "__eq__" in vars(cls)}
    assert with_equality == {"IParameterDefinition", "IParameter", "ISpecification", "IEditingProjectComponent", "ILegend"}


def test_records_without_equality_compare_by_identity():
    first, second = kestrelcore.IAxis(Text1="x"), kestrelcore.IAxis(Text1="x")
    assert first != second and first == first
    legend = kestrelcore.ILegend(Id=3, Text1="a")
    assert legend == kestrelcore.ILegend(Id=3, Text1="b")  # legends are equal by Id alone
    parameter = kestrelcore.IParameter()
    assert parameter != parameter  # without a definition a parameter is unequal even to itself


INDICES = st.integers(-6, 6)
SLICES = st.builds(slice, st.none() | INDICES, st.none() | INDICES, st.none() | st.sampled_from([-2, -1, 1, 2]))
WORDS = st.lists(st.text(max_size=2), max_size=4)
OPERATIONS = st.lists(st.one_of(
    st.tuples(st.just("append"), st.text(max_size=2)),
    st.tuples(st.just("insert"), INDICES, st.text(max_size=2)),
    st.tuples(st.just("setitem"), INDICES | SLICES, st.text(max_size=2) | WORDS),
    st.tuples(st.just("delitem"), INDICES | SLICES),
    st.tuples(st.just("pop"), INDICES),
    st.tuples(st.just("extend"), WORDS),
    st.tuples(st.just("reverse"),),
), max_size=12)


def apply(target, operation):
    """The operation on a list or a view; what it raised, as the exception's type."""
    name, *arguments = operation
    try:
        if name == "setitem":
            target[arguments[0]] = arguments[1]
        elif name == "delitem":
            del target[arguments[0]]
        else:
            getattr(target, name)(*arguments)
    except (IndexError, ValueError, TypeError) as error:
        return type(error)
    return None


@given(WORDS, OPERATIONS)
def test_a_list_member_edited_as_a_python_list_is_that_list(start, operations):
    expected = list(start)
    view = kestrelcore.ICategory(TextList=start).TextList
    for operation in operations:
        # A text assigned to a slice is a list of characters to Python and a TypeError here.
        if operation[0] == "setitem" and isinstance(operation[1], slice) and isinstance(operation[2], str):
            assert apply(view, operation) is TypeError
            continue
        if operation[0] == "setitem" and not isinstance(operation[1], slice) and isinstance(operation[2], list):
            assert apply(view, operation) is TypeError
            continue
        assert apply(view, operation) == apply(expected, operation), operation
        assert list(view) == expected, operation


KEYS = st.text(max_size=2)
MAP_OPERATIONS = st.lists(st.one_of(
    st.tuples(st.just("setitem"), KEYS, st.text(max_size=2)),
    st.tuples(st.just("delitem"), KEYS),
    st.tuples(st.just("pop"), KEYS),
    st.tuples(st.just("setdefault"), KEYS, st.text(max_size=2)),
    st.tuples(st.just("update"), st.dictionaries(KEYS, st.text(max_size=2), max_size=3)),
    st.tuples(st.just("get"), KEYS),
    st.tuples(st.just("popitem"),),
    st.tuples(st.just("clear"),),
), max_size=12)


@given(st.dictionaries(KEYS, st.text(max_size=2), max_size=4), MAP_OPERATIONS)
def test_a_map_member_edited_as_a_dict_is_that_dict_in_key_order(start, operations):
    expected = dict(start)
    view = kestrelcore.IParameterDefinition(EnumValues=start).EnumValues
    for name, *arguments in operations:
        if name == "popitem":  # a dict gives its last entry, a mapping its first: both remove the one given
            if expected:
                key, value = view.popitem()
                assert expected.pop(key) == value
            continue
        results = []
        for target in (view, expected):
            try:
                if name == "setitem":
                    target[arguments[0]] = arguments[1]
                    results.append(None)
                elif name == "delitem":
                    del target[arguments[0]]
                    results.append(None)
                else:
                    results.append(getattr(target, name)(*arguments))
            except KeyError:
                results.append(KeyError)
        assert results[0] == results[1], name
        assert list(view.items()) == sorted(expected.items()), name
