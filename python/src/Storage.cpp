// The stored form and the differences from Python: write_json, read_json (of a named kind or of
// the kind the document names), get_differences and render_differences, and JsonError.

#include "Convert.h"
#include "Docs.h"
#include "Module.h"

#include <KestrelCore/Library/Internal/RecordTable.h>
#include <KestrelCore/Storage/Differences.h>
#include <KestrelCore/Storage/Internal/JsonWriter.h>
#include <KestrelCore/Storage/Internal/StoredRecords.h>
#include <KestrelCore/Storage/Json.h>
#include <KestrelCore/Storage/Merge.h>
#include <KestrelCore/Storage/RecordTypes.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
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
    exception.attr("path") = py::none(); // read_json_file names the file here
    PyErr_SetObject(g_jsonError, exception.ptr());
    throw py::error_already_set();
}

// What the module does with one record kind.
struct Kind {
    const char* name;
    PyObject* type; // its class, alive as long as the module
    py::object (*write)(py::handle record, kestrel::JsonLayout layout, bool asBytes);
    py::object (*read)(std::string_view document); // the GIL released while it parses
    py::list (*differences)(py::handle before, py::handle after, kestrel::DifferenceView view);
    py::tuple (*merge)(py::handle base, py::handle ours, py::handle theirs, kestrel::MergeChoice choice,
                       const std::vector<kestrel::Resolution>* resolutions);
    void (*apply)(py::handle record, const std::vector<kestrel::Difference>& differences);
};

std::vector<Kind> g_kinds; // in the order of KESTREL_STORED_RECORDS; plain data, nothing to destroy

// The units of a str of one kind (Py_UCS1, Py_UCS2 or Py_UCS4), as the emitter writes into them:
// the str's own storage, made for characters up to `widest` (which chooses its kind) and grown
// in place as the text grows.
template <typename Unit>
class StrUnits {
public:
    using value_type = Unit;

    explicit StrUnits(Py_UCS4 widest) : m_Widest(widest) {}
    StrUnits(const StrUnits&) = delete;
    StrUnits& operator=(const StrUnits&) = delete;
    ~StrUnits() { Py_XDECREF(m_Str); }

    std::size_t size() const { return m_Size; }
    std::size_t capacity() const { return m_Capacity; }
    void reserve(std::size_t units)
    {
        if (units <= m_Capacity)
            return;
        if (m_Str == nullptr)
            m_Str = PyUnicode_New(static_cast<Py_ssize_t>(units), m_Widest);
        else if (PyUnicode_Resize(&m_Str, static_cast<Py_ssize_t>(units)) < 0)
            throw py::error_already_set();
        if (m_Str == nullptr)
            throw py::error_already_set();
        m_Capacity = units;
    }
    // The units past the size are left as they are: the emitter writes each before it is read.
    void resize(std::size_t units)
    {
        reserve(units);
        m_Size = units;
    }
    Unit* data() { return m_Str == nullptr ? nullptr : static_cast<Unit*>(PyUnicode_DATA(m_Str)); }

    // The str of the units written (at least one).
    py::str Take()
    {
        if (PyUnicode_Resize(&m_Str, static_cast<Py_ssize_t>(m_Size)) < 0)
            throw py::error_already_set();
        PyObject* str = m_Str;
        m_Str = nullptr;
        return py::reinterpret_steal<py::str>(str);
    }

private:
    PyObject* m_Str = nullptr;
    std::size_t m_Size = 0;
    std::size_t m_Capacity = 0;
    Py_UCS4 m_Widest;
};

