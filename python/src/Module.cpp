// The compiled module of the package kestrelcore (kestrelcore/_kestrelcore): every record of the
// library as a class, the stored form and the differences. The package's __init__.py adds what is
// written in Python: the views' mixin methods, repr, pickling, deep copies and the file functions.

#include "Module.h"

#include <KestrelCore/Library/Version.h>

#include <string>

namespace py = pybind11;

PYBIND11_MODULE(_kestrelcore, module)
{
    module.doc() = "The compiled part of kestrelcore; import kestrelcore, which is the whole of it.";
    module.attr("__version__") = std::to_string(KESTREL_VERSION_MAJOR) + "." + std::to_string(KESTREL_VERSION_MINOR) +
                                 "." + std::to_string(KESTREL_VERSION_PATCH);
    module.attr("_views") = py::dict();
    kestrel_python::BindRecords(module);
    kestrel_python::BindStorage(module);
}
