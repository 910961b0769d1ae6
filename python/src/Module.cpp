// The compiled module of the package kestrelcore (kestrelcore/_kestrelcore): every record of the
// library as a class, the stored form and the differences. The package's __init__.py adds what is
// written in Python: the views' mixin methods, repr, pickling, deep copies and the file functions.

#include "Module.h"

#include <KestrelCore/Library/Version.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace py = pybind11;

namespace {

// The parameters "a, b=1" of a typed signature's list "a: int, b: List[int] = 1", or nothing when
// a default is not a literal inspect can read (a repr in angle brackets).
std::optional<std::string> ParameterNames(const std::string& typed)
{
    std::vector<std::string> parameters;
    int depth = 0;
    std::string current;
    for (const char c : typed + ",") {
        depth += (c == '[' || c == '(') - (c == ']' || c == ')');
        if (c != ',' || depth != 0) {
            current += c;
            continue;
        }
        const std::size_t first = current.find_first_not_of(' ');
        if (first == std::string::npos)
            break;
        current.erase(0, first);
        const std::size_t colon = current.find(':');
        const std::size_t equals = current.find(" = ");
        std::string parameter = current.substr(0, std::min(colon, equals));
        if (equals != std::string::npos) {
            const std::string value = current.substr(equals + 3);
            if (value.empty() || value[0] == '<')
                return std::nullopt;
            parameter += "=" + value;
        }
        parameters.push_back(parameter);
        current.clear();
    }
    std::string names;
    for (const std::string& parameter : parameters)
        names += (names.empty() ? "" : ", ") + parameter;
    return names;
}

// inspect reads a compiled function's parameters from a first line "Name(a, b)" of its docstring,
// ended by "--" and a blank line, which Python's __doc__ then leaves out; pybind11 writes typed
// signatures instead, which inspect cannot read. A function with one signature gets that line
// before them, so that inspect.signature works on every operation of the module.
void AddTextSignature(PyObject* function)
{
    if (function == nullptr || !PyCFunction_Check(function))
        return;
    PyMethodDef* definition = reinterpret_cast<PyCFunctionObject*>(function)->m_ml;
    if (definition->ml_doc == nullptr || definition->ml_name == nullptr)
        return;
    const std::string doc = definition->ml_doc;
    const std::string name = definition->ml_name;
    const std::size_t end = doc.find(") -> ");
    if (doc.rfind(name + "(", 0) != 0 || end == std::string::npos || doc.find('\n') < end)
        return; // not pybind11's one signature (an overloaded function, one already given a line)
    const std::optional<std::string> names = ParameterNames(doc.substr(name.size() + 1, end - name.size() - 1));
    if (!names)
        return;
    const std::string text = name + "(" + *names + ")\n--\n\n" + doc;
    char* copy = static_cast<char*>(std::malloc(text.size() + 1)); // pybind11 frees it with free()
    if (copy == nullptr)
        throw std::bad_alloc();
    std::memcpy(copy, text.c_str(), text.size() + 1);
    std::free(const_cast<char*>(definition->ml_doc));
    definition->ml_doc = copy;
}

// Every function of a class and of the classes inside it: methods, static methods, constructors.
void AddTextSignatures(py::handle cls)
{
    // A class's __dict__ is a mapping proxy, read through its items().
    for (const py::handle item : cls.attr("__dict__").attr("items")()) {
        const py::object value = item[py::int_(1)];
        if (PyInstanceMethod_Check(value.ptr()))
            AddTextSignature(PyInstanceMethod_GET_FUNCTION(value.ptr()));
        else if (PyObject_TypeCheck(value.ptr(), &PyStaticMethod_Type))
            AddTextSignature(value.attr("__func__").ptr());
        else if (PyType_Check(value.ptr()) && !value.is(cls))
            AddTextSignatures(value);
    }
}

} // namespace

PYBIND11_MODULE(_kestrelcore, module)
{
    module.doc() = "The compiled part of kestrelcore; import kestrelcore, which is the whole of it.";
    module.attr("__version__") = std::to_string(KESTREL_VERSION_MAJOR) + "." + std::to_string(KESTREL_VERSION_MINOR) +
                                 "." + std::to_string(KESTREL_VERSION_PATCH);
    module.attr("_views") = py::dict();
    kestrel_python::BindRecords(module);
    kestrel_python::BindStorage(module);
    for (const auto& entry : py::reinterpret_borrow<py::dict>(module.attr("__dict__"))) {
        if (PyType_Check(entry.second.ptr()))
            AddTextSignatures(entry.second);
        else
            AddTextSignature(entry.second.ptr());
    }
}
