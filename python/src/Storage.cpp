// The stored form and the differences from Python: write_json, read_json (of a named kind or of
// the kind the document names), get_differences and render_differences, and JsonError.

#include "Convert.h"
#include "Module.h"

#include <KestrelCore/Library/Internal/RecordTable.h>
#include <KestrelCore/Storage/Differences.h>
#include <KestrelCore/Storage/Internal/StoredRecords.h>
#include <KestrelCore/Storage/Json.h>
#include <KestrelCore/Storage/Merge.h>
#include <KestrelCore/Storage/RecordTypes.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace kestrel_python {
namespace {

PyObject* g_jsonError = nullptr; // kestrelcore.JsonError, a ValueError

py::str DecodeUtf8(const std::string& text, const char* errors = "replace")
{
    PyObject* object = PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), errors);
    if (object == nullptr)
        throw py::error_already_set();
    return py::reinterpret_steal<py::str>(object);
}

[[noreturn]] void RaiseJsonError(const kestrel::JsonError& error)
{
    py::object exception = py::reinterpret_borrow<py::object>(g_jsonError)(DecodeUtf8(error.message));
    exception.attr("message") = DecodeUtf8(error.message);
    exception.attr("pointer") = DecodeUtf8(error.pointer);
    exception.attr("line") = error.line;
    exception.attr("column") = error.column;
    exception.attr("offset") = error.offset;
    PyErr_SetObject(g_jsonError, exception.ptr());
    throw py::error_already_set();
}

// What the module does with one record kind.
struct Kind {
    const char* name;
    PyObject* type; // its class, alive as long as the module
    py::object (*write)(py::handle record, kestrel::JsonLayout layout, bool asBytes);
    py::object (*read)(std::string_view document, bool releaseGil);
    py::list (*differences)(py::handle before, py::handle after, kestrel::DifferenceView view);
    py::tuple (*merge)(py::handle base, py::handle ours, py::handle theirs, kestrel::MergeChoice choice,
                       const std::vector<kestrel::Resolution>* resolutions);
    void (*apply)(py::handle record, const std::vector<kestrel::Difference>& differences);
};

std::vector<Kind> g_kinds; // in the order of KESTREL_STORED_RECORDS; plain data, nothing to destroy

// A str, or the UTF-8 bytes themselves, which spares the decoding a str needs.
template <typename R>
py::object Write(py::handle record, kestrel::JsonLayout layout, bool asBytes)
{
    std::string document;
    kestrel::JsonError error;
    if (!kestrel::WriteJson(record.cast<const R&>(), document, layout, &error))
        RaiseJsonError(error);
    if (asBytes)
        return py::bytes(document);
    return DecodeUtf8(document, "strict");
}

template <typename R>
py::object Read(std::string_view document, bool releaseGil)
{
    auto record = std::make_shared<R>();
    kestrel::JsonError error;
    bool read = false;
    if (releaseGil) {
        py::gil_scoped_release unlocked;
        read = kestrel::ReadJson(document, *record, &error);
    } else {
        read = kestrel::ReadJson(document, *record, &error);
    }
    if (!read)
        RaiseJsonError(error);
    return py::cast(std::move(record));
}

template <typename R>
py::list Differences(py::handle before, py::handle after, kestrel::DifferenceView view)
{
    std::vector<kestrel::Difference> differences =
        kestrel::GetDifferences(before.cast<const R&>(), after.cast<const R&>(), view);
    py::list list;
    for (kestrel::Difference& difference : differences)
        list.append(py::cast(std::move(difference)));
    return list;
}

// A new merged record and the list of conflicts, every one of them; with resolutions, a
// ValueError naming the place where one is refused.
template <typename R>
py::tuple MergeRecords(py::handle base, py::handle ours, py::handle theirs, kestrel::MergeChoice choice,
                       const std::vector<kestrel::Resolution>* resolutions)
{
    auto merged = std::make_shared<R>();
    std::vector<kestrel::Conflict> conflicts;
    if (!resolutions) {
        conflicts =
            kestrel::Merge(base.cast<const R&>(), ours.cast<const R&>(), theirs.cast<const R&>(), *merged, choice);
    } else {
        kestrel::PatchError error;
        if (!kestrel::Merge(base.cast<const R&>(), ours.cast<const R&>(), theirs.cast<const R&>(), *merged,
                            *resolutions, conflicts, choice, &error)) {
            const py::str message =
                py::str("merge: {}: {}").format(TextToPython(error.Place), TextToPython(error.Message));
            PyErr_SetObject(PyExc_ValueError, message.ptr());
            throw py::error_already_set();
        }
    }
    py::list list;
    for (kestrel::Conflict& conflict : conflicts)
        list.append(py::cast(std::move(conflict)));
    return py::make_tuple(py::cast(std::move(merged)), list);
}