// The stored form of `record` written into a str of units of `Unit` holding characters up to
// `widest`; false where it cannot be written so, `needed` then the widest character the str would
// need, or 0 where the stored form refuses a text.
template <typename Unit, bool kIndented, typename R>
bool WriteStr(const R& record, Py_UCS4 widest, py::object& str, Py_UCS4& needed)
{
    using Out = kestrel::detail::JsonOut<StrUnits<Unit>, kIndented, true>;
    StrUnits<Unit> units(widest);
    Out out(units, widest);
    kestrel::detail::RecordWriter<Out> writer(out);
    writer.Envelope(record);
    if (writer.Failed()) {
        needed = out.TooWide() ? out.Widest() : 0;
        return false;
    }
    out.Finish();
    str = units.Take();
    return true;
}

// The stored form as a str, written in code points straight into the str's storage: first as
// ASCII and, where a text holds a wider character, again from the start into the kind that
// character needs (Latin-1, two or four bytes a character), and so on while texts need wider
// ones. The str is so of the narrowest kind that holds it, as Python makes every str.
template <bool kIndented, typename R>
py::object WriteText(const R& record)
{
    py::object str;
    Py_UCS4 widest = 0x7F; // 0x7F, 0xFF, 0xFFFF or 0x10FFFF: the kinds of str
    for (;;) {
        Py_UCS4 needed = 0;
        const bool written = widest <= 0xFF     ? WriteStr<Py_UCS1, kIndented>(record, widest, str, needed)
                             : widest <= 0xFFFF ? WriteStr<Py_UCS2, kIndented>(record, widest, str, needed)
                                                : WriteStr<Py_UCS4, kIndented>(record, widest, str, needed);
        if (written)
            return str;
        if (needed == 0)
            break;
        widest = needed <= 0xFF ? 0xFF : needed <= 0xFFFF ? 0xFFFF : 0x10FFFF; // wider each time
    }
    // A text the stored form refuses: the error as WriteJson gives it.
    std::string document;
    kestrel::JsonError error;
    if (!kestrel::WriteJson(record, document, kIndented ? kestrel::JsonLayout::Indented : kestrel::JsonLayout::Compact,
                            &error))
        RaiseJsonError(error);
    return DecodeUtf8(document, "strict");
}

// A str, or the UTF-8 bytes themselves.
template <typename R>
py::object Write(py::handle record, kestrel::JsonLayout layout, bool asBytes)
{
    const R& written = record.cast<const R&>();
    if (!asBytes)
        return layout == kestrel::JsonLayout::Indented ? WriteText<true>(written) : WriteText<false>(written);
    std::string document;
    kestrel::JsonError error;
    if (!kestrel::WriteJson(written, document, layout, &error))
        RaiseJsonError(error);
    return py::bytes(document);
}

