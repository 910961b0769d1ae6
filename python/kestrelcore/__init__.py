"""KestrelCore's records, their rules, their stored form (JSON) and their differences.

Every record of the library is a class, each member an attribute, the operations under their C++
names; write_json, read_json, read_json_file and write_json_file give and read the stored form,
get_differences, apply_differences and merge compare, patch and merge records. The compiled
module _kestrelcore holds the classes; this package adds what is written in Python: the views'
mapping and sequence methods, repr, pickling and deep copies through the stored form,
same_stored_form, the signatures inspect reads, and the two file functions. docs/python.md is
the guide.
"""

import collections.abc as _abc
import contextlib as _contextlib
import errno as _errno
import inspect as _inspect
import os as _os
import stat as _stat
import tempfile as _tempfile
import typing as _typing

from . import _kestrelcore
from ._kestrelcore import (  # noqa: F401
    Conflict,
    Difference,
    DifferenceView,
    JsonError,
    MergeChoice,
    Resolution,
    __version__,
    _bases,
    _members,
    _views,
)


def _documented(function):
    """`function` with the docstring of the compiled function of its name, without pybind11's
    signature line: a Python function, whose signature inspect reads."""
    compiled = getattr(_kestrelcore, function.__name__).__doc__
    function.__doc__ = compiled.split("\n\n", 1)[1].strip() if "\n\n" in compiled else compiled
    return function


@_documented
def write_json(record, indented=False, *, as_bytes=False):
    return _kestrelcore.write_json(record, indented, as_bytes=as_bytes)


@_documented
def read_json(document, kind=None):
    return _kestrelcore.read_json(document, kind)


@_documented
def get_differences(before, after, view=DifferenceView.Equality):
    return _kestrelcore.get_differences(before, after, view)


@_documented
def render_differences(differences):
    return _kestrelcore.render_differences(differences)


@_documented
def apply_differences(record, differences):
    return _kestrelcore.apply_differences(record, differences)


@_documented
def merge(base, ours, theirs, choice=MergeChoice.Ours, resolutions=None):
    return _kestrelcore.merge(base, ours, theirs, choice, resolutions)

#: The length at which a record's repr is cut, ending it with "...".
REPR_LIMIT = 2000

_RECORDS = tuple(getattr(_kestrelcore, name) for name in _members)
globals().update({cls.__name__: cls for cls in _RECORDS})

#: Any record of the library, as read_json(document) gives one.
Record = _typing.Union[_RECORDS]

# The classes are kestrelcore's, as pickle and repr name them.
for _cls in _RECORDS + (Conflict, Difference, DifferenceView, MergeChoice, Resolution):
    _cls.__module__ = __name__
for _cls in _views:
    _cls.__module__ = __name__


def _all_members(name):
    """The members of the record named `name`, its base's first, as (member, takes) pairs."""
    base = _bases.get(name)
    own = [(member, takes) for member, _, takes, _ in _members[name]]
    return (_all_members(base) if base else []) + own


_MEMBERS = {cls: [member for member, _ in _all_members(cls.__name__)] for cls in _RECORDS}
# The records whose C++ type has no ==: Python compares them by identity.
_BY_IDENTITY = tuple(cls for cls in _RECORDS if cls.__eq__ is object.__eq__)


def same_stored_form(a, b):
    """Whether the records a and b have the same stored form: write_json gives the same bytes for
    both (so they are of one kind, with every member, text, double and sharing alike). This is
    the question == answers only for the records whose C++ type has ==, and with its rules."""
    return write_json(a, as_bytes=True) == write_json(b, as_bytes=True)


# The views: only the primitive operations are written in C++; the rest comes from
# collections.abc, as for a Python mapping or list.
def _whole_map_view(base, whole):
    """keys(), values() or items() of a map view, as collections.abc has them, iterated over the
    list the map's `whole` method reads in one call."""
    class View(base):
        __slots__ = ()

        def __iter__(self):
            return iter(getattr(self._mapping, whole)())

        def __reversed__(self):
            return reversed(getattr(self._mapping, whole)())

    View.__name__ = View.__qualname__ = f"_{base.__name__}"
    return View


