#pragma once

// Values between Python and the records: texts, numbers, shared records, records held by value,
// lists, maps and pairs. Each conversion from Python checks the type and the range first and
// throws TypeError or OverflowError naming the member, so a failed assignment leaves the member
// as it was; each conversion to Python makes a new Python value, except a shared record, which
// comes back as the very Python object that wraps it while one does.

#include <KestrelCore/KestrelCore.h>
#include <KestrelCore/Library/Internal/RecordTable.h>

#include <pybind11/pybind11.h>

#include <algorithm>
#include <climits>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace kestrel_python {

namespace py = pybind11;

static_assert(sizeof(wchar_t) == 4,
              "a text's code unit is one code point: the module is built where wchar_t has 32 bits");

// Where a value goes, for the messages: "ILegend.Id", "IEditingProjectComponent.Legends", an
// element of a container "ICurve.Points[3]", "IEditingProjectComponent.Specifications['FP-34']".
// An element's place refers to its container's and to its key, and is made into a text only
// for a message.
struct Where {
    const char* record;
    const char* member;
    const Where* outer = nullptr; // the container this is an element of, if any
    PyObject* key = nullptr;      // its key in a map (borrowed), or
    std::size_t index = 0;        // its index in a list
    bool isKey = false;           // the key itself, not the value under it

    // The element of this container under `key` (of a map) or at `index` (of a list).
    Where Element(py::handle elementKey, std::size_t elementIndex = 0) const
    {
        return Where{record, member, this, elementKey.ptr(), elementIndex, false};
    }
    Where KeyOf(py::handle elementKey) const { return Where{record, member, this, elementKey.ptr(), 0, true}; }

    std::string Text() const
    {
        if (outer == nullptr)
            return std::string(record) + "." + member;
        const std::string at = key != nullptr ? py::repr(key).cast<std::string>() : std::to_string(index);
        return outer->Text() + (isKey ? " key " + at : "[" + at + "]");
    }
};

// "an" before a name that starts with a vowel, "a" before any other: "an ISpecification".
inline std::string WithArticle(const std::string& name)
{
    const bool vowel = !name.empty() && std::string("AEIOUaeiou").find(name[0]) != std::string::npos;
    return (vowel ? "an " : "a ") + name;
}

[[noreturn]] inline void Raise(PyObject* type, const std::string& message)
{
    PyErr_SetString(type, message.c_str());
    throw py::error_already_set();
}

// The name of a value's type as Python's messages give it: "int", "IXYPoint".
inline std::string TypeName(py::handle value)
{
    return py::str(py::handle(reinterpret_cast<PyObject*>(Py_TYPE(value.ptr()))).attr("__name__")).cast<std::string>();
}

[[noreturn]] inline void RaiseWrongType(const Where& where, const char* expected, py::handle value)
{
    Raise(PyExc_TypeError, where.Text() + " takes " + expected + ", not " + TypeName(value));
}

// A text, code point for code unit, lone surrogates and NULs included. A unit past U+10FFFF,
// which no Python text can hold, is a ValueError.
template <typename Unit>
void NarrowUnits(const std::wstring& text, void* data)
{
    Unit* units = static_cast<Unit*>(data);
    for (std::size_t i = 0; i < text.size(); ++i)
        units[i] = static_cast<Unit>(text[i]);
}

inline py::object TextToPython(const std::wstring& text)
{
    // One pass finds the widest unit, which chooses the str's kind; a second fills it.
    unsigned long widest = 0;
    for (wchar_t unit : text)
        widest = std::max(widest, static_cast<unsigned long>(unit));
    if (widest > 0x10FFFF)
        Raise(PyExc_ValueError, "a text holds the code unit " + std::to_string(widest) +
                                    ", past U+10FFFF, which a Python str cannot hold");
    PyObject* object = PyUnicode_New(static_cast<Py_ssize_t>(text.size()), static_cast<Py_UCS4>(widest));
    if (object == nullptr)
        throw py::error_already_set();
    switch (PyUnicode_KIND(object)) {
    case PyUnicode_1BYTE_KIND:
        NarrowUnits<Py_UCS1>(text, PyUnicode_DATA(object));
        break;
    case PyUnicode_2BYTE_KIND:
        NarrowUnits<Py_UCS2>(text, PyUnicode_DATA(object));
        break;
    default:
        NarrowUnits<Py_UCS4>(text, PyUnicode_DATA(object));
        break;
    }
    return py::reinterpret_steal<py::object>(object);
}

template <typename Unit>
void CopyUnits(const void* data, std::wstring& text)
{
    const Unit* units = static_cast<const Unit*>(data);
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<wchar_t>(units[i]);
}

