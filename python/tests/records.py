"""What the tests know of the records: their classes and member types as the module describes them
(kestrelcore._members, made from the library's record table), Hypothesis strategies that build
any record from that description, and helpers that compare and walk records."""

import math
import pathlib
import re
import struct

from hypothesis import strategies as st

import kestrelcore

GOLDEN = pathlib.Path(__file__).resolve().parents[2] / "tests" / "Storage" / "golden"

RECORDS = list(kestrelcore._members)  # in the library's order
CLASSES = {name: getattr(kestrelcore, name) for name in RECORDS}

VIEW_TYPES = tuple(kestrelcore._views)

INT32 = (-(2**31), 2**31 - 1)
INT64 = (-(2**63), 2**63 - 1)


def members(name):
    """Every member of the record `name`, its base's first: (member, value type)."""
    own = [(member, value_type) for member, _, _, value_type in kestrelcore._members[name]]
    base = kestrelcore._bases.get(name)
    return (members(base) if base else []) + own


# Any code point, lone surrogates and NUL included.
CODE_POINTS = st.characters(min_codepoint=0, max_codepoint=0x10FFFF, blacklist_categories=())
TEXTS = st.text(CODE_POINTS, max_size=12)
DOUBLES = st.floats(allow_nan=True, allow_infinity=True) | st.sampled_from([-0.0, 5e-324, 1.7976931348623157e308])


def _split(inside):
    """The two types of "K, V" at the top level of the brackets."""
    depth = 0
    for at, character in enumerate(inside):
        depth += character == "["
        depth -= character == "]"
        if character == "," and depth == 0:
            return inside[:at].strip(), inside[at + 1 :].strip()
    raise ValueError(inside)


def values(value_type, depth=2):
    """A strategy for the values of a member of type `value_type` (an entry of members())."""
    if value_type == "str":
        return TEXTS
    if value_type == "bool":
        return st.booleans()
    if value_type == "int32":
        return st.integers(*INT32)
    if value_type == "int64":
        return st.integers(*INT64)
    if value_type == "float":
        return DOUBLES
    match = re.fullmatch(r"(\w+)\[(.*)\]", value_type)
    if match is None:
        return records(value_type, depth - 1)
    outer, inside = match.groups()
    if outer == "Optional":
        return st.none() | records(inside, depth - 1) if depth > 0 else st.none()
    if outer == "List":
        return st.lists(values(inside, depth), max_size=3)
    if outer == "Tuple":
        first, second = _split(inside)
        return st.tuples(values(first, depth), values(second, depth))
    key, value = _split(inside)
    return st.dictionaries(values(key, depth), values(value, depth), max_size=3)


@st.composite
def _record(draw, name, depth):
    record = CLASSES[name]()
    for member, value_type in members(name):
        setattr(record, member, draw(values(value_type, depth)))
    return record


def records(name, depth=2):
    """A strategy for records of kind `name`, every member drawn, nested records `depth` deep."""
    return _record(name, max(depth, 0))


ANY_RECORD = st.sampled_from(RECORDS).flatmap(records)


def same_value(left, right):
    """Exact equality of plain values: a double bit for bit (NaN payloads, -0.0), texts code point
    for code point, lists and dicts element by element."""
    if isinstance(left, float) and isinstance(right, float):
        return struct.pack("<d", left) == struct.pack("<d", right)
    if isinstance(left, (list, tuple)) and isinstance(right, (list, tuple)):
        return len(left) == len(right) and all(same_value(a, b) for a, b in zip(left, right))
    if isinstance(left, dict) and isinstance(right, dict):
        return list(left) == list(right) and all(same_value(left[k], right[k]) for k in left)
    return type(left) is type(right) and left == right


def same_member(read, value, value_type):
    """Whether a member read back as `read` holds exactly `value` of `value_type`: a shared record
    as the same object, a record held by value with the same members exactly, plain values as
    same_value says, element by element."""
    if value_type.startswith("Optional["):
        return read is value
    match = re.fullmatch(r"(\w+)\[(.*)\]", value_type)
    if match is None and value_type in CLASSES:
        return kestrelcore.get_differences(read, value, kestrelcore.DifferenceView.MemberByMember) == []
    if match is None:
        return same_value(read, value)
    outer, inside = match.groups()
    if outer in ("List", "Tuple"):
        types = [inside] * len(value) if outer == "List" else list(_split(inside))
        items = list(read)
        return len(items) == len(value) and all(same_member(a, b, t) for a, b, t in zip(items, value, types))
    key_type, item_type = _split(inside)
    return list(read) == sorted(value) and all(same_member(read[key], value[key], item_type) for key in value)


def plain(value):
    """A member's value as plain Python data: views as lists and dicts."""
    if isinstance(value, VIEW_TYPES):
        return [plain(item) for item in value] if hasattr(value, "insert") else {k: plain(v) for k, v in value.items()}
    return value



def reachable(record):
    """Every record object reachable from `record` through its members (itself included), each
    object once, kept alive by the list so that identity means the same C++ object."""
    seen, order = set(), []

    def visit(value):
        if isinstance(value, tuple(CLASSES.values())):
            if id(value) in seen:
                return
            seen.add(id(value))
            order.append(value)
            for member, _ in members(type(value).__name__):
                visit(getattr(value, member))
        elif isinstance(value, VIEW_TYPES):
            for item in (value.values() if hasattr(value, "items") else value):
                visit(item)

    visit(record)
    return order


def is_nan(value):
    return isinstance(value, float) and math.isnan(value)