_Keys = _whole_map_view(_abc.KeysView, "_keys")
_Values = _whole_map_view(_abc.ValuesView, "_values")
_Items = _whole_map_view(_abc.ItemsView, "_items")


def _view_repr(self):
    inside = dict(self._items()) if isinstance(self, _abc.Mapping) else list(self)
    return f"{type(self).__name__}({inside!r})"


def _list_eq(self, other):
    if isinstance(other, _abc.Sequence) and not isinstance(other, (str, bytes)):
        return list(self) == list(other)
    return NotImplemented


def _finds(element, value):
    """Whether a list's element is `value`: the same object, equal by ==, or, for a record read as a
    copy whose class compares by identity, the same stored form."""
    if element is value or element == value:
        return True
    return type(element) is type(value) and isinstance(value, _BY_IDENTITY) and same_stored_form(element, value)


def _index(self, value, start=0, stop=None):
    size = len(self)
    start = max(start + size, 0) if start < 0 else start
    stop = size if stop is None else (max(stop + size, 0) if stop < 0 else stop)
    for at in range(start, min(stop, size)):
        if _finds(self[at], value):
            return at
    raise ValueError(f"{value!r} is not in the {type(self).__name__}")


def _contains(self, value):
    return any(_finds(element, value) for element in self)


def _count(self, value):
    return sum(1 for element in self if _finds(element, value))


for _cls, (_kind, _holds_records) in _views.items():
    if _kind == "map":
        for _name in ("get", "pop", "popitem", "clear", "update", "setdefault", "__eq__"):
            setattr(_cls, _name, getattr(_abc.MutableMapping, _name))
        _cls.keys = lambda self: _Keys(self)
        _cls.values = lambda self: _Values(self)
        _cls.items = lambda self: _Items(self)
        # pop's default is a private sentinel of the class it is defined in.
        _cls._MutableMapping__marker = _abc.MutableMapping._MutableMapping__marker
        _abc.MutableMapping.register(_cls)
    else:
        for _name in ("__iter__", "__contains__", "__reversed__", "index", "count", "append", "reverse", "extend",
                      "pop", "remove", "__iadd__", "clear"):
            setattr(_cls, _name, getattr(_abc.MutableSequence, _name))
        if _holds_records:
            _cls.index, _cls.__contains__, _cls.count = _index, _contains, _count
        _cls.__eq__ = _list_eq
        _abc.MutableSequence.register(_cls)
    _cls.__ne__ = lambda self, other: not (self == other)
    _cls.__hash__ = None
    _cls.__repr__ = _view_repr


class _Cut(Exception):
    pass


def _repr(record):
    """kestrelcore.ILegend(Id=7, Text1='', ...): every member, nested records and containers in full,
    cut at REPR_LIMIT characters. A record met again inside itself is "..."."""
    parts, left, open_records = [], [REPR_LIMIT], set()

    def put(text):
        parts.append(text)
        left[0] -= len(text)
        if left[0] < 0:
            raise _Cut

    def put_value(value):
        if isinstance(value, _RECORDS):
            if id(value) in open_records:
                put("...")
                return
            open_records.add(id(value))
            put(f"kestrelcore.{type(value).__name__}(")
            for at, member in enumerate(_MEMBERS[type(value)]):
                put(f"{', ' if at else ''}{member}=")
                put_value(getattr(value, member))
            put(")")
            open_records.discard(id(value))
        elif isinstance(value, _abc.Mapping):
            put("{")
            for at, (key, item) in enumerate(value.items()):
                put(f"{', ' if at else ''}{key!r}: ")
                put_value(item)
            put("}")
        elif isinstance(value, (_abc.MutableSequence, list, tuple)):
            put("(" if isinstance(value, tuple) else "[")
            for at, item in enumerate(value):
                put(", " if at else "")
                put_value(item)
            put(",)" if isinstance(value, tuple) and len(value) == 1 else ")" if isinstance(value, tuple) else "]")
        else:
            put(repr(value))

    try:
        put_value(record)
    except _Cut:
        return "".join(parts)[:REPR_LIMIT] + "..."
    return "".join(parts)


def _from_stored_form(kind, document):
    """The record a pickle holds: its stored form, read as `kind`."""
    return read_json(document, kind)


