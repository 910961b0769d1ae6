"""Bad use is an exception, never a crash: every member of every record refuses values of the
wrong type or range and keeps what it held; a bad document raises JsonError with what, where and
the line and column."""

import os
import sys

import pytest
from hypothesis import given
from hypothesis import strategies as st

import kestrelcore
from records import CLASSES, GOLDEN, RECORDS, members, records

OTHER = kestrelcore.IProject()

# Values of the wrong type for each kind of member, and the exception each must raise.
WRONG = {
    "str": [(1, TypeError), (b"x", TypeError), (None, TypeError), (["x"], TypeError)],
    "bool": [(1, TypeError), ("true", TypeError), (None, TypeError), (0.0, TypeError)],
    "int32": [(1.0, TypeError), (True, TypeError), ("1", TypeError), (None, TypeError), (2**31, OverflowError),
              (-(2**31) - 1, OverflowError)],
    "int64": [(1.5, TypeError), (False, TypeError), (2**63, OverflowError), (-(2**63) - 1, OverflowError)],
    "float": [("1.0", TypeError), (None, TypeError), (True, TypeError), (10**400, OverflowError)],
}


def wrong_values(value_type):
    if value_type in WRONG:
        return WRONG[value_type]
    if value_type.startswith("Optional["):
        return [(OTHER, TypeError), (1, TypeError), ("x", TypeError)]
    if value_type.startswith("List["):
        inside = value_type[5:-1]
        bad_element = WRONG.get(inside, [(OTHER, TypeError)])[0]
        return [(1, TypeError), ("ab", TypeError), ({"a": 1}, TypeError), ([bad_element[0]], bad_element[1])]
    if value_type.startswith("Dict["):
        return [(1, TypeError), ([1, 2], TypeError), ({1.5: None}, TypeError), ({object(): None}, TypeError)]
    if value_type.startswith("Tuple["):
        return [(("a",), TypeError), (("a", "b", "c"), TypeError), ((1, 2), TypeError), ("ab", TypeError)]
    return [(None, TypeError), (OTHER, TypeError), (1, TypeError)]  # a record held by value


CASES = [(name, member, value_type, value, error)
         for name in RECORDS for member, value_type in members(name)
         for value, error in wrong_values(value_type)]


@pytest.mark.parametrize("name, member, value_type, value, error", CASES,
                         ids=[f"{c[0]}.{c[1]}-{type(c[3]).__name__}" for c in CASES])
def test_a_wrong_value_is_refused_and_the_member_keeps_its_value(name, member, value_type, value, error):
    record = kestrelcore.read_json((GOLDEN / f"{name}.json").read_bytes(), name)
    before = kestrelcore.write_json(record)
    with pytest.raises(error) as raised:
        setattr(record, member, value)
    assert f"{member}" in str(raised.value) or error is not TypeError or value_type.startswith("Dict")
    assert kestrelcore.write_json(record) == before
    with pytest.raises(error):
        CLASSES[name](**{member: value})


def test_a_keyword_that_is_no_member_is_a_type_error():
    with pytest.raises(TypeError, match="ILegend has no member named 'Name'"):
        kestrelcore.ILegend(Name="x")


@given(st.data())
def test_no_value_of_any_type_crashes_a_member(data):
    # Values of every kind, of the right type or not, on every member: each is stored or refused.
    name = data.draw(st.sampled_from(RECORDS))
    member, _ = data.draw(st.sampled_from(members(name)))
    value = data.draw(st.one_of(
        st.none(), st.booleans(), st.integers(), st.floats(), st.text(), st.binary(),
        st.lists(st.integers() | st.text()), st.dictionaries(st.text() | st.integers(), st.none() | st.text()),
        st.tuples(st.text(), st.text()), st.sampled_from(RECORDS).flatmap(lambda n: records(n, depth=1))))
    record = CLASSES[name]()
    try:
        setattr(record, member, value)
    except (TypeError, OverflowError):
        return
    getattr(record, member)