template <typename R>
py::object Read(std::string_view document)
{
    auto record = std::make_shared<R>();
    kestrel::JsonError error;
    bool read = false;
    {
        py::gil_scoped_release unlocked;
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
        Raise(PyExc_TypeError, std::string(function) + " takes a record of kestrelcore, not " + TypeName(record));
    return *kind;
}

const Kind* KindNamed(std::string_view name)
{
    for (const Kind& kind : g_kinds)
        if (name == kind.name)
            return &kind;
    return nullptr;
}

// The document's bytes, UTF-8, held where no Python code can change them while the GIL is released
// for the parse: the data of an ASCII str or of a bytes object; else a copy made for the read (the
// UTF-8 of any other str, which is not left cached inside it; the bytes of a bytearray or a buffer).
struct DocumentBytes {
    std::string_view bytes;
    py::object owner; // a str's UTF-8, as bytes
    std::string copy; // a buffer's bytes
};

void BytesOf(py::handle document, DocumentBytes& result)
{
    PyObject* object = document.ptr();
    if (PyUnicode_Check(object)) {
        if (PyUnicode_IS_ASCII(object)) {
            result.bytes = std::string_view(static_cast<const char*>(PyUnicode_DATA(object)),
                                            static_cast<std::size_t>(PyUnicode_GET_LENGTH(object)));
            return;
        }
        PyObject* utf8 = PyUnicode_AsUTF8String(object); // a lone surrogate: UnicodeEncodeError
        if (utf8 == nullptr)
            throw py::error_already_set();
        result.owner = py::reinterpret_steal<py::object>(utf8);
        result.bytes = std::string_view(PyBytes_AS_STRING(utf8), static_cast<std::size_t>(PyBytes_GET_SIZE(utf8)));
    } else if (PyBytes_Check(object)) {
        result.bytes = std::string_view(PyBytes_AS_STRING(object), static_cast<std::size_t>(PyBytes_GET_SIZE(object)));
    } else if (PyObject_CheckBuffer(object)) {
        Py_buffer view;
        if (PyObject_GetBuffer(object, &view, PyBUF_C_CONTIGUOUS) != 0)
            throw py::error_already_set();
        const bool bytes = view.itemsize == 1;
        if (bytes)
            result.copy.assign(static_cast<const char*>(view.buf), static_cast<std::size_t>(view.len));
        PyBuffer_Release(&view);
        if (!bytes)
            Raise(PyExc_TypeError,
                  "read_json takes a buffer of bytes, not of items of " + std::to_string(view.itemsize) + " bytes");
        result.bytes = result.copy;
    } else {
        Raise(PyExc_TypeError,
              std::string("read_json takes a str, bytes, bytearray or memoryview, not ") + TypeName(document));
    }
}

py::object ReadJson(py::handle document, py::handle kindArgument)
{
    DocumentBytes bytes;
    BytesOf(document, bytes);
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
        {
            py::gil_scoped_release unlocked;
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
    return kind->read(bytes.bytes);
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

// The C++ name of a field the module names in Python's way: in_theirs -> InTheirs.
std::string CppName(const char* python)
{
    std::string name;
    bool upper = true;
    for (const char* c = python; *c != '\0'; ++c) {
        if (*c == '_') {
            upper = true;
            continue;
        }
        name += upper ? static_cast<char>(*c - 'a' + 'A') : *c;
        upper = false;
    }
    return name;
}

// One field of a value class (Difference, Conflict): its Python name and its C++ member.
template <typename C, typename M>
struct FieldOf {
    const char* name;
    M C::*member;
};

py::object FieldToPython(const std::wstring& text)
{
    return TextToPython(text);
}
py::object FieldToPython(bool flag)
{
    return py::bool_(flag);
}
py::object FieldToPython(kestrel::Difference::Kind what)
{
    return py::str(KindText(what));
}

void FieldFromPython(py::handle value, const Where& where, std::wstring& field)
{
    field = TextFromPython(value, where);
}
void FieldFromPython(py::handle value, const Where& where, bool& field)
{
    field = BoolFromPython(value, where);
}
void FieldFromPython(py::handle value, const Where& where, kestrel::Difference::Kind& field)
{
    const std::wstring text = TextFromPython(value, where);
    for (const auto kind : {kestrel::Difference::Added, kestrel::Difference::Removed, kestrel::Difference::Changed,
                            kestrel::Difference::Unequal}) {
        const std::string name = KindText(kind);
        if (text == std::wstring(name.begin(), name.end())) {
            field = kind;
            return;
        }
    }
    Raise(PyExc_ValueError, where.Text() + ": no kind of difference is " + py::repr(value).cast<std::string>());
}

// A value class from its fields, each named once: read-only attributes documented by the
// comments of their C++ members, == and != comparing every field (not hashable, as a mutable
// value is not), a repr that shows them all, and pickling as the tuple of them.
template <typename C, typename... Fields>
void BindValueClass(py::class_<C>& cls, const char* name, const std::tuple<Fields...>& fields)
{
    std::apply(
        [&](const auto&... field) {
            (cls.def_property_readonly(
                 field.name, [member = field.member](const C& value) { return FieldToPython(value.*member); },
                 DocOf(name, CppName(field.name).c_str())),
             ...);
        },
        fields);
    const auto same = [fields](const C& a, const C& b) {
        return std::apply([&](const auto&... field) { return ((a.*field.member == b.*field.member) && ...); }, fields);
    };
    cls.def("__eq__", [same](const C& value, ObjectArgument other) -> py::object {
        if (!py::isinstance<C>(other.object))
            return py::reinterpret_borrow<py::object>(Py_NotImplemented);
        return py::bool_(same(value, other.object.cast<const C&>()));
    });
    cls.def("__ne__", [same](const C& value, ObjectArgument other) -> py::object {
        if (!py::isinstance<C>(other.object))
            return py::reinterpret_borrow<py::object>(Py_NotImplemented);
        return py::bool_(!same(value, other.object.cast<const C&>()));
    });
    cls.attr("__hash__") = py::none();
    const auto state = [fields](const C& value) {
        return std::apply([&](const auto&... field) { return py::make_tuple(FieldToPython(value.*field.member)...); },
                          fields);
    };
    cls.def("__repr__", [state, fields, name](const C& value) {
        const py::tuple values = state(value);
        std::string text = std::string("kestrelcore.") + name + "(";
        std::size_t at = 0;
        std::apply(
            [&](const auto&... field) {
                ((text += std::string(at == 0 ? "" : ", ") + field.name + "=" +
                          py::repr(values[at]).template cast<std::string>(),
                  ++at),
                 ...);
            },
            fields);
        return text + ")";
    });
    cls.def(py::pickle(state, [fields, name](const py::tuple& values) {
        const Where where{name, "__setstate__"};
        if (values.size() != sizeof...(Fields))
            Raise(PyExc_ValueError, where.Text() + " takes a tuple of " + std::to_string(sizeof...(Fields)));
        C value;
        std::size_t at = 0;
        std::apply([&](const auto&... field) { (FieldFromPython(values[at++], where, value.*field.member), ...); },
                   fields);
        return value;
    }));
}

// The differences of an iterable, each checked to be one: else a TypeError naming the element.
std::vector<kestrel::Difference> DifferencesFrom(py::handle differences, const char* function)
{
    if (!PyObject_HasAttrString(differences.ptr(), "__iter__") || PyUnicode_Check(differences.ptr()))
        Raise(PyExc_TypeError,
              std::string(function) + " takes an iterable of Difference, not " + TypeName(differences));
    std::vector<kestrel::Difference> list;
    for (py::handle difference : differences) {
        if (!py::isinstance<kestrel::Difference>(difference))
            Raise(PyExc_TypeError, std::string(function) + " takes an iterable of Difference; element " +
                                       std::to_string(list.size()) + " is " + WithArticle(TypeName(difference)));
        list.push_back(difference.cast<const kestrel::Difference&>());
    }
    return list;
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
        "Pointer, line and column), pointer, line, column (1-based, in bytes), offset (from 0) and path (the "
        "file's name, from read_json_file, else None).",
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
               "A new record read from a document of the stored form (str, or UTF-8 bytes, bytearray or memoryview); "
               "kind is the record class or its name, or None for the kind the document names. Raises JsonError. "
               "Other threads run while the document is parsed.");

    py::enum_<kestrel::DifferenceView>(module, "DifferenceView", DocOf("DifferenceView", ""))
        .value("Equality", kestrel::DifferenceView::Equality, DocOf("DifferenceView", "Equality"))
        .value("MemberByMember", kestrel::DifferenceView::MemberByMember, DocOf("DifferenceView", "MemberByMember"));

    using kestrel::Difference;
    py::class_<Difference> difference(module, "Difference", DocOf("Difference", ""));
    BindValueClass(difference, "Difference",
                   std::make_tuple(FieldOf<Difference, std::wstring>{"place", &Difference::Place},
                                   FieldOf<Difference, Difference::Kind>{"what", &Difference::What},
                                   FieldOf<Difference, std::wstring>{"before", &Difference::Before},
                                   FieldOf<Difference, std::wstring>{"after", &Difference::After},
                                   FieldOf<Difference, std::wstring>{"display_before", &Difference::DisplayBefore},
                                   FieldOf<Difference, std::wstring>{"display_after", &Difference::DisplayAfter},
                                   FieldOf<Difference, std::wstring>{"reason", &Difference::Reason}));

    module.def(
        "get_differences",
        [](py::handle before, py::handle after, kestrel::DifferenceView view) {
            const Kind& kind = RecordKind(before, "get_differences");
            if (&RecordKind(after, "get_differences") != &kind)
                Raise(PyExc_TypeError, std::string("get_differences takes two records of one kind, not ") + kind.name +
                                           " and " + TypeName(after));
            return kind.differences(before, after, view);
        },
        py::arg("before"), py::arg("after"), py::arg("view") = kestrel::DifferenceView::Equality,
        "What changed from before to after, ordered by place. Equality: as the record's == sees it, empty exactly "
        "when == gives true for a record with ==; a record without == (whose == is identity in Python) is compared "
        "member by member. MemberByMember: empty exactly when the stored forms are the same bytes, as "
        "same_stored_form(before, after) says.");
    module.def(
        "render_differences",
        [](py::handle differences) {
            return py::str(
                TextToPython(kestrel::RenderDifferences(DifferencesFrom(differences, "render_differences"))));
        },
        py::arg("differences"),
        "The differences for people and scripts, one line per entry, each value a JSON string, in the grammar "
        "of RenderDifferences (docs/kestrel-json.md), so that each line reads back to its entry.");

    module.def(
        "apply_differences",
        [](py::handle record, py::handle differences) {
            const Kind& kind = RecordKind(record, "apply_differences");
            kind.apply(record, DifferencesFrom(differences, "apply_differences"));
        },
        py::arg("record"), py::arg("differences"),
        "Applies a member-by-member list of differences (get_differences(a, b, MemberByMember)) to record; "
        "raises ValueError, the record unchanged, where an entry does not apply.");

    py::enum_<kestrel::MergeChoice>(module, "MergeChoice", DocOf("MergeChoice", ""))
        .value("Ours", kestrel::MergeChoice::Ours, DocOf("MergeChoice", "Ours"))
        .value("Theirs", kestrel::MergeChoice::Theirs, DocOf("MergeChoice", "Theirs"))
        .value("Base", kestrel::MergeChoice::Base, DocOf("MergeChoice", "Base"));

    using kestrel::Conflict;
    py::class_<Conflict> conflict(module, "Conflict", DocOf("Conflict", ""));
    BindValueClass(conflict, "Conflict",
                   std::make_tuple(FieldOf<Conflict, std::wstring>{"place", &Conflict::Place},
                                   FieldOf<Conflict, std::wstring>{"base", &Conflict::Base},
                                   FieldOf<Conflict, std::wstring>{"ours", &Conflict::Ours},
                                   FieldOf<Conflict, std::wstring>{"theirs", &Conflict::Theirs},
                                   FieldOf<Conflict, bool>{"in_base", &Conflict::InBase},
                                   FieldOf<Conflict, bool>{"in_ours", &Conflict::InOurs},
                                   FieldOf<Conflict, bool>{"in_theirs", &Conflict::InTheirs},
                                   FieldOf<Conflict, std::wstring>{"reason", &Conflict::Reason}));

    using kestrel::Resolution;
    py::class_<Resolution>(module, "Resolution", DocOf("Resolution", ""))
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
        .def_readonly("choice", &Resolution::Choice, DocOf("Resolution", "Choice"))
        .def_property_readonly(
            "value", [](const Resolution& r) { return r.HasValue ? TextToPython(r.Value) : py::none(); },
            "The value taken instead of a side, as the conflict's texts write a value there; None when a side "
            "is taken.")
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
