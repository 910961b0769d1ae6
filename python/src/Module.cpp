// The Python module kestrelcore: every record of the library as a class, the stored form and the
// differences.

#include "Module.h"

#include <KestrelCore/Library/Version.h>

#include <pybind11/eval.h>

#include <string>

namespace py = pybind11;

// The views take their mapping and sequence methods from collections.abc, as a Python mapping
// or list would: only the primitive operations are written in C++.
static const char* const kViewMixins = R"py(
import collections.abc as _abc

def _adopt_views(views):
    def _repr(self):
        inside = dict(self.items()) if isinstance(self, _abc.Mapping) else list(self)
        return f"{type(self).__name__}({inside!r})"

    def _list_eq(self, other):
        if isinstance(other, _abc.Sequence) and not isinstance(other, (str, bytes)):
            return list(self) == list(other)
        return NotImplemented

    for cls, kind in views.items():
        if kind == "map":
            for name in ("keys", "items", "values", "get", "pop", "popitem", "clear", "update",
                         "setdefault", "__eq__"):
                setattr(cls, name, getattr(_abc.MutableMapping, name))
            # pop's default is a private sentinel of the class it is defined in.
            cls._MutableMapping__marker = _abc.MutableMapping._MutableMapping__marker
            _abc.MutableMapping.register(cls)
        else:
            for name in ("__iter__", "__contains__", "__reversed__", "index", "count", "append",
                         "reverse", "extend", "pop", "remove", "__iadd__", "clear"):
                setattr(cls, name, getattr(_abc.MutableSequence, name))
            cls.__eq__ = _list_eq
            _abc.MutableSequence.register(cls)
        cls.__ne__ = lambda self, other: not (self == other)
        cls.__hash__ = None
        cls.__repr__ = _repr
)py";

PYBIND11_MODULE(kestrelcore, module)
{
    module.doc() = "KestrelCore's records, their rules, their stored form (JSON) and their differences.";
    module.attr("__version__") = std::to_string(KESTREL_VERSION_MAJOR) + "." + std::to_string(KESTREL_VERSION_MINOR) +
                                 "." + std::to_string(KESTREL_VERSION_PATCH);
    module.attr("_views") = py::dict();
    kestrel_python::BindRecords(module);
    kestrel_python::BindStorage(module);

    py::dict scope;
    py::exec(kViewMixins, scope);
    scope["_adopt_views"](module.attr("_views"));
}