def _reduce(record):
    return (_from_stored_form, (type(record).__name__, write_json(record, as_bytes=True)))


def _deepcopy(record, memo):
    copied = read_json(write_json(record, as_bytes=True), type(record))
    memo[id(record)] = copied
    return copied


def _plain(value):
    """A member's value as a signature's default shows it: a view as a dict or list."""
    if isinstance(value, _abc.Mapping):
        return {key: _plain(item) for key, item in value.items()}
    if isinstance(value, _abc.MutableSequence):
        return [_plain(item) for item in value]
    return value


for _cls in _RECORDS:
    _cls.__repr__ = _repr
    _cls.__reduce__ = _reduce
    _cls.__deepcopy__ = _deepcopy
    _fresh = _cls()
    _cls.__signature__ = _inspect.Signature([
        _inspect.Parameter(member, _inspect.Parameter.KEYWORD_ONLY, default=_plain(getattr(_fresh, member)),
                           annotation=takes)
        for member, takes in _all_members(_cls.__name__)])


def read_json_file(path, kind=None):
    """A new record read from the file `path` (a str, bytes or os.PathLike), as read_json reads a
    document. An error names the file: OSError with its filename, or JsonError whose text starts
    with the file's name (its `path` the name, `message` the document's problem alone)."""
    name = _os.fspath(path)
    with open(name, "rb") as file:
        document = file.read()
    try:
        return read_json(document, kind)
    except JsonError as error:
        raise _in_file(error, name) from None


def _in_file(error, name):
    shown = _os.fsdecode(name)
    placed = JsonError(f"{shown}: {error.message}")
    for field in ("message", "pointer", "line", "column", "offset"):
        setattr(placed, field, getattr(error, field))
    placed.path = shown
    return placed


def _umask():
    with open("/proc/self/status", encoding="ascii") as status:
        for line in status:
            if line.startswith("Umask:"):
                return int(line.split()[1], 8)
    return 0o022


def write_json_file(record, path, indented=False):
    """Writes the record's stored form (write_json) to the file `path` (a str, bytes or
    os.PathLike), whole or not at all: into a new temporary file beside it (created exclusively,
    with an unguessable name), then renamed over it, so that a reader never sees part of it and
    an error leaves the file as it was and no temporary behind. A link is followed (the file it
    names is replaced); a file replaced keeps its permissions; a device or a pipe (/dev/stdout) is
    written to as it is. An OSError names `path`."""
    document = write_json(record, indented, as_bytes=True)  # a JsonError before any file is touched
    name = _os.fspath(path)
    target = _os.path.realpath(name)
    try:
        held = _os.stat(target)
        if _stat.S_ISDIR(held.st_mode):
            raise IsADirectoryError(_errno.EISDIR, _os.strerror(_errno.EISDIR), name)
        if not _stat.S_ISREG(held.st_mode):  # a device or a pipe is written to, never replaced
            with open(target, "wb") as file:
                file.write(document)
            return
        mode = _stat.S_IMODE(held.st_mode)
    except FileNotFoundError:
        mode = 0o666 & ~_umask()
    folder, base = _os.path.split(target)
    temporary = None
    try:
        descriptor, temporary = _tempfile.mkstemp(dir=folder, prefix=f".{_os.fsdecode(base)}.", suffix=".tmp")
        with open(descriptor, "wb") as file:
            file.write(document)
            file.flush()
            _os.fsync(file.fileno())
        _os.chmod(temporary, mode)
        _os.replace(temporary, target)
        temporary = None
    except OSError as error:
        raise type(error)(error.errno, error.strerror, name) from error
    finally:
        if temporary is not None:
            with _contextlib.suppress(OSError):
                _os.unlink(temporary)


__all__ = sorted([cls.__name__ for cls in _RECORDS] + [
    "Conflict", "Difference", "DifferenceView", "JsonError", "MergeChoice", "REPR_LIMIT", "Record", "Resolution",
    "apply_differences",
    "get_differences", "merge", "read_json", "read_json_file", "render_differences", "same_stored_form",
    "write_json", "write_json_file"])

del _cls, _kind, _holds_records, _name, _fresh
