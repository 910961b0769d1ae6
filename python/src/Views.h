#pragma once

// The live views of a record's list and map members. `component.Specifications` is a view of the
// component's own map: what is set or deleted through it is set or deleted in the record, and
// it keeps the record alive while it is held. An element that is not a shared record comes out
// as a copy (a text, a point, the list of texts of a TextListMap entry); a shared record comes out
// as itself. Maps iterate in the map's order (reversed(): backwards) and, as a dict does, raise
// RuntimeError when the map changes size during the iteration; keys(), values() and items()
// read the whole map in one call. The mixin methods of collections.abc (get, pop, update, append,
// extend, ...) are added by the package's __init__.py.

#include "Convert.h"

#include <iterator>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace kestrel_python {

// The name of a type in the views' names: "Text", "Int", a record's name, "TextList".
template <typename T>
std::string PartName()
{
    if constexpr (std::is_same_v<T, std::wstring>)
        return "Text";
    else if constexpr (std::is_same_v<T, int>)
        return "Int";
    else if constexpr (IsSharedRecord<T>::value)
        return kestrel::detail::RecordTable<typename T::element_type>::kName;
    else if constexpr (IsRecord<T>::value)
        return kestrel::detail::RecordTable<T>::kName;
    else {
        static_assert(IsVector<T>::value, "a list or map element without a name");
        return PartName<typename T::value_type>() + "List";
    }
}

// The Python class name of the view of a container: "TextList", "TextToILegendMap".
template <typename Container>
std::string ViewName()
{
    if constexpr (IsVector<Container>::value)
        return PartName<typename Container::value_type>() + "List";
    else
        return PartName<typename Container::key_type>() + "To" + PartName<typename Container::mapped_type>() + "Map";
}

// The key `key` names, or nothing when it is of a type no key of the map can have.
template <typename Key>
std::optional<Key> KeyFromPython(py::handle key)
{
    if constexpr (std::is_same_v<Key, std::wstring>) {
        if (!PyUnicode_Check(key.ptr()))
            return std::nullopt;
        return TextFromPython(key, Where{"", ""});
    } else {
        static_assert(std::is_same_v<Key, int>, "map keys are texts or ints");
        if (PyBool_Check(key.ptr()) || !PyLong_Check(key.ptr()))
            return std::nullopt;
        int overflow = 0;
        const long long number = PyLong_AsLongLongAndOverflow(key.ptr(), &overflow);
        if (overflow != 0 || number < INT_MIN || number > INT_MAX)
            return std::nullopt;
        return static_cast<int>(number);
    }
}

[[noreturn]] inline void RaiseKeyError(py::handle key)
{
    PyErr_SetObject(PyExc_KeyError, key.ptr());
    throw py::error_already_set();
}

template <typename Map>
struct MapKeyIterator {
    py::object view; // keeps the map's record alive
    Map* map;
    std::optional<typename Map::key_type> last;
    std::size_t size; // the map's size when the iteration began
    bool backwards;
};

// The entry under `key`, or a KeyError.
template <typename Map>
py::object MapEntry(const ContainerView<Map>& view, py::handle key)
{
    auto entry = view.container->end();
    if constexpr (std::is_same_v<typename Map::key_type, std::wstring>) {
        // A short key's text is made in storage kept from one lookup to the next, as dict(view)
        // looks up every key: no block is allocated for it.
        constexpr Py_ssize_t kKept = 64;
        thread_local std::wstring kept;
        if (PyUnicode_Check(key.ptr()) && PyUnicode_GET_LENGTH(key.ptr()) <= kKept) {
            CopyText(key.ptr(), kept);
            entry = view.container->find(kept);
        } else if (const std::optional<std::wstring> found = KeyFromPython<std::wstring>(key)) {
            entry = view.container->find(*found);
        }
    } else if (const std::optional<typename Map::key_type> found = KeyFromPython<typename Map::key_type>(key)) {
        entry = view.container->find(*found);
    }
    if (entry == view.container->end())
        RaiseKeyError(key);
    return ToPython(entry->second);
}

// view[key] as the type's own slot: dict(view) reads every entry through it, which pybind11's
// general call of __getitem__ would make several times as slow.
template <typename Map>
PyObject* MapSubscript(PyObject* self, PyObject* key)
{
    try {
        return MapEntry(py::handle(self).cast<const ContainerView<Map>&>(), key).release().ptr();
    } catch (py::error_already_set& error) {
        error.restore();
    } catch (const std::bad_alloc&) {
        PyErr_NoMemory();
    } catch (const std::exception& error) { // never out of a slot, which C calls
        PyErr_SetString(PyExc_RuntimeError, error.what());
    }
    return nullptr;
}