BAD_DOCUMENTS = [
    # document, kind, JSON Pointer, line, column, the start of the message
    ("", None, "", 1, 1, "malformed JSON"),
    ("{", None, "", 1, 2, "truncated document"),
    ("[1]", None, "", 1, 1, "the document must be an object"),
    ('{"format":"KestrelCore","version":1,"type":"ILegend",\n"record":{"Id":"7"}}', None, "/record/Id", 2, 16,
     "wrong type"),
    ('{"format":"KestrelCore","version":1,"type":"INope","record":{}}', None, "/type", 1, 44, '"INope" is not'),
    ('{"format":"KestrelCore","version":1,"type":"ILegend","record":{}}', "IAxis", "/type", 1, 44,
     'the document holds a record of type "ILegend"'),
    (b'{"format":"KestrelCore","version":1,"type":"IAxis","record":{"Text1":"\xff"}}', None, "/record/Text1", 1, 71,
     "invalid UTF-8"),
    ("\ufeff{}", None, "", 1, 1, "a byte-order mark"),
    ('{"format":"KestrelCore","version":1,"type":"ILegend","record":{"Text3":""}}\n  {}', None, "", 2, 3,
     "text after the document"),
]


@pytest.mark.parametrize("document, kind, pointer, line, column, message", BAD_DOCUMENTS)
def test_a_bad_document_raises_json_error_with_where(document, kind, pointer, line, column, message):
    with pytest.raises(kestrelcore.JsonError) as raised:
        kestrelcore.read_json(document, kind)
    error = raised.value
    assert isinstance(error, ValueError)
    assert error.message.startswith(message) and str(error) == error.message and error.path is None
    assert (error.pointer, error.line, error.column) == (pointer, line, column)
    assert f"line {line}, column {column}" in error.message
    # The offset is the byte's own, counted from 0, where the line and column are.
    data = document if isinstance(document, bytes) else document.encode("utf-8")
    assert error.offset == sum(len(text) + 1 for text in data.split(b"\n")[: line - 1]) + column - 1


