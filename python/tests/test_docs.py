"""Every class, member and operation of the module has a docstring taken from the comments of the
library's public headers, and a signature inspect can read."""

import inspect
import pydoc

import pytest

import kestrelcore

CLASSES = [getattr(kestrelcore, name) for name in kestrelcore.__all__ if isinstance(getattr(kestrelcore, name), type)]


def text_of(doc):
    """A docstring without pybind11's signature lines."""
    lines = (doc or "").splitlines()
    return " ".join(line for line in lines if line.strip() and "(" not in line.split(" ")[0] and
                    not line.startswith(("Overloaded function", "1.", "2."))).strip()


def documented(cls):
    """The names in `cls` that are its members or operations, documented or not."""
    for name, value in vars(cls).items():
        if name.startswith("_") or isinstance(getattr(cls, name), int):
            continue  # Python's own, an enumeration's values
        if hasattr(cls, "__members__") and name in ("name", "value"):
            continue  # pybind11's own of an enumeration
        yield name, value


@pytest.mark.parametrize("cls", CLASSES, ids=[cls.__name__ for cls in CLASSES])
def test_every_class_member_and_operation_has_a_docstring(cls):
    assert text_of(cls.__doc__), f"{cls.__name__} has no docstring"
    # A static property shows its docstring on its getter (pybind11's property type has no room for it).
    missing = [name for name, value in documented(cls)
               if not text_of(getattr(getattr(value, "fget", value) if type(value).__name__ == "pybind11_static_property"
                                      else value, "__doc__", None))]
    assert not missing, f"{cls.__name__}: no docstring for {missing}"


def test_the_docstrings_are_the_headers_comments():
    assert kestrelcore.ILegend.Id.__doc__ == "Identity; -1 until a caller assigns one."
    assert text_of(kestrelcore.IParameter.SetValue.__doc__).startswith("Stores `value` and gives true")
    assert kestrelcore.Conflict.in_theirs.__doc__ == "Whether theirs has the place."
    assert kestrelcore.IProjectComponent.GetIsSyncable.__doc__.endswith(
        "Gives IsSyncable: whether the component may be synchronised.\n")
    assert "平面图例" in kestrelcore.ILegend.GetTypeName.__doc__


@pytest.mark.parametrize("name", list(kestrelcore._members))
def test_a_record_class_has_a_signature_of_its_members(name):
    cls = getattr(kestrelcore, name)
    signature = inspect.signature(cls)
    record = cls()
    for parameter in signature.parameters.values():
        assert parameter.kind is inspect.Parameter.KEYWORD_ONLY and parameter.annotation
        if not isinstance(parameter.default, (list, dict)) and not isinstance(parameter.default, tuple(
                getattr(kestrelcore, n) for n in kestrelcore._members)):
            assert parameter.default == getattr(record, parameter.name) or parameter.default != parameter.default


def test_help_shows_documented_members():
    shown = pydoc.render_doc(kestrelcore.IParameter, renderer=pydoc.plaintext)
    assert "IParameter(*, Value: 'str' = ''" in shown
    assert "The stored value as text." in shown and "Whether a value was specified." in shown


def test_every_function_has_a_docstring_and_a_signature():
    for name in kestrelcore.__all__:
        function = getattr(kestrelcore, name)
        if callable(function) and not isinstance(function, type) and name != "Record":
            assert text_of(function.__doc__), name
            assert list(inspect.signature(function).parameters)[0] in ("record", "document", "path", "before",
                                                                      "differences", "base", "a"), name
    assert str(inspect.signature(kestrelcore.write_json)) == "(record, indented=False, *, as_bytes=False)"


def test_inspect_reads_the_signature_of_every_operation():
    for name in kestrelcore._members:
        cls = getattr(kestrelcore, name)
        for member, value in documented(cls):
            if callable(value) and not isinstance(value, type):
                parameters = list(inspect.signature(getattr(cls, member)).parameters)
                assert parameters[:1] == ["self"] or isinstance(value, staticmethod), (name, member)
    parameter = kestrelcore.IParameter()
    assert str(inspect.signature(parameter.SetValue)) == "(value)"
    assert str(inspect.signature(kestrelcore.IParameter.SetValue)) == "(self, value)"
    assert str(inspect.signature(kestrelcore.ILegend.GetTypeName)) == "(type)"
    assert kestrelcore.IParameter.SetValue.__doc__.startswith("SetValue(self: ")  # the typed one kept