template <typename Map>
void RegisterMapView(py::module_& module)
{
    using View = ContainerView<Map>;
    using Key = typename Map::key_type;
    using Value = typename Map::mapped_type;
    using Iterator = MapKeyIterator<Map>;
    const std::string name = ViewName<Map>();

    py::class_<Iterator>(module, ("_" + name + "Iterator").c_str())
        .def("__iter__", [](py::object self) { return self; })
        .def("__next__", [name](Iterator& iterator) {
            Map& map = *iterator.map;
            if (map.size() != iterator.size) {
                iterator.size = static_cast<std::size_t>(-1); // and so on every later step
                Raise(PyExc_RuntimeError, name + " changed size during iteration");
            }
            typename Map::iterator next = map.end();
            if (!iterator.backwards) {
                next = iterator.last ? map.upper_bound(*iterator.last) : map.begin();
            } else {
                auto after = iterator.last ? map.lower_bound(*iterator.last) : map.end();
                if (after != map.begin())
                    next = std::prev(after);
            }
            if (next == map.end())
                throw py::stop_iteration();
            iterator.last = next->first;
            return ToPython(next->first);
        });

    // Every key, value or (key, value) of the map, in its order, as a list made in one call.
    const auto whole = [](int part) {
        return [part](const View& view) {
            py::list list(view.container->size());
            Py_ssize_t at = 0;
            for (const auto& [key, value] : *view.container) {
                PyObject* item = nullptr;
                if (part == 0) {
                    item = ToPython(key).release().ptr();
                } else if (part == 1) {
                    item = ToPython(value).release().ptr();
                } else {
                    // The pair made as a tuple directly, without a general call's conversions.
                    py::object first = ToPython(key), second = ToPython(value);
                    item = PyTuple_New(2);
                    if (item == nullptr)
                        throw py::error_already_set();
                    PyTuple_SET_ITEM(item, 0, first.release().ptr());
                    PyTuple_SET_ITEM(item, 1, second.release().ptr());
                }
                PyList_SET_ITEM(list.ptr(), at++, item);
            }
            return list;
        };
    };

    py::class_<View> cls(module, name.c_str());
    cls.def("__len__", [](const View& view) { return view.container->size(); })
        .def("__contains__",
             [](const View& view, py::handle key) {
                 const std::optional<Key> found = KeyFromPython<Key>(key);
                 return found && view.container->count(*found) > 0;
             })
        .def("__getitem__", &MapEntry<Map>)
        .def("__setitem__",
             [](View& view, py::handle key, py::handle value) {
                 Key converted = FromPython<Key>(key, view.where.KeyOf(key));
                 Value item = FromPython<Value>(value, view.where.Element(key));
                 view.container->insert_or_assign(std::move(converted), std::move(item));
             })
        .def("__delitem__",
             [](View& view, py::handle key) {
                 const std::optional<Key> found = KeyFromPython<Key>(key);
                 auto entry = found ? view.container->find(*found) : view.container->end();
                 if (entry == view.container->end())
                     RaiseKeyError(key);
                 view.container->erase(entry);
             })
        .def("__iter__",
             [](py::object self) {
                 View& view = self.cast<View&>();
                 return Iterator{self, view.container, std::nullopt, view.container->size(), false};
             })
        .def("__reversed__",
             [](py::object self) {
                 View& view = self.cast<View&>();
                 return Iterator{self, view.container, std::nullopt, view.container->size(), true};
             })
        .def("_keys", whole(0))
        .def("_values", whole(1))
        .def("_items", whole(2));
    reinterpret_cast<PyTypeObject*>(cls.ptr())->tp_as_mapping->mp_subscript = &MapSubscript<Map>;
}

// A Python index into a list of `size` elements: negative ones count from the end.
inline std::size_t ListIndex(py::handle index, std::size_t size, const Where& where)
{
    long long at = IntegerFromPython(index, LLONG_MIN, LLONG_MAX, where);
    if (at < 0)
        at += static_cast<long long>(size);
    if (at < 0 || at >= static_cast<long long>(size))
        Raise(PyExc_IndexError, where.Text() + ": list index out of range");
    return static_cast<std::size_t>(at);
}

// The elements a Python slice names in a list of `size` elements.
struct Slice {
    Py_ssize_t start = 0, step = 1;
    std::size_t length = 0;
};