// The record patched in place, or a ValueError naming the entry that does not apply and the
// record as it was.
template <typename R>
void Apply(py::handle record, const std::vector<kestrel::Difference>& differences)
{
    kestrel::PatchError error;
    if (!kestrel::ApplyDifferences(record.cast<R&>(), differences, &error)) {
        const py::str message =
            py::str("apply_differences: {}: {}").format(TextToPython(error.Place), TextToPython(error.Message));
        PyErr_SetObject(PyExc_ValueError, message.ptr());
        throw py::error_already_set();
    }
}

// The kind of a record object: the first class of its type's method resolution order that is a
// record's, so that an IPublicComponent is written as one and not as an IComponent.
const Kind* KindOfRecord(py::handle record)
{
    for (py::handle type : py::reinterpret_borrow<py::tuple>(Py_TYPE(record.ptr())->tp_mro))
        for (const Kind& kind : g_kinds)
            if (kind.type == type.ptr())
                return &kind;
    return nullptr;
}

const Kind& RecordKind(py::handle record, const char* function)
{
    const Kind* kind = KindOfRecord(record);
    if (kind == nullptr)
        Raise(PyExc_TypeError,
              std::string(function) + " takes a record of kestrelcore, not " + Py_TYPE(record.ptr())->tp_name);
    return *kind;
}

const Kind* KindNamed(std::string_view name)
{
    for (const Kind& kind : g_kinds)
        if (name == kind.name)
            return &kind;
    return nullptr;
}

// The document's bytes, UTF-8: a str's own UTF-8 form, or the bytes of a bytes-like object.
struct DocumentBytes {
    std::string_view bytes;
    bool immutable = true; // a str or bytes: safe to read without the GIL
    std::unique_ptr<py::buffer_info> buffer;
};

DocumentBytes BytesOf(py::handle document)
{
    DocumentBytes result;
    PyObject* object = document.ptr();
    if (PyUnicode_Check(object)) {
        Py_ssize_t size = 0;
        const char* data = PyUnicode_AsUTF8AndSize(object, &size); // a lone surrogate: UnicodeEncodeError
        if (data == nullptr)
            throw py::error_already_set();
        result.bytes = std::string_view(data, static_cast<std::size_t>(size));
    } else if (PyBytes_Check(object)) {
        result.bytes = std::string_view(PyBytes_AS_STRING(object), static_cast<std::size_t>(PyBytes_GET_SIZE(object)));
    } else if (PyObject_CheckBuffer(object)) {
        result.buffer = std::make_unique<py::buffer_info>(py::reinterpret_borrow<py::buffer>(document).request());
        if (result.buffer->itemsize != 1 || result.buffer->ndim != 1 || result.buffer->strides[0] != 1)
            Raise(PyExc_TypeError, "read_json takes a contiguous buffer of bytes");
        result.bytes = std::string_view(static_cast<const char*>(result.buffer->ptr),
                                        static_cast<std::size_t>(result.buffer->size));
        result.immutable = false;
    } else {
        Raise(PyExc_TypeError, std::string("read_json takes a str or bytes, not ") + Py_TYPE(object)->tp_name);
    }
    return result;
}

py::object ReadJson(py::handle document, py::handle kindArgument)
{
    const DocumentBytes bytes = BytesOf(document);
    const Kind* kind = nullptr;
    if (kindArgument.is_none()) {
        // The library reads the record its envelope names, in the one bounded parse of ReadJson;
        // the record becomes a Python object once the GIL is held again.
        std::function<py::object()> made;
        kestrel::JsonError error;
        const auto keep = [&made](auto& record) {
            using R = std::decay_t<decltype(record)>;
            made = [read = std::make_shared<R>(std::move(record))]() mutable { return py::cast(std::move(read)); };
        };
        bool read = false;
        if (bytes.immutable) {
            py::gil_scoped_release unlocked;
            read = kestrel::ReadJsonRecord(bytes.bytes, keep, &error);
        } else {
            read = kestrel::ReadJsonRecord(bytes.bytes, keep, &error);
        }
        if (!read)
            RaiseJsonError(error);
        return made();
    } else if (PyUnicode_Check(kindArgument.ptr())) {
        const std::string name = kindArgument.cast<std::string>();
        kind = KindNamed(name);
        if (kind == nullptr)
            Raise(PyExc_ValueError, "read_json: \"" + name + "\" is not a record type of this library");
    } else {
        for (const Kind& candidate : g_kinds)
            if (candidate.type == kindArgument.ptr())
                kind = &candidate;
        if (kind == nullptr)
            Raise(PyExc_TypeError, "read_json takes as kind a record class of kestrelcore, its name or None");
    }
    return kind->read(bytes.bytes, bytes.immutable);
}