// The units of the str `object` into `text`, replacing what it held.
inline void CopyText(PyObject* object, std::wstring& text)
{
    text.resize(static_cast<std::size_t>(PyUnicode_GET_LENGTH(object)));
    switch (PyUnicode_KIND(object)) {
    case PyUnicode_1BYTE_KIND:
        CopyUnits<Py_UCS1>(PyUnicode_DATA(object), text);
        break;
    case PyUnicode_2BYTE_KIND:
        CopyUnits<Py_UCS2>(PyUnicode_DATA(object), text);
        break;
    default:
        CopyUnits<Py_UCS4>(PyUnicode_DATA(object), text);
        break;
    }
}

inline std::wstring TextFromPython(py::handle value, const Where& where)
{
    PyObject* object = value.ptr();
    if (!PyUnicode_Check(object))
        RaiseWrongType(where, "a str", value);
    std::wstring text;
    CopyText(object, text);
    return text;
}

// An integer within [minimum, maximum]: a Python int (not a bool), else a TypeError; outside the
// range, an OverflowError rather than a wrapped value.
inline long long IntegerFromPython(py::handle value, long long minimum, long long maximum, const Where& where)
{
    PyObject* object = value.ptr();
    if (PyBool_Check(object) || !PyLong_Check(object))
        RaiseWrongType(where, "an int", value);
    int overflow = 0;
    const long long number = PyLong_AsLongLongAndOverflow(object, &overflow);
    if (number == -1 && PyErr_Occurred())
        throw py::error_already_set();
    if (overflow != 0 || number < minimum || number > maximum)
        Raise(PyExc_OverflowError, where.Text() + " holds an int from " + std::to_string(minimum) + " to " +
                                       std::to_string(maximum) + ", not " + py::str(value).cast<std::string>());
    return number;
}

// A float as it is (NaN, infinities and -0.0 included), or an int converted exactly where a double
// can hold it (an int past a double's range is an OverflowError).
inline double DoubleFromPython(py::handle value, const Where& where)
{
    PyObject* object = value.ptr();
    if (PyFloat_Check(object))
        return PyFloat_AS_DOUBLE(object);
    if (PyBool_Check(object) || !PyLong_Check(object))
        RaiseWrongType(where, "a float", value);
    const double number = PyLong_AsDouble(object);
    if (number == -1.0 && PyErr_Occurred())
        throw py::error_already_set();
    return number;
}

inline bool BoolFromPython(py::handle value, const Where& where)
{
    if (!PyBool_Check(value.ptr()))
        RaiseWrongType(where, "a bool", value);
    return value.ptr() == Py_True;
}

// The records with a Python class of their own (every record of the table).
template <typename T, typename = void>
struct IsRecord : std::false_type {
};
template <typename T>
struct IsRecord<T, std::void_t<decltype(kestrel::detail::RecordTable<T>::kName)>> : std::true_type {
};

template <typename T>
struct IsVector : std::false_type {
};
template <typename E>
struct IsVector<std::vector<E>> : std::true_type {
};

template <typename T>
struct IsMap : std::false_type {
};
template <typename K, typename V>
struct IsMap<std::map<K, V>> : std::true_type {
};

template <typename T>
struct IsPair : std::false_type {
};
template <typename A, typename B>
struct IsPair<std::pair<A, B>> : std::true_type {
};

template <typename T>
struct IsSharedRecord : std::false_type {
};
template <typename R>
struct IsSharedRecord<std::shared_ptr<R>> : IsRecord<R> {
};

// The live view of a list or map member: it keeps the record that holds the container alive.
template <typename Container>
struct ContainerView {
    py::object owner;
    Container* container;
    Where where; // the member, for the messages
};

// A value of type T as a new Python value; a shared record as its Python object, None when empty.
template <typename T>
py::object ToPython(const T& value);

// A value of type T from a Python value, checked whole before anything is stored.
template <typename T>
T FromPython(py::handle value, const Where& where);

template <typename T>
py::object ToPython(const T& value)
{
    if constexpr (std::is_same_v<T, std::wstring>) {
        return TextToPython(value);
    } else if constexpr (std::is_same_v<T, bool>) {
        return py::bool_(value);
    } else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, long long>) {
        return py::int_(value);
    } else if constexpr (std::is_same_v<T, double>) {
        return py::float_(value);
    } else if constexpr (IsSharedRecord<T>::value) {
        if (!value)
            return py::none();
        return py::cast(value);
    } else if constexpr (IsRecord<T>::value) {
        return py::cast(std::make_shared<T>(value));
    } else if constexpr (IsPair<T>::value) {
        return py::make_tuple(ToPython(value.first), ToPython(value.second));
    } else if constexpr (IsVector<T>::value) {
        py::list list(value.size());
        for (std::size_t i = 0; i < value.size(); ++i)
            PyList_SET_ITEM(list.ptr(), static_cast<Py_ssize_t>(i), ToPython(value[i]).release().ptr());
        return std::move(list);
    } else {
        static_assert(IsMap<T>::value, "a member type without a conversion to Python");
        py::dict dict;
        for (const auto& [key, item] : value)
            dict[ToPython(key)] = ToPython(item);
        return std::move(dict);
    }
}

