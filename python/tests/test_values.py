"""Texts and numbers arrive in the records as the C++ API would have them and come back exactly,
through a member, through the operations and through the stored form."""

import math
import struct
import sys

import pytest
from hypothesis import given
from hypothesis import strategies as st

import kestrelcore
from records import CLASSES, GOLDEN, INT32, INT64, RECORDS, members, records, same_member, same_value, values

TEXTS = [
    ("empty", ""),
    ("ascii", "Angle"),
    ("chinese", "平面图例"),
    ("nul inside", "a\0b"),
    ("last of the BMP", "\uffff"),
    ("first past the BMP", "\U00010000"),
    ("last code point", "\U0010ffff"),
    ("lone high surrogate", "\ud800"),
    ("lone low surrogate", "\udfff"),
    ("low then high surrogate", "\udc00\ud800"),
    ("controls and quotes", '\n\t"\\\u2028'),
]


@pytest.mark.parametrize("text", [text for _, text in TEXTS], ids=[name for name, _ in TEXTS])
def test_a_text_comes_back_as_it_went_in(text):
    legend = kestrelcore.ILegend(Text1=text)
    assert legend.Text1 == text
    assert len(legend.Text1) == len(text)  # one code unit per code point: nothing widened or split
    back = kestrelcore.read_json(kestrelcore.write_json(legend), kestrelcore.ILegend)
    assert back.Text1 == text


@pytest.mark.parametrize("text", [text for _, text in TEXTS], ids=[name for name, _ in TEXTS])
def test_an_operation_sees_the_text_as_the_member_holds_it(text):
    definition = kestrelcore.IParameterDefinition(ValueType="Enum", EnumValues={text: "shown " + text})
    parameter = kestrelcore.IParameter(ParameterDefinition=definition)
    assert parameter.SetValue(text)  # an Enum definition takes only its own keys
    assert parameter.Value == text
    assert parameter.GetDisplayValue() == "shown " + text
    assert not parameter.SetValue(text + "x")


def test_a_high_surrogate_before_a_low_one_is_refused_by_the_stored_form():
    # Two units that UTF-16 would read as one character are kept apart in the record, and the
    # stored form, which could not tell them from that character, refuses to write them.
    legend = kestrelcore.ILegend(Text1="\ud800\udc00")
    assert legend.Text1 == "\ud800\udc00" and len(legend.Text1) == 2
    with pytest.raises(kestrelcore.JsonError) as raised:
        kestrelcore.write_json(legend)
    assert raised.value.pointer == "/record/Text1"


INTEGERS = [
    ("ILegend", "Id", INT64),
    ("ILegend", "Number", INT32),
    ("IEditingProjectComponent", "Number", INT32),
    ("ProjectComponentExistingCheck", "Number", INT32),
]


@pytest.mark.parametrize("record, member, limits", INTEGERS)
def test_integers_hold_their_limits_and_refuse_one_past_them(record, member, limits):
    low, high = limits
    target = CLASSES[record]()
    for number in (low, low + 1, -1, 0, high - 1, high):
        setattr(target, member, number)
        assert getattr(target, member) == number
        back = kestrelcore.read_json(kestrelcore.write_json(target))
        assert getattr(back, member) == number
    for number in (low - 1, high + 1, 2**200):
        with pytest.raises(OverflowError):
            setattr(target, member, number)
        assert getattr(target, member) == high  # the refused value left the member as it was


DOUBLES = [0.0, -0.0, 5e-324, -5e-324, 1.7976931348623157e308, math.inf, -math.inf, math.nan, 0.1, 1 / 3]


@pytest.mark.parametrize("number", DOUBLES, ids=repr)
def test_a_double_comes_back_bit_for_bit(number):
    curve = kestrelcore.IPerformanceCurve(Value1=number, Points=[kestrelcore.IXYPoint(X=number, Y=-number)])
    assert same_value(curve.Value1, number)
    back = kestrelcore.read_json(kestrelcore.write_json(curve), "IPerformanceCurve")
    assert same_value(back.Value1, number)
    assert same_value(back.Points[0].X, number) and same_value(back.Points[0].Y, -number)


def test_an_int_given_for_a_double_is_converted_exactly_or_refused():
    point = kestrelcore.IXYPoint(X=2**53)
    assert point.X == 2.0**53 and isinstance(point.X, float)
    with pytest.raises(OverflowError):
        point.X = 10**400
    assert point.X == 2.0**53


@given(st.data())
def test_every_member_of_every_record_comes_back_as_assigned(data):
    name = data.draw(st.sampled_from(RECORDS))
    member, value_type = data.draw(st.sampled_from(members(name)))
    value = data.draw(values(value_type))
    record = CLASSES[name]()
    setattr(record, member, value)
    assert same_member(getattr(record, member), value, value_type)