const char* KindText(kestrel::Difference::Kind what)
{
    switch (what) {
    case kestrel::Difference::Added:
        return "added";
    case kestrel::Difference::Removed:
        return "removed";
    case kestrel::Difference::Unequal:
        return "unequal";
    default:
        return "changed";
    }
}

} // namespace

void BindStorage(py::module_& module)
{
#define KESTREL_PYTHON_KIND(R) \
  g_kinds.push_back(Kind{#R, py::type::of<kestrel::R>().ptr(), &Write<kestrel::R>, &Read<kestrel::R>, \
                         &Differences<kestrel::R>, &MergeRecords<kestrel::R>, &Apply<kestrel::R>});
    KESTREL_STORED_RECORDS(KESTREL_PYTHON_KIND)
#undef KESTREL_PYTHON_KIND

    g_jsonError = PyErr_NewExceptionWithDoc(
        "kestrelcore.JsonError",
        "A document that could not be read or a record that could not be written: message (what, the JSON "
        "Pointer, line and column), pointer, line, column (1-based, in bytes) and offset.",
        PyExc_ValueError, nullptr);
    if (g_jsonError == nullptr)
        throw py::error_already_set();
    module.attr("JsonError") = py::handle(g_jsonError);

    module.def(
        "write_json",
        [](py::handle record, bool indented, bool asBytes) {
            return RecordKind(record, "write_json")
                .write(record, indented ? kestrel::JsonLayout::Indented : kestrel::JsonLayout::Compact, asBytes);
        },
        py::arg("record"), py::arg("indented") = false, py::kw_only(), py::arg("as_bytes") = false,
        "The record's stored form, a str (bytes, UTF-8, with as_bytes); indented puts every member on its own "
        "line.");
    module.def("read_json", &ReadJson, py::arg("document"), py::arg("kind") = py::none(),
               "A new record read from a document (str or bytes, UTF-8) of the stored form; kind is the record "
               "class or its name, or None for the kind the document names. Raises JsonError.");

    py::enum_<kestrel::DifferenceView>(module, "DifferenceView")
        .value("Equality", kestrel::DifferenceView::Equality)
        .value("MemberByMember", kestrel::DifferenceView::MemberByMember);

    using kestrel::Difference;
    py::class_<Difference>(module, "Difference")
        .def_property_readonly("place", [](const Difference& d) { return TextToPython(d.Place); })
        .def_property_readonly("what", [](const Difference& d) { return py::str(KindText(d.What)); })
        .def_property_readonly("before", [](const Difference& d) { return TextToPython(d.Before); })
        .def_property_readonly("after", [](const Difference& d) { return TextToPython(d.After); })
        .def_property_readonly("display_before", [](const Difference& d) { return TextToPython(d.DisplayBefore); })
        .def_property_readonly("display_after", [](const Difference& d) { return TextToPython(d.DisplayAfter); })
        .def_property_readonly("reason", [](const Difference& d) { return TextToPython(d.Reason); })
        .def("__repr__", [](const Difference& d) {
            return py::str("kestrelcore.Difference({!r}, {!r}, before={!r}, after={!r})")
                .format(TextToPython(d.Place), KindText(d.What), TextToPython(d.Before), TextToPython(d.After));
        });

    module.def(
        "get_differences",
        [](py::handle before, py::handle after, kestrel::DifferenceView view) {
            const Kind& kind = RecordKind(before, "get_differences");
            if (&RecordKind(after, "get_differences") != &kind)
                Raise(PyExc_TypeError, std::string("get_differences takes two records of one kind, not ") + kind.name +
                                           " and " + Py_TYPE(after.ptr())->tp_name);
            return kind.differences(before, after, view);
        },
        py::arg("before"), py::arg("after"), py::arg("view") = kestrel::DifferenceView::Equality,
        "What changed from before to after, ordered by place; empty exactly when == is true (Equality) or "
        "when the stored forms are the same bytes (MemberByMember).");
    module.def(
        "render_differences",
        [](py::iterable differences) {
            std::vector<Difference> list;
            for (py::handle difference : differences)
                list.push_back(difference.cast<const Difference&>());
            return py::str(TextToPython(kestrel::RenderDifferences(list)));
        },
        py::arg("differences"),
        "The differences for people and scripts, one line per entry, each value a JSON string, in the grammar "
        "of RenderDifferences (docs/kestrel-json.md), so that each line reads back to its entry.");

    module.def(
        "apply_differences",
        [](py::handle record, py::iterable differences) {
            std::vector<Difference> list;
            for (py::handle difference : differences)
                list.push_back(difference.cast<const Difference&>());
            RecordKind(record, "apply_differences").apply(record, list);
        },
        py::arg("record"), py::arg("differences"),
        "Applies a member-by-member list of differences (get_differences(a, b, MemberByMember)) to record; "
        "raises ValueError, the record unchanged, where an entry does not apply.");

    py::enum_<kestrel::MergeChoice>(module, "MergeChoice")
        .value("Ours", kestrel::MergeChoice::Ours)
        .value("Theirs", kestrel::MergeChoice::Theirs)
        .value("Base", kestrel::MergeChoice::Base);

    using kestrel::Conflict;
    py::class_<Conflict>(module, "Conflict")
        .def_property_readonly("place", [](const Conflict& c) { return TextToPython(c.Place); })
        .def_property_readonly("base", [](const Conflict& c) { return TextToPython(c.Base); })
        .def_property_readonly("ours", [](const Conflict& c) { return TextToPython(c.Ours); })
        .def_property_readonly("theirs", [](const Conflict& c) { return TextToPython(c.Theirs); })
        .def_readonly("in_base", &Conflict::InBase)
        .def_readonly("in_ours", &Conflict::InOurs)
        .def_readonly("in_theirs", &Conflict::InTheirs)
        .def_property_readonly("reason", [](const Conflict& c) { return TextToPython(c.Reason); })
        .def("__repr__", [](const Conflict& c) {
            return py::str("kestrelcore.Conflict({!r}, base={!r}, ours={!r}, theirs={!r})")
                .format(TextToPython(c.Place), TextToPython(c.Base), TextToPython(c.Ours), TextToPython(c.Theirs));
        });

    using kestrel::Resolution;
    py::class_<Resolution>(module, "Resolution")
        .def(py::init([](kestrel::MergeChoice choice, py::object value) {
                 Resolution r;
                 r.Choice = choice;
                 r.HasValue = !value.is_none();
                 if (r.HasValue)
                     r.Value = TextFromPython(value, Where{"Resolution", "value"});
                 return r;
             }),
             py::arg("choice") = kestrel::MergeChoice::Ours, py::arg("value") = py::none(),
             "How a merge resolves one conflict: the side choice, or value (a str, as the conflict's texts write a "
             "value there) when it is given.")
        .def_readonly("choice", &Resolution::Choice)
        .def_property_readonly("value",
                               [](const Resolution& r) { return r.HasValue ? TextToPython(r.Value) : py::none(); })
        .def("__repr__", [](const Resolution& r) {
            return r.HasValue ? py::str("kestrelcore.Resolution(value={!r})").format(TextToPython(r.Value))
                              : py::str("kestrelcore.Resolution({})").format(py::cast(r.Choice).attr("name"));
        });

    module.def(
        "merge",
        [](py::handle base, py::handle ours, py::handle theirs, kestrel::MergeChoice choice, py::object resolutions) {
            const Kind& kind = RecordKind(base, "merge");
            if (&RecordKind(ours, "merge") != &kind || &RecordKind(theirs, "merge") != &kind)
                Raise(PyExc_TypeError, std::string("merge takes three records of one kind, ") + kind.name);
            if (resolutions.is_none())
                return kind.merge(base, ours, theirs, choice, nullptr);
            if (!PyDict_Check(resolutions.ptr()))
                RaiseWrongType(Where{"merge", "resolutions"}, "a dict", resolutions);
            std::vector<Resolution> list;
            for (const auto& [place, how] : resolutions.cast<py::dict>()) {
                Resolution r;
                if (py::isinstance<Resolution>(how)) {
                    r = how.cast<Resolution>();
                } else if (PyUnicode_Check(how.ptr())) {
                    const std::string side = how.cast<std::string>();
                    if (side != "ours" && side != "theirs" && side != "base")
                        Raise(PyExc_ValueError, "merge: a resolution is \"ours\", \"theirs\", \"base\" or a "
                                                "Resolution, not \"" +
                                                    side + "\"");
                    r.Choice = side == "theirs" ? kestrel::MergeChoice::Theirs
                               : side == "base" ? kestrel::MergeChoice::Base
                                                : kestrel::MergeChoice::Ours;
                } else {
                    RaiseWrongType(Where{"merge", "resolutions"}, "\"ours\", \"theirs\", \"base\" or a Resolution",
                                   how);
                }
                r.Place = TextFromPython(place, Where{"merge", "resolutions"});
                list.push_back(std::move(r));
            }
            return kind.merge(base, ours, theirs, choice, &list);
        },
        py::arg("base"), py::arg("ours"), py::arg("theirs"), py::arg("choice") = kestrel::MergeChoice::Ours,
        py::arg("resolutions") = py::none(),
        "The three-way merge of ours and theirs, two edits of base: (merged, conflicts), merged a new record "
        "holding what choice says at each conflict, conflicts every place the two edits changed differently. "
        "resolutions, a dict from a conflict's place to \"ours\", \"theirs\", \"base\" or a Resolution, resolves "
        "those conflicts; a place that is no conflict's, or a value that does not read there, raises ValueError.");
}

} // namespace kestrel_python