inline Slice SliceOf(py::handle index, std::size_t size)
{
    Py_ssize_t start = 0, stop = 0, step = 0;
    if (PySlice_Unpack(index.ptr(), &start, &stop, &step) < 0)
        throw py::error_already_set();
    const Py_ssize_t length = PySlice_AdjustIndices(static_cast<Py_ssize_t>(size), &start, &stop, step);
    return Slice{start, step, static_cast<std::size_t>(length)};
}

template <typename List>
void RegisterListView(py::module_& module)
{
    using View = ContainerView<List>;
    using Element = typename List::value_type;
    py::class_<View>(module, ViewName<List>().c_str())
        .def("__len__", [](const View& view) { return view.container->size(); })
        .def("__getitem__",
             [](const View& view, py::handle index) -> py::object {
                 if (PySlice_Check(index.ptr())) {
                     const py::slice slice = py::reinterpret_borrow<py::slice>(index);
                     std::size_t start = 0, stop = 0, step = 0, length = 0;
                     if (!slice.compute(view.container->size(), &start, &stop, &step, &length))
                         throw py::error_already_set();
                     py::list items;
                     for (std::size_t i = 0; i < length; ++i, start += step)
                         items.append(ToPython((*view.container)[start]));
                     return std::move(items);
                 }
                 return ToPython((*view.container)[ListIndex(index, view.container->size(), view.where)]);
             })
        .def("__setitem__",
             [](View& view, py::handle index, py::handle value) {
                 List& list = *view.container;
                 if (!PySlice_Check(index.ptr())) {
                     Element element = FromPython<Element>(value, view.where.Element(index));
                     list[ListIndex(index, list.size(), view.where)] = std::move(element);
                     return;
                 }
                 List items = FromPython<List>(value, view.where); // whole before anything changes
                 const Slice slice = SliceOf(index, list.size());
                 if (slice.step == 1) {
                     const auto first = list.begin() + static_cast<std::ptrdiff_t>(slice.start);
                     const auto last = first + static_cast<std::ptrdiff_t>(slice.length);
                     list.insert(list.erase(first, last), std::make_move_iterator(items.begin()),
                                 std::make_move_iterator(items.end()));
                     return;
                 }
                 if (items.size() != slice.length)
                     Raise(PyExc_ValueError, "attempt to assign a sequence of size " + std::to_string(items.size()) +
                                                 " to an extended slice of size " + std::to_string(slice.length));
                 for (std::size_t i = 0; i < slice.length; ++i)
                     list[static_cast<std::size_t>(slice.start + static_cast<Py_ssize_t>(i) * slice.step)] =
                         std::move(items[i]);
             })
        .def("__delitem__",
             [](View& view, py::handle index) {
                 List& list = *view.container;
                 if (!PySlice_Check(index.ptr())) {
                     const std::size_t at = ListIndex(index, list.size(), view.where);
                     list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
                     return;
                 }
                 const Slice slice = SliceOf(index, list.size());
                 std::vector<bool> removed(list.size(), false);
                 for (std::size_t i = 0; i < slice.length; ++i)
                     removed[static_cast<std::size_t>(slice.start + static_cast<Py_ssize_t>(i) * slice.step)] = true;
                 std::size_t kept = 0;
                 for (std::size_t i = 0; i < list.size(); ++i) {
                     if (removed[i])
                         continue;
                     if (kept != i) // never an element moved onto itself, which would empty it
                         list[kept] = std::move(list[i]);
                     ++kept;
                 }
                 list.erase(list.begin() + static_cast<std::ptrdiff_t>(kept), list.end());
             })
        .def(
            "insert",
            [](View& view, py::handle index, py::handle value) {
                Element element = FromPython<Element>(value, view.where.Element(index));
                const long long size = static_cast<long long>(view.container->size());
                long long at = IntegerFromPython(index, LLONG_MIN, LLONG_MAX, view.where);
                if (at < 0)
                    at = at + size < 0 ? 0 : at + size;
                if (at > size)
                    at = size;
                view.container->insert(view.container->begin() + static_cast<std::ptrdiff_t>(at), std::move(element));
            },
            py::arg("index"), py::arg("value"));
}

// Registers the view class of `Container` once.
template <typename Container>
void RegisterView(py::module_& module)
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    if constexpr (IsVector<Container>::value)
        RegisterListView<Container>(module);
    else
        RegisterMapView<Container>(module);
    // The kind of view, and whether its elements are records held by value (each read a copy).
    module.attr("_views")[py::type::of<ContainerView<Container>>()] =
        py::make_tuple(IsVector<Container>::value ? "list" : "map", IsRecord<typename Container::value_type>::value);
}

} // namespace kestrel_python