def _writable(record):
    try:
        return kestrelcore.write_json(record)
    except kestrelcore.JsonError as error:
        # Only a high surrogate followed by a low one cannot be written.
        assert "surrogate" in error.message or "U+" in error.message, error.message
        return None


@given(st.sampled_from(RECORDS).flatmap(records))
def test_a_generated_record_round_trips_through_the_stored_form_exactly(record):
    document = _writable(record)
    if document is None:
        return
    back = kestrelcore.read_json(document)
    assert type(back) is type(record)
    assert kestrelcore.write_json(back) == document
    assert kestrelcore.write_json(back, as_bytes=True) == document.encode("utf-8")
    assert kestrelcore.get_differences(record, back, kestrelcore.DifferenceView.MemberByMember) == []
    indented = kestrelcore.write_json(record, indented=True)
    assert kestrelcore.write_json(kestrelcore.read_json(indented.encode("utf-8"))) == document


def test_a_record_written_from_python_is_the_golden_document_read_back():
    for name in RECORDS:
        document = (GOLDEN / f"{name}.json").read_text(encoding="utf-8")
        record = kestrelcore.read_json(document, name)
        assert type(record).__name__ == name
        assert kestrelcore.write_json(record, indented=True) == document, name
        # The same record built member by member from Python writes the same bytes.
        rebuilt = CLASSES[name]()
        for member, _ in members(name):
            value = getattr(record, member)
            setattr(rebuilt, member, value)
        assert kestrelcore.write_json(rebuilt, indented=True) == document, name


def test_the_bits_of_a_nan_payload_survive_a_member():
    payload = struct.unpack("<d", struct.pack("<Q", 0x7FF8000000000123))[0]
    point = kestrelcore.IXYPoint(X=payload)
    assert struct.pack("<d", point.X) == struct.pack("<Q", 0x7FF8000000000123)


def _same_str(written, document):
    # Equal, and of the same kind of str as Python makes (ASCII, Latin-1, two or four bytes a
    # character), which the size of the object shows.
    expected = document.decode("utf-8")
    assert written == expected
    assert sys.getsizeof(written) == sys.getsizeof(expected)


@pytest.mark.parametrize("text", ["", "a", "\0", "\x7f", "\x80", "\xff", "\u0100", "é平", "\uffff", "\U00010000",
                                  "\U0010ffff", "a\ud800b", "\udfff", "x" * 40 + "平" + "y" * 17])
def test_write_json_to_str_is_its_utf_8_decoded(text):
    # Each side of the widths a str can have: ASCII, Latin-1, two bytes, four bytes; a lone
    # surrogate written as an escape; a wider text first, or after ASCII written before it.
    for record in (kestrelcore.ILegend(Text1=text), kestrelcore.ILegend(Text1="\x7f" * 5000, Text2=text)):
        for indented in (False, True):
            written = kestrelcore.write_json(record, indented)
            _same_str(written, kestrelcore.write_json(record, indented, as_bytes=True))
        assert kestrelcore.read_json(written).Text2 == record.Text2


def test_write_json_to_str_widens_as_each_text_needs_and_in_references():
    # Texts each wider than the last, and a shared object met again under a key past ASCII, whose
    # reference holds the key.
    legend = kestrelcore.ILegend(Text1="é", Text2="平", Text3="\U0001F600")
    _same_str(kestrelcore.write_json(legend), kestrelcore.write_json(legend, as_bytes=True))
    for key in ("é", "角度", "\U0001F600"):
        angle = kestrelcore.IParameterDefinition(Name=key, ValueType="Number")
        parameter = kestrelcore.IParameter(ParameterDefinition=angle)
        component = kestrelcore.IEditingProjectComponent(
            ParameterDefinitions={key: angle}, Specifications={"FP": kestrelcore.ISpecification(Parameters={key: parameter})})
        for indented in (False, True):
            written = kestrelcore.write_json(component, indented)
            assert '"$ref"' in written
            _same_str(written, kestrelcore.write_json(component, indented, as_bytes=True))
            back = kestrelcore.read_json(written)
            assert back.Specifications["FP"].Parameters[key].ParameterDefinition is back.ParameterDefinitions[key]


@pytest.mark.parametrize("texts, pointer", [(("平", "\ud800\udc00"), "/record/Text2"),
                                            (("a", "平\ud800\udc00"), "/record/Text2"),
                                            (("\U0001F600", "\ud800\udc00"), "/record/Text2")])
def test_a_text_the_stored_form_refuses_after_a_wider_one_is_refused_as_without_it(texts, pointer):
    legend = kestrelcore.ILegend(Text1=texts[0], Text2=texts[1])
    with pytest.raises(kestrelcore.JsonError) as raised:
        kestrelcore.write_json(legend)
    with pytest.raises(kestrelcore.JsonError) as as_bytes:
        kestrelcore.write_json(legend, as_bytes=True)
    assert raised.value.pointer == as_bytes.value.pointer == pointer
    assert raised.value.message == as_bytes.value.message