template <typename T>
T FromPython(py::handle value, const Where& where)
{
    if constexpr (std::is_same_v<T, std::wstring>) {
        return TextFromPython(value, where);
    } else if constexpr (std::is_same_v<T, bool>) {
        return BoolFromPython(value, where);
    } else if constexpr (std::is_same_v<T, int>) {
        return static_cast<int>(IntegerFromPython(value, INT_MIN, INT_MAX, where));
    } else if constexpr (std::is_same_v<T, long long>) {
        return IntegerFromPython(value, LLONG_MIN, LLONG_MAX, where);
    } else if constexpr (std::is_same_v<T, double>) {
        return DoubleFromPython(value, where);
    } else if constexpr (IsSharedRecord<T>::value) {
        using R = typename T::element_type;
        if (value.is_none())
            return nullptr;
        if (!py::isinstance<R>(value))
            RaiseWrongType(where, (WithArticle(kestrel::detail::RecordTable<R>::kName) + " or None").c_str(), value);
        return value.cast<std::shared_ptr<R>>();
    } else if constexpr (IsRecord<T>::value) {
        if (!py::isinstance<T>(value))
            RaiseWrongType(where, WithArticle(kestrel::detail::RecordTable<T>::kName).c_str(), value);
        return value.cast<const T&>();
    } else if constexpr (IsPair<T>::value) {
        if (!PyTuple_Check(value.ptr()) && !PyList_Check(value.ptr()))
            RaiseWrongType(where, "a tuple of two", value);
        py::sequence items = py::reinterpret_borrow<py::sequence>(value);
        if (items.size() != 2)
            Raise(PyExc_TypeError, where.Text() + " takes a tuple of two, not of " + std::to_string(items.size()));
        return T(FromPython<typename T::first_type>(items[0], where.Element(py::handle(), 0)),
                 FromPython<typename T::second_type>(items[1], where.Element(py::handle(), 1)));
    } else if constexpr (IsVector<T>::value) {
        if (py::isinstance<ContainerView<T>>(value))
            return *value.cast<const ContainerView<T>&>().container;
        if (PyUnicode_Check(value.ptr()) || PyBytes_Check(value.ptr()) || PyDict_Check(value.ptr()) ||
            !PyObject_HasAttrString(value.ptr(), "__iter__"))
            RaiseWrongType(where, "a list", value);
        T list;
        if (PyObject_HasAttrString(value.ptr(), "__len__"))
            list.reserve(py::len(value));
        std::size_t index = 0;
        for (py::handle item : value)
            list.push_back(FromPython<typename T::value_type>(item, where.Element(py::handle(), index++)));
        return list;
    } else {
        static_assert(IsMap<T>::value, "a member type without a conversion from Python");
        if (py::isinstance<ContainerView<T>>(value))
            return *value.cast<const ContainerView<T>&>().container;
        if (!PyDict_Check(value.ptr()) && !PyObject_HasAttrString(value.ptr(), "items"))
            RaiseWrongType(where, "a dict", value);
        T map;
        for (py::handle item : value.attr("items")()) {
            const py::object key = item[py::int_(0)];
            map.insert_or_assign(FromPython<typename T::key_type>(key, where.KeyOf(key)),
                                 FromPython<typename T::mapped_type>(item[py::int_(1)], where.Element(key)));
        }
        return map;
    }
}

// An argument the module converts itself (so that its messages are the module's own), named in
// the signatures pybind11 writes, and so in help() and the stubs, as the Python type it takes.
template <typename Name>
struct Argument {
    py::handle object;
};

struct BoolArgumentName {
    static constexpr auto kName = py::detail::const_name("bool");
};
struct DefinitionsArgumentName {
    static constexpr auto kName = py::detail::const_name("Mapping[str, Optional[IParameterDefinition]]");
};
struct LegendTypeArgumentName {
    static constexpr auto kName = py::detail::const_name("Union[ILegend.LegendType, int]");
};
struct ObjectArgumentName {
    static constexpr auto kName = py::detail::const_name("object");
};

using BoolArgument = Argument<BoolArgumentName>;
using DefinitionsArgument = Argument<DefinitionsArgumentName>;
using LegendTypeArgument = Argument<LegendTypeArgumentName>;
using ObjectArgument = Argument<ObjectArgumentName>;

} // namespace kestrel_python

namespace pybind11::detail {

// Takes any object; the function it is given to converts it.
template <typename Name>
struct type_caster<kestrel_python::Argument<Name>> {
    PYBIND11_TYPE_CASTER(kestrel_python::Argument<Name>, Name::kName);
    bool load(handle source, bool)
    {
        value.object = source;
        return true;
    }
};

} // namespace pybind11::detail