def test_a_document_broken_deep_inside_gives_no_record():
    document = (GOLDEN / "IEditingProjectComponent.json").read_text(encoding="utf-8")
    broken = document[: len(document) * 3 // 4]
    with pytest.raises(kestrelcore.JsonError) as raised:
        kestrelcore.read_json(broken)
    assert raised.value.line > 1  # found where it is, far into the document


@pytest.mark.parametrize("document, kind, error", [
    (1, None, TypeError), (None, None, TypeError), ("{}", 1, TypeError), ("{}", "INope", ValueError),
    ("{}", kestrelcore.JsonError, TypeError), ("\ud800", None, UnicodeEncodeError)])
def test_read_json_refuses_what_is_no_document_or_kind(document, kind, error):
    with pytest.raises(error):
        kestrelcore.read_json(document, kind)


def test_write_and_differences_refuse_what_is_no_record():
    with pytest.raises(TypeError):
        kestrelcore.write_json("text")
    with pytest.raises(TypeError):
        kestrelcore.get_differences(kestrelcore.IComponent(), kestrelcore.IPublicComponent())
    with pytest.raises(TypeError):
        kestrelcore.ILegend.GetTypeName("Plan")


@pytest.mark.parametrize("prefix", ["", '{"format":"KestrelCore","x":'])
def test_a_document_nested_past_the_limit_is_refused_not_a_crash(prefix):
    # Nested before its envelope's type is found, as in a file of unknown kind.
    document = prefix + "[" * 100000 + "]" * 100000 + ("}" if prefix else "")
    with pytest.raises(kestrelcore.JsonError) as raised:
        kestrelcore.read_json(document)
    assert "nesting deeper than 64" in raised.value.message


def test_a_message_names_the_key_or_index_and_the_record_with_its_article():
    component = kestrelcore.IEditingProjectComponent()
    with pytest.raises(TypeError, match=r"^IEditingProjectComponent.Specifications\['FP-34'\] takes an ISpecification"):
        component.Specifications["FP-34"] = 1
    with pytest.raises(TypeError, match=r"^IEditingProjectComponent.Specifications key 1 takes a str, not int"):
        component.Specifications = {1: None}
    with pytest.raises(TypeError, match=r"^IPerformanceCurve.Points\[1\] takes an IXYPoint, not str"):
        kestrelcore.IPerformanceCurve(Points=[kestrelcore.IXYPoint(), "x"])
    points = kestrelcore.IPerformanceCurve().Points
    points.append(kestrelcore.IXYPoint())
    with pytest.raises(TypeError, match=r"^IPerformanceCurve.Points\[-1\] takes an IXYPoint"):
        points[-1] = 2
    with pytest.raises(TypeError, match=r"^IPerformanceCurve.Limit takes an ILimit, not IXYPoint$"):
        kestrelcore.IPerformanceCurve(Limit=kestrelcore.IXYPoint())
    assert component.Specifications == {}


@pytest.mark.parametrize("call", [
    lambda value: kestrelcore.IParameter(ValueSpecified=value),
    lambda value: kestrelcore.IParameter().SetIsValueSpecified(value),
    lambda value: kestrelcore.IProjectComponent().SetIsSyncable(value),
    lambda value: kestrelcore.IProjectComponent().SetIsUpdatable(value),
    lambda value: kestrelcore.ICategory().SetIsLeaf(value),
    lambda value: kestrelcore.IParameter.GetLogicStorageStr(value),
])
def test_a_flag_takes_a_bool_and_nothing_else_everywhere(call):
    for value in (True, False):
        call(value)
    for value in (1, 0, None, "true", 1.0):
        with pytest.raises(TypeError, match="takes a bool"):
            call(value)


@pytest.mark.parametrize("call", [
    lambda: kestrelcore.render_differences([1]),
    lambda: kestrelcore.render_differences(1),
    lambda: kestrelcore.apply_differences(kestrelcore.ILegend(), [1]),
    lambda: kestrelcore.apply_differences(kestrelcore.ILegend(), "x"),
    lambda: kestrelcore.apply_differences(1, []),
    lambda: kestrelcore.read_json(bytearray(b"{}"), kestrelcore.IXYPoint()),
    lambda: kestrelcore.read_json(memoryview(b"abcd").cast("I")),
    lambda: kestrelcore.merge(kestrelcore.ILegend(), kestrelcore.ILegend(), kestrelcore.ILegend(), 1),
])
def test_every_wrong_type_of_argument_is_a_type_error(call):
    with pytest.raises(TypeError):
        call()


def test_read_json_takes_every_kind_of_bytes_and_leaves_no_copy_in_a_str():
    document = kestrelcore.write_json(kestrelcore.ILegend(Id=7, Text1="平面图例"))
    data = document.encode("utf-8")
    for given in (document, data, bytearray(data), memoryview(data), memoryview(b"xx" + data)[2:]):
        assert kestrelcore.read_json(given).Id == 7
    size = sys.getsizeof(document)
    kestrelcore.read_json(document)
    assert sys.getsizeof(document) == size  # no UTF-8 form cached inside it


def test_read_json_file_names_the_file_in_every_error(tmp_path):
    path = tmp_path / "legend.json"
    path.write_bytes(b'{"format":"KestrelCore"')
    with pytest.raises(kestrelcore.JsonError) as raised:
        kestrelcore.read_json_file(path)
    assert str(raised.value).startswith(f"{path}: truncated document") and raised.value.path == str(path)
    assert raised.value.offset == 23 and raised.value.message.startswith("truncated document")
    for missing in (tmp_path / "nothing.json", tmp_path):
        with pytest.raises(OSError) as raised:
            kestrelcore.read_json_file(str(missing))
        assert str(missing) in str(raised.value)
    with pytest.raises(kestrelcore.JsonError, match="legend.json: .*ILegend"):
        kestrelcore.write_json_file(kestrelcore.ILegend(Id=3), path)
        kestrelcore.read_json_file(path, "IAxis")


def test_write_json_file_replaces_the_file_whole_and_leaves_nothing_behind(tmp_path):
    path = tmp_path / "legend.json"
    path.write_text("old")
    path.chmod(0o640)
    kestrelcore.write_json_file(kestrelcore.ILegend(Id=3), path, indented=True)
    assert kestrelcore.read_json_file(path).Id == 3 and "\n" in path.read_text()
    assert path.stat().st_mode & 0o777 == 0o640 and sorted(tmp_path.iterdir()) == [path]
    link = tmp_path / "link.json"
    link.symlink_to(path)
    kestrelcore.write_json_file(kestrelcore.ILegend(Id=4), link)
    assert link.is_symlink() and kestrelcore.read_json_file(path).Id == 4
    for target in (tmp_path, tmp_path / "missing" / "x.json"):
        with pytest.raises(OSError) as raised:
            kestrelcore.write_json_file(kestrelcore.ILegend(), target)
        assert str(target) in str(raised.value)
    with pytest.raises(TypeError):
        kestrelcore.write_json_file("no record", path)
    # A pipe is written to, not replaced by a file.
    pipe = tmp_path / "pipe"
    os.mkfifo(pipe)
    reader = os.open(pipe, os.O_RDONLY | os.O_NONBLOCK)  # so that the writer's open does not wait
    try:
        kestrelcore.write_json_file(kestrelcore.ILegend(Id=5), pipe)
        assert kestrelcore.read_json(os.read(reader, 1 << 16)).Id == 5
    finally:
        os.close(reader)
    assert pipe.is_fifo()
    pipe.unlink()
    assert kestrelcore.read_json_file(path).Id == 4 and set(tmp_path.iterdir()) == {link, path}
