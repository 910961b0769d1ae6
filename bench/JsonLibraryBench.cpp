// The JSON libraries Debian offers, measured on the work the stored form gives them: a component
// of the workloads written as a document (its definitions once, each parameter naming its
// definition by number), and the same bytes read back into a component. Each candidate runs
// beside RapidJSON in the same iterations, so the ratios compare the two under the same noise.
//
// Writing goes from the records to UTF-8 bytes the way each library is meant to be used: RapidJSON
// through its Writer (no tree), the others by building their tree and serialising it. Reading
// parses the bytes into the library's tree (simdjson: its DOM, with the parser kept between
// documents) and builds the component from it; "Parse/" is the parse alone ("simdjson-ondemand":
// simdjson's On Demand API visiting every value, as a reader building the records from it would
// have to, with no tree kept and no component built). Every text goes through the same UTF-8
// conversion, except with Qt, whose own QString conversions are used. The document read back must
// equal the source, or the benchmark fails.

#include "Paired.h"
#include "Workload.h"

#include <KestrelCore/Legends/ILegend.h>
#include <KestrelCore/Paramters/IParameterDefinition.h>
#include <KestrelCore/Specifications/ISpecification.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <benchmark/benchmark.h>
#include <boost/json.hpp>
#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <simdjson.h>

#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel_bench {
namespace {

using kestrel::IEditingProjectComponent;
using kestrel::ILegend;
using kestrel::IParameter;
using kestrel::IParameterDefinition;
using kestrel::ISpecification;

// ---------------------------------------------------------------------------------------------
// Texts: one UTF-8 conversion for every library that takes UTF-8.

void AppendUtf8(std::string& out, const std::wstring& text)
{
    // One wchar_t is taken as one whole code point, so this relies on a wchar_t of 32 bits.
    // Surrogate halves are not joined: each would come out as three bytes of its own.
    for (const wchar_t unit : text) {
        const auto c = static_cast<std::uint32_t>(unit);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // Two bytes carry 5 + 6 bits: U+00E9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // Three bytes carry 4 + 6 + 6 bits: U+20AC gives E2 82 AC.
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            // Four bytes carry 3 + 6 + 6 + 6 bits: U+1F600 gives F0 9F 98 80.
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
}

std::string Utf8(const std::wstring& text)
{
    std::string out;
    // Three bytes per unit cover any text below U+10000 without growth. Text made mostly of
    // four-byte characters may still grow the string.
    out.reserve(text.size() * 3);
    AppendUtf8(out, text);
    return out;
}

// The libraries have validated the bytes, so this decodes without checking.
std::wstring Wide(std::string_view text)
{
    std::wstring out;
    // A code point takes at least one byte, so the byte count is an upper bound and the appends
    // below do not reallocate.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        // The lead byte alone decides how many continuation bytes follow. The tests are plain
        // upper bounds, so a stray continuation byte (0x80 to 0xBF) would be taken for a two-byte
        // lead; validated input has none.
        const auto b = static_cast<unsigned char>(text[i]);
        std::uint32_t c;
        int more;
        if (b < 0x80) {
            c = b;
            more = 0;
        } else if (b < 0xE0) {
            c = b & 0x1F;
            more = 1;
        } else if (b < 0xF0) {
            c = b & 0x0F;
            more = 2;
        } else {
            c = b & 0x07;
            more = 3;
        }
        ++i;
        // Each continuation byte shifts six more bits in: C3 A9 starts with c = 3 and ends with (3
        // << 6) | 0x29 = 0xE9. The bound on i keeps a sequence cut off at the end from reading
        // past the text.
        for (; more > 0 && i < text.size(); --more, ++i)
            c = (c << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
        out += static_cast<wchar_t>(c);
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Writing: one walk over the component, driving a writer of each library.

template <typename Writer>
void WriteDefinition(Writer& w, const IParameterDefinition& d, long long id)
{
    // ReadDefinition is the counterpart of this function and throws on a member name it does not
    // know, so a member added here must be added there as well.
    w.StartObject();
    w.Key("$id"), w.Int(id);
    // The table holds pointers to the texts, so no text is copied before the writer converts it.
    const std::pair<const char*, const std::wstring*> texts[] = {{"Text1", &d.Text1},
                                                                 {"Text2", &d.Text2},
                                                                 {"Text3", &d.Text3},
                                                                 {"Text4", &d.Text4},
                                                                 {"Name", &d.Name},
                                                                 {"UnitType", &d.UnitType},
                                                                 {"StorageType", &d.StorageType},
                                                                 {"Text5", &d.Text5},
                                                                 {"Text6", &d.Text6},
                                                                 {"ValueType", &d.ValueType}};
    for (const auto& text : texts)
        w.Key(text.first), w.String(*text.second);
    // ReadDefinition finds the flag from the last digit of the name, so these names must keep the
    // form "Flag" plus one digit from 1 to 9.
    const std::pair<const char*, bool> flags[] = {{"Flag1", d.Flag1}, {"Flag2", d.Flag2}, {"Flag3", d.Flag3},
                                                  {"Flag4", d.Flag4}, {"Flag5", d.Flag5}, {"Flag6", d.Flag6},
                                                  {"Flag7", d.Flag7}, {"Flag8", d.Flag8}, {"Flag9", d.Flag9}};
    for (const auto& flag : flags)
        w.Key(flag.first), w.Bool(flag.second);
    // Written even when there are no values, as an empty object. A tree writer therefore has to
    // turn an object that got no members into {} and not into null.
    w.Key("EnumValues");
    w.StartObject();
    for (const auto& entry : d.EnumValues)
        w.Key(entry.first), w.String(entry.second);
    w.EndObject();
    w.EndObject();
}

// Writer is either RapidWriter or a TreeWriter; both offer the same StartObject, EndObject, Key,
// String, Int and Bool. Outside the calls that open and close objects, a Key must come directly
// before its value, and StartObject counts as the start of a value. The member names and the
// nesting must match what ReadComponent expects.
template <typename Writer>
void WriteComponent(Writer& w, const IEditingProjectComponent& c)
{
    w.StartObject();
    // These three members are a header beside the record. ReadComponent passes over them without
    // looking at their values.
    w.Key("format"), w.String(L"KestrelCore");
    w.Key("version"), w.Int(1);
    w.Key("type"), w.String(L"IEditingProjectComponent");
    w.Key("record");
    w.StartObject();
    w.Key("Text1"), w.String(c.Text1);
    w.Key("Text2"), w.String(c.Text2);
    w.Key("Text3"), w.String(c.Text3);
    w.Key("Number"), w.Int(c.Number);
    w.Key("Text4"), w.String(c.Text4);
    w.Key("Text5"), w.String(c.Text5);
    // Maps the address of a definition to the number it was written with. It is filled while the
    // definitions are written and looked up by the parameters, so the definitions have to be
    // walked before the specifications.
    std::map<const IParameterDefinition*, long long> ids;
    w.Key("ParameterDefinitions");
    w.StartObject();
    for (const auto& entry : c.ParameterDefinitions) {
        // Numbers start at 1 and follow the order of the map: with two distinct definitions the
        // first is taken at size 0 and gets 1, the second at size 1 and gets 2.
        const long long id = static_cast<long long>(ids.size()) + 1;
        ids.emplace(entry.second.get(), id);
        w.Key(entry.first), WriteDefinition(w, *entry.second, id);
    }
    w.EndObject();
    w.Key("Specifications");
    w.StartObject();
    for (const auto& entry : c.Specifications) {
        const ISpecification& s = *entry.second;
        w.Key(entry.first);
        w.StartObject();
        w.Key("Text1"), w.String(s.Text1);
        w.Key("Text2"), w.String(s.Text2);
        w.Key("Parameters");
        w.StartObject();
        for (const auto& p : s.Parameters) {
            w.Key(p.first);
            w.StartObject();
            w.Key("Value"), w.String(p.second->Value);
            // at() throws std::out_of_range when a parameter refers to a definition that is not
            // among the component's ParameterDefinitions, so such a component cannot be written.
            w.Key("ParameterDefinition"), w.Int(ids.at(p.second->ParameterDefinition.get()));
            w.Key("ValueSpecified"), w.Bool(p.second->ValueSpecified);
            w.EndObject();
        }
        w.EndObject();
        w.EndObject();
    }
    w.EndObject();
    w.Key("Legends");
    w.StartObject();
    for (const auto& entry : c.Legends) {
        const ILegend& l = *entry.second;
        // JSON keys are strings, so the numeric key goes out as decimal text; ReadComponent turns
        // it back with std::stoi.
        w.Key(std::to_string(entry.first));
        w.StartObject();
        w.Key("Id"), w.Int(l.Id);
        w.Key("Text1"), w.String(l.Text1);
        w.Key("Number"), w.Int(l.Number);
        w.Key("Text2"), w.String(l.Text2);
        w.Key("Text3"), w.String(l.Text3);
        w.EndObject();
    }
    w.EndObject();
    w.EndObject();
    w.EndObject();
}

// RapidJSON's own streaming writer: no tree.
class RapidWriter {
public:
    void StartObject() { m_Writer.StartObject(); }
    void EndObject() { m_Writer.EndObject(); }
    // Member names come as literals, so their length is counted here; the other overloads already
    // know theirs and can carry a NUL inside.
    void Key(const char* key) { m_Writer.Key(key, static_cast<rapidjson::SizeType>(std::strlen(key))); }
    void Key(const std::string& key) { m_Writer.Key(key.data(), static_cast<rapidjson::SizeType>(key.size())); }
    void Key(const std::wstring& key) { Key(Utf8(key)); }
    void String(const std::wstring& text)
    {
        // Clearing leaves the capacity in place, so once m_Text has grown to the longest text
        // further strings need no allocation. Reuse is possible because the Writer copies the
        // bytes into m_Buffer before String returns.
        m_Text.clear();
        AppendUtf8(m_Text, text);
        m_Writer.String(m_Text.data(), static_cast<rapidjson::SizeType>(m_Text.size()));
    }
    void Int(long long value) { m_Writer.Int64(value); }
    void Bool(bool value) { m_Writer.Bool(value); }
    // Copies the bytes out of the buffer, and that copy is part of the time measured for writing.
    // The result is a complete document once the outermost object has been ended.
    std::string Bytes() const { return std::string(m_Buffer.GetString(), m_Buffer.GetSize()); }

private:
    // m_Buffer must stay declared before m_Writer: members are constructed in declaration order,
    // and the Writer is given a reference to the buffer.
    rapidjson::StringBuffer m_Buffer;
    rapidjson::Writer<rapidjson::StringBuffer> m_Writer{m_Buffer};
    std::string m_Text;
};

// Builds a tree of `Json` by a stack of open objects, for the libraries that write from a tree.
template <typename Traits>
class TreeWriter {
public:
    using Value = typename Traits::Value;
    using Object = typename Traits::Object;

    // Pushes an empty object. The key it will be stored under is already waiting in the entry
    // below it, put there by the preceding Key call.
    void StartObject() { m_Open.emplace_back(); }
    void EndObject()
    {
        // The finished object is moved out and its entry popped before Put runs, so that Put sees
        // the parent on top of the stack. In the other order the object would be inserted into
        // itself.
        Object done = std::move(m_Open.back().object);
        m_Open.pop_back();
        Put(Traits::FromObject(std::move(done)));
    }
    // The key is held in the innermost open object until its value arrives, which for a nested
    // object is at that object's EndObject. A Key call with no object open would access the back
    // of an empty vector.
    void Key(const char* key) { m_Open.back().key = Traits::MakeKey(key); }
    void Key(const std::string& key) { m_Open.back().key = Traits::MakeKey(key); }
    void Key(const std::wstring& key) { m_Open.back().key = Traits::MakeKey(key); }
    void String(const std::wstring& text) { Put(Traits::MakeString(text)); }
    // The cast picks the 64-bit integer type the library's value is built from, so that the number
    // is stored as an integer type of its own choosing.
    void Int(long long value) { Put(Value(static_cast<typename Traits::Integer>(value))); }
    void Bool(bool value) { Put(Value(value)); }
    // Holds the whole tree only after the outermost EndObject; until then it is a
    // default-constructed value.
    Value& Root() { return m_Root; }

private:
    // One object still being filled, with the key its next value will be stored under.
    struct Open {
        Object object;
        typename Traits::Key key;
    };
    void Put(Value value)
    {
        // With nothing open, the value is the finished outermost object and becomes the root.
        // Otherwise it goes into the innermost open object, and the pending key is moved away with
        // it.
        if (m_Open.empty())
            m_Root = std::move(value);
        else
            Traits::Insert(m_Open.back().object, std::move(m_Open.back().key), std::move(value));
    }
    std::vector<Open> m_Open;
    Value m_Root;
};

// Object and Value are the same type here, so a new Open starts as a null value and turns into an
// object at its first insertion.
struct NlohmannTraits {
    using Value = nlohmann::json;
    using Object = nlohmann::json;
    using Key = std::string;
    using Integer = std::int64_t;
    static Key MakeKey(const char* key) { return key; }
    static Key MakeKey(const std::string& key) { return key; }
    static Key MakeKey(const std::wstring& key) { return Utf8(key); }
    static Value MakeString(const std::wstring& text) { return Utf8(text); }
    // An object that received no members is still null at this point, as EnumValues is for a
    // definition without any. Without the replacement it would be written as null, and a reader
    // that asks for an object there would fail.
    static Value FromObject(Object&& object) { return object.is_null() ? nlohmann::json::object() : std::move(object); }
    static void Insert(Object& object, Key&& key, Value&& value) { object[std::move(key)] = std::move(value); }
};

// An object of this library keeps its members in insertion order, so the document has the order in
// which WriteComponent made the calls. emplace takes the key as a view and copies it, and it keeps
// the first value if a key is repeated, where the other two traits keep the last.
struct BoostTraits {
    using Value = boost::json::value;
    using Object = boost::json::object;
    using Key = std::string;
    using Integer = std::int64_t;
    static Key MakeKey(const char* key) { return key; }
    static Key MakeKey(const std::string& key) { return key; }
    static Key MakeKey(const std::wstring& key) { return Utf8(key); }
    static Value MakeString(const std::wstring& text) { return boost::json::string(Utf8(text)); }
    static Value FromObject(Object&& object) { return Value(std::move(object)); }
    static void Insert(Object& object, Key&& key, Value&& value) { object.emplace(key, std::move(value)); }
};

// QString holds UTF-16, so texts and keys are converted from wchar_t here and to UTF-8 again when
// the document is serialised; both conversions fall within the timed write.
struct QtTraits {
    using Value = QJsonValue;
    using Object = QJsonObject;
    using Key = QString;
    using Integer = qint64;
    static Key MakeKey(const char* key) { return QString::fromLatin1(key); }
    static Key MakeKey(const std::string& key) { return QString::fromStdString(key); }
    static Key MakeKey(const std::wstring& key) { return QString::fromStdWString(key); }
    static Value MakeString(const std::wstring& text) { return QString::fromStdWString(text); }
    static Value FromObject(Object&& object) { return Value(std::move(object)); }
    static void Insert(Object& object, Key&& key, Value&& value) { object.insert(key, std::move(value)); }
};

// Besides being a candidate, this produces the bytes that every reader is measured on, through
// Document.
std::string WriteRapid(const IEditingProjectComponent& c)
{
    RapidWriter w;
    WriteComponent(w, c);
    return w.Bytes();
}

std::string WriteNlohmann(const IEditingProjectComponent& c)
{
    TreeWriter<NlohmannTraits> w;
    WriteComponent(w, c);
    // dump() without arguments writes no whitespace, like the other writers here. By default it
    // throws if a string is not valid UTF-8.
    return w.Root().dump();
}

std::string WriteBoost(const IEditingProjectComponent& c)
{
    TreeWriter<BoostTraits> w;
    WriteComponent(w, c);
    return boost::json::serialize(w.Root());
}

std::string WriteQt(const IEditingProjectComponent& c)
{
    TreeWriter<QtTraits> w;
    WriteComponent(w, c);
    // Compact has to be asked for, since toJson indents by default and would then write more bytes
    // than the other candidates.
    const QByteArray bytes = QJsonDocument(w.Root().toObject()).toJson(QJsonDocument::Compact);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// ---------------------------------------------------------------------------------------------
// Reading: one walk over each library's tree, through the same member dispatch.

// For each library: ForEach(object, f(key, value)), IsKey(key, "literal"), Text(value),
// Integer(value), Boolean(value), KeyText(key).

struct RapidRead {
    using Value = rapidjson::Value;
    // The key handed to f is a view into the parsed document, so f must convert or copy whatever
    // it wants to keep. The same holds for the ForEach of the other libraries.
    template <typename F>
    static void ForEach(const Value& object, F f)
    {
        for (const auto& member : object.GetObject())
            f(std::string_view(member.name.GetString(), member.name.GetStringLength()), member.value);
    }
    // The length is passed along with the pointer, so a NUL inside a text does not cut it short.
    static std::wstring Text(const Value& v) { return Wide(std::string_view(v.GetString(), v.GetStringLength())); }
    static long long Integer(const Value& v) { return v.GetInt64(); }
    static bool Boolean(const Value& v) { return v.GetBool(); }
};

// value_unsafe() takes a result without looking at its error code, so these functions require an
// element of the type asked for. That holds for documents with the layout WriteComponent gives
// them.
struct SimdRead {
    using Value = simdjson::dom::element;
    template <typename F>
    static void ForEach(const Value& object, F f)
    {
        const simdjson::dom::object members = object.get_object().value_unsafe();
        for (const auto field : members)
            f(field.key, field.value);
    }
    static std::wstring Text(const Value& v) { return Wide(v.get_string().value_unsafe()); }
    static long long Integer(const Value& v) { return v.get_int64().value_unsafe(); }
    static bool Boolean(const Value& v) { return v.get_bool().value_unsafe(); }
};

// The typed getters of this library check the type themselves and throw on a mismatch.
struct NlohmannRead {
    using Value = nlohmann::json;
    template <typename F>
    static void ForEach(const Value& object, F f)
    {
        for (const auto& member : object.items())
            f(std::string_view(member.key()), member.value());
    }
    // get_ref gives access to the stored string itself, so the text is not copied before Wide
    // decodes it.
    static std::wstring Text(const Value& v) { return Wide(v.get_ref<const std::string&>()); }
    static long long Integer(const Value& v) { return v.get<long long>(); }
    static bool Boolean(const Value& v) { return v.get<bool>(); }
};

struct BoostRead {
    using Value = boost::json::value;
    template <typename F>
    static void ForEach(const Value& object, F f)
    {
        for (const auto& member : object.get_object())
            f(std::string_view(member.key()), member.value());
    }
    static std::wstring Text(const Value& v)
    {
        // Bound by reference to avoid a copy; the view made from it carries the length explicitly.
        const auto& s = v.get_string();
        return Wide(std::string_view(s.data(), s.size()));
    }
    static long long Integer(const Value& v) { return v.get_int64(); }
    static bool Boolean(const Value& v) { return v.get_bool(); }
};

struct QtRead {
    using Value = QJsonValue;
    template <typename F>
    static void ForEach(const Value& object, F f)
    {
        // Being const, this copy of the object yields const iterators, so iterating does not
        // detach it from the shared data. It also keeps the iterators valid through the loop.
        const QJsonObject o = object.toObject();
        for (auto i = o.begin(); i != o.end(); ++i) {
            // The UTF-8 form needs a named owner: f receives a view into it, which must stay valid
            // until f returns.
            const QByteArray key = i.key().toUtf8();
            f(std::string_view(key.constData(), static_cast<std::size_t>(key.size())), i.value());
        }
    }
    static std::wstring Text(const Value& v) { return v.toString().toStdWString(); }
    // Goes through a double, which is exact for integers up to 2^53 in magnitude; larger ones may
    // be rounded.
    static long long Integer(const Value& v) { return static_cast<long long>(v.toDouble()); }
    static bool Boolean(const Value& v) { return v.toBool(); }
};

// Builds one definition and also enters it in byId under its "$id", which is how the parameters
// read later find it. The entry in byId and the returned pointer share the same object, so the
// entry may be made before the other members have been read, whatever their order.
template <typename R>
std::shared_ptr<IParameterDefinition> ReadDefinition(const typename R::Value& v,
                                                     std::vector<std::shared_ptr<IParameterDefinition>>& byId)
{
    auto d = std::make_shared<IParameterDefinition>();
    R::ForEach(v, [&](std::string_view key, const typename R::Value& m) {
        if (key == "$id") {
            const auto id = static_cast<std::size_t>(R::Integer(m));
            // The number is used directly as the index: an id of 1 read first resizes the vector
            // to 2 and leaves slot 0 null. Numbers that were skipped leave null slots in the same
            // way.
            if (byId.size() <= id)
                byId.resize(id + 1);
            byId[id] = d;
        } else if (key == "EnumValues") {
            R::ForEach(m, [&](std::string_view k, const typename R::Value& e) {
                // The end is the right hint while keys arrive in ascending order, which makes each
                // insertion cheap in a sorted map. Keys in another order give the same contents at
                // the cost of a search.
                d->EnumValues.emplace_hint(d->EnumValues.end(), Wide(k), R::Text(e));
            });
        } else if (key.size() == 5 && key.substr(0, 4) == "Flag") {
            // The last character selects the entry: "Flag3" gives '3' - '1' = 2, which is Flag3.
            // The index is not checked, so the character must be a digit from 1 to 9, as
            // WriteDefinition writes it.
            bool* flags[] = {&d->Flag1, &d->Flag2, &d->Flag3, &d->Flag4, &d->Flag5,
                             &d->Flag6, &d->Flag7, &d->Flag8, &d->Flag9};
            *flags[key[4] - '1'] = R::Boolean(m);
        } else {
            // The remaining names are texts, resolved to the field to fill. A name that matches
            // none ends the whole read with an exception, so a misspelt or new member shows up at
            // once.
            std::wstring* text = key == "Text1"         ? &d->Text1
                                 : key == "Text2"       ? &d->Text2
                                 : key == "Text3"       ? &d->Text3
                                 : key == "Text4"       ? &d->Text4
                                 : key == "Name"        ? &d->Name
                                 : key == "UnitType"    ? &d->UnitType
                                 : key == "StorageType" ? &d->StorageType
                                 : key == "Text5"       ? &d->Text5
                                 : key == "Text6"       ? &d->Text6
                                 : key == "ValueType"   ? &d->ValueType
                                                        : nullptr;
            if (!text)
                throw std::runtime_error("unknown member");
            *text = R::Text(m);
        }
    });
    return d;
}

// Walks the tree once and builds the records as it meets them. Parameters are bound to definitions
// already read, so ParameterDefinitions must come before Specifications in the tree. That holds
// both in the order WriteComponent writes and in a tree that sorts its keys, since 'P' sorts
// before 'S'.
template <typename R>
std::shared_ptr<IEditingProjectComponent> ReadComponent(const typename R::Value& document)
{
    auto c = std::make_shared<IEditingProjectComponent>();
    // Needed only while reading: when it goes away, the definitions live on through the
    // component's map and the parameters.
    std::vector<std::shared_ptr<IParameterDefinition>> byId;
    R::ForEach(document, [&](std::string_view key, const typename R::Value& record) {
        if (key != "record")
            return;
        // The inner lambdas name their parameters key and k again, hiding the outer ones; each
        // test below refers to the member of the innermost object being walked.
        R::ForEach(record, [&](std::string_view key, const typename R::Value& m) {
            if (key == "Number") {
                c->Number = static_cast<int>(R::Integer(m));
            } else if (key == "ParameterDefinitions") {
                R::ForEach(m, [&](std::string_view k, const typename R::Value& d) {
                    // The call does two jobs: its result goes into the map, and on the way it
                    // registers the definition in byId.
                    c->ParameterDefinitions.emplace_hint(c->ParameterDefinitions.end(), Wide(k),
                                                         ReadDefinition<R>(d, byId));
                });
            } else if (key == "Specifications") {
                R::ForEach(m, [&](std::string_view k, const typename R::Value& sv) {
                    auto s = std::make_shared<ISpecification>();
                    // The final else branches in the walks below stand for the one name left over:
                    // here Parameters, further in ParameterDefinition, and for a legend Text3. A
                    // member added to the written form therefore needs a branch of its own before
                    // them.
                    R::ForEach(sv, [&](std::string_view key, const typename R::Value& sm) {
                        if (key == "Text1")
                            s->Text1 = R::Text(sm);
                        else if (key == "Text2")
                            s->Text2 = R::Text(sm);
                        else
                            R::ForEach(sm, [&](std::string_view k, const typename R::Value& pv) {
                                // The parameter is filled completely before it is moved into the
                                // map. Its definition is shared with the component's map and not
                                // copied; at() throws if the number is beyond the largest one
                                // read, while a skipped number would bind null.
                                auto p = std::make_shared<IParameter>();
                                R::ForEach(pv, [&](std::string_view key, const typename R::Value& pm) {
                                    if (key == "Value")
                                        p->Value = R::Text(pm);
                                    else if (key == "ValueSpecified")
                                        p->ValueSpecified = R::Boolean(pm);
                                    else
                                        p->ParameterDefinition = byId.at(static_cast<std::size_t>(R::Integer(pm)));
                                });
                                s->Parameters.emplace_hint(s->Parameters.end(), Wide(k), std::move(p));
                            });
                    });
                    c->Specifications.emplace_hint(c->Specifications.end(), Wide(k), std::move(s));
                });
            } else if (key == "Legends") {
                R::ForEach(m, [&](std::string_view k, const typename R::Value& lv) {
                    // Id and Number are told apart from the texts by name, and the conditional
                    // expression then yields a reference to the text to assign.
                    auto l = std::make_shared<ILegend>();
                    R::ForEach(lv, [&](std::string_view key, const typename R::Value& lm) {
                        if (key == "Id")
                            l->Id = R::Integer(lm);
                        else if (key == "Number")
                            l->Number = static_cast<int>(R::Integer(lm));
                        else
                            (key == "Text1" ? l->Text1 : key == "Text2" ? l->Text2 : l->Text3) = R::Text(lm);
                    });
                    // No hint is given, since a tree that sorts its keys as text delivers "10"
                    // before "2". std::stoi throws if the key does not begin with a number.
                    c->Legends.emplace(std::stoi(std::string(k)), std::move(l));
                });
            } else {
                (key == "Text1"   ? c->Text1
                 : key == "Text2" ? c->Text2
                 : key == "Text3" ? c->Text3
                 : key == "Text4" ? c->Text4
                                  : c->Text5) = R::Text(m);
            }
        });
    });
    return c;
}

// The parse alone, and the parse with the component built, for each library. Validating UTF-8
// and reading doubles exactly are on where a library makes them optional.
constexpr unsigned kRapidFlags = rapidjson::kParseValidateEncodingFlag | rapidjson::kParseFullPrecisionFlag;

// write is null for a candidate that takes part in reading alone. read may return null even when
// build is set, if the candidate makes no component; Read then has nothing to compare.
struct Candidate {
    const char* name;
    std::string (*write)(const IEditingProjectComponent&);
    // Parses `bytes`, then builds the component from the tree when `build` is set.
    std::shared_ptr<IEditingProjectComponent> (*read)(const std::string& bytes, bool build);
};

std::shared_ptr<IEditingProjectComponent> ReadRapid(const std::string& bytes, bool build)
{
    // The tree is a local, so freeing it is part of the timed call, along with the parse and the
    // building.
    rapidjson::Document document;
    document.Parse<kRapidFlags>(bytes.data(), bytes.size());
    if (document.HasParseError())
        throw std::runtime_error("RapidJSON refused the document");
    // Using a property of the tree keeps the parse from being optimised away when no component is
    // built from it.
    benchmark::DoNotOptimize(document.MemberCount());
    return build ? ReadComponent<RapidRead>(document) : nullptr;
}

// RapidJSON's SAX reader with a handler that keeps nothing: the cost of reading the bytes alone,
// the least a reader that builds the records from the events, with no tree, can pay.
std::shared_ptr<IEditingProjectComponent> ReadRapidEvents(const std::string& bytes, bool)
{
    // BaseReaderHandler accepts all events, so the parse stops early only on an error in the
    // document. The stream is bounded by the given length and does not depend on a terminating
    // NUL.
    rapidjson::Reader reader;
    rapidjson::BaseReaderHandler<> handler;
    rapidjson::MemoryStream stream(bytes.data(), bytes.size());
    if (reader.Parse<kRapidFlags>(stream, handler).IsError())
        throw std::runtime_error("RapidJSON refused the document");
    return nullptr;
}

std::shared_ptr<IEditingProjectComponent> ReadSimd(const std::string& bytes, bool build)
{
    // The element returned by parse refers to memory of this parser and is invalid after the next
    // parse, so the component has to be built before returning. Being static, the parser also
    // keeps its memory between calls, unlike the trees of the other libraries, which are freed in
    // each call.
    static simdjson::dom::parser parser; // kept, as simdjson is meant to be used
    simdjson::dom::element document;
    if (parser.parse(bytes).get(document) != simdjson::SUCCESS)
        throw std::runtime_error("simdjson refused the document");
    return build ? ReadComponent<SimdRead>(document) : nullptr;
}

// simdjson's On Demand API visiting every value as a reader of the records must: each key and
// string unescaped, each number's own text, each container entered. Its parser is kept and the
// bytes copied into a kept buffer with simdjson's padding, as its DOM parse copies them. On Demand
// runs the kernel the compiler was told the target has (`simdjson::builtin`; on x86-64 without
// flags for a newer CPU, the portable fallback), unlike the DOM parse, which picks one at run time.
bool VisitSimd(simdjson::ondemand::value value, std::size_t& seen)
{
    // Returns false at the first error, which ends the whole visit. On Demand moves forward
    // through the bytes, so a value is consumed once and in document order. Sizes are added to
    // seen so that the result depends on the values visited.
    simdjson::ondemand::json_type type{};
    if (value.type().get(type) != simdjson::SUCCESS)
        return false;
    std::string_view text;
    switch (type) {
    case simdjson::ondemand::json_type::object: {
        simdjson::ondemand::object members;
        if (value.get_object().get(members) != simdjson::SUCCESS)
            return false;
        for (auto member : members) {
            if (member.error() != simdjson::SUCCESS)
                return false;
            simdjson::ondemand::field field = std::move(member).value_unsafe();
            // The order of the two tests matters: the key stands before the value in the bytes and
            // has to be taken before the visit moves past it. The recursive call has a text
            // variable of its own, so the key's view is still there to be counted afterwards.
            if (field.unescaped_key().get(text) != simdjson::SUCCESS || !VisitSimd(field.value(), seen))
                return false;
            seen += text.size();
        }
        return true;
    }
    case simdjson::ondemand::json_type::array: {
        simdjson::ondemand::array elements;
        if (value.get_array().get(elements) != simdjson::SUCCESS)
            return false;
        for (auto element : elements)
            if (element.error() != simdjson::SUCCESS || !VisitSimd(std::move(element).value_unsafe(), seen))
                return false;
        return true;
    }
    case simdjson::ondemand::json_type::string:
        if (value.get_string().get(text) != simdjson::SUCCESS)
            return false;
        seen += text.size();
        return true;
    case simdjson::ondemand::json_type::number:
        // The number is not converted, just measured: 120 in a compact document adds 3.
        seen += value.raw_json_token().size();
        return true;
    case simdjson::ondemand::json_type::boolean: {
        bool flag = false;
        if (value.get_bool().get(flag) != simdjson::SUCCESS)
            return false;
        seen += flag;
        return true;
    }
    case simdjson::ondemand::json_type::null: {
        bool null = false;
        // Both parts are needed: the call must succeed and must also report that the value is
        // null.
        return value.is_null().get(null) == simdjson::SUCCESS && null;
    }
    }
    // Reached for a type that none of the cases handles; the document is then refused.
    return false;
}

std::shared_ptr<IEditingProjectComponent> ReadSimdOnDemand(const std::string& bytes, bool)
{
    static simdjson::ondemand::parser parser;
    static std::string padded;
    // Reserving comes before the copy because the parser may read up to SIMDJSON_PADDING bytes
    // past the end of the document. The capacity is passed on below, so that the library can see
    // that the room is there. Later documents of the same size or smaller reuse the buffer.
    padded.reserve(bytes.size() + simdjson::SIMDJSON_PADDING);
    padded.assign(bytes);
    simdjson::ondemand::document document;
    simdjson::ondemand::value root;
    std::size_t seen = 0;
    // The conditions run from left to right, and each one needs the success of the one before it:
    // document must be set before root is taken from it, and root before it is visited.
    if (parser.iterate(simdjson::padded_string_view(padded.data(), padded.size(), padded.capacity())).get(document) !=
            simdjson::SUCCESS ||
        document.get_value().get(root) != simdjson::SUCCESS || !VisitSimd(root, seen))
        throw std::runtime_error("simdjson's On Demand refused the document");
    benchmark::DoNotOptimize(seen);
    return nullptr;
}

std::shared_ptr<IEditingProjectComponent> ReadNlohmann(const std::string& bytes, bool build)
{
    // parse throws on a malformed document by itself, so no error check follows.
    const nlohmann::json document = nlohmann::json::parse(bytes);
    benchmark::DoNotOptimize(document.size());
    return build ? ReadComponent<NlohmannRead>(document) : nullptr;
}

std::shared_ptr<IEditingProjectComponent> ReadBoost(const std::string& bytes, bool build)
{
    // This form of parse reports a malformed document by throwing, so there is no result to test.
    const boost::json::value document = boost::json::parse(bytes);
    benchmark::DoNotOptimize(document.is_object());
    return build ? ReadComponent<BoostRead>(document) : nullptr;
}

std::shared_ptr<IEditingProjectComponent> ReadQt(const std::string& bytes, bool build)
{
    QJsonParseError error{};
    // fromRawData wraps the bytes without copying them, so they must outlive the parse; the
    // caller's string does. The length is passed as an int, which limits the size of a document.
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromRawData(bytes.data(), static_cast<int>(bytes.size())), &error);
    if (error.error != QJsonParseError::NoError)
        throw std::runtime_error("Qt refused the document");
    return build ? ReadComponent<QtRead>(QJsonValue(document.object())) : nullptr;
}

// Kept apart from the table so that the timing functions can use it as the baseline for the
// others.
const Candidate kRapid{"rapidjson", WriteRapid, ReadRapid};
// RapidJSON must stay first: Write and Read recognise it by the address of entry 0 and give it no
// baseline. The entry is a copy, so comparing with the address of kRapid would not match.
const Candidate kCandidates[] = {
    kRapid,
    {"rapidjson-events", nullptr, ReadRapidEvents},
    {"simdjson", nullptr, ReadSimd},
    {"simdjson-ondemand", nullptr, ReadSimdOnDemand},
    {"nlohmann", WriteNlohmann, ReadNlohmann},
    {"boost", WriteBoost, ReadBoost},
    {"qt", WriteQt, ReadQt},
};

const std::string& Document(const WorkloadShape& shape)
{
    // Written at the first request for a shape and kept, with the shape's address as the key. The
    // elements of a std::map do not move, so a returned reference stays valid when other shapes
    // are added.
    static std::map<const WorkloadShape*, std::string> written;
    auto& bytes = written[&shape];
    if (bytes.empty())
        bytes = WriteRapid(Component(shape));
    return bytes;
}

double TimeWrite(const Candidate& candidate, const IEditingProjectComponent& source)
{
    // Declared outside the timed lambda, so freeing the finished document is not measured;
    // whatever the library frees inside write, such as its tree, is.
    std::string bytes;
    const double seconds = Seconds([&] { bytes = candidate.write(source); });
    benchmark::DoNotOptimize(bytes.data());
    return seconds;
}

double TimeRead(const Candidate& candidate, const std::string& bytes, bool build)
{
    // As in TimeWrite, the result outlives the timed lambda, so destroying the component is left
    // out of the time, while destroying a parse tree local to the reader is in it.
    std::shared_ptr<IEditingProjectComponent> read;
    const double seconds = Seconds([&] { read = candidate.read(bytes, build); });
    benchmark::DoNotOptimize(read.get());
    return seconds;
}

void Write(benchmark::State& state, const Candidate* candidate, const WorkloadShape* shape)
{
    // The check below is made once, before the timing. It compares components and not bytes, since
    // libraries may order the members of an object differently.
    const IEditingProjectComponent& source = Component(*shape);
    // What this library writes must read back, through RapidJSON, to the source.
    if (*ReadRapid(candidate->write(source), true) != source)
        state.SkipWithError("the document written does not read back to the source");
    // RapidJSON gets no baseline, as it would be measured against itself.
    std::vector<NamedBaseline> baselines;
    if (candidate != &kCandidates[0])
        baselines.emplace_back("rapidjson", [&] { return TimeWrite(kRapid, source); });
    RunPaired(
        state, [&] { return TimeWrite(*candidate, source); }, baselines);
    // This is the size of the shared document from WriteRapid, the same figure for all candidates
    // of a shape, and not the size of what this candidate wrote.
    state.counters["bytes"] = static_cast<double>(Document(*shape).size());
}

void Read(benchmark::State& state, const Candidate* candidate, const WorkloadShape* shape, bool build)
{
    const std::string& bytes = Document(*shape);
    // Built and checked once even for "Parse/", where the timed reads build nothing. Candidates
    // that return null are not compared. This untimed read also makes the first use of a parser
    // kept in a static, so its first allocations stay out of the timing.
    const auto read = candidate->read(bytes, true);
    if (read && *read != Component(*shape))
        state.SkipWithError("the document read does not equal the source");
    std::vector<NamedBaseline> baselines;
    // The baseline gets the same build flag, so a bare parse is compared with a bare parse and a
    // full read with a full read.
    if (candidate != &kCandidates[0])
        baselines.emplace_back("rapidjson", [&] { return TimeRead(kRapid, bytes, build); });
    RunPaired(
        state, [&] { return TimeRead(*candidate, bytes, build); }, baselines);
    state.counters["bytes"] = static_cast<double>(bytes.size());
}

// The initialiser runs during static initialisation and registers the benchmarks as a side effect.
// It must stay below kCandidates, which has to be initialised by then. The registered pointers
// refer to objects of static lifetime, so they are still valid when the benchmarks run.
const int kRegistered = [] {
    for (const WorkloadShape* shape : {&kSmall, &kMedium, &kLarge, &kExtraLarge}) {
        for (const Candidate& candidate : kCandidates) {
            const std::string suffix = std::string(candidate.name) + "/" + shape->name;
            // UseManualTime makes the library report the times the benchmark sets itself and not
            // the time around its loop, which would include the baseline's runs.
            if (candidate.write)
                benchmark::RegisterBenchmark(("Write/" + suffix).c_str(), Write, &candidate, shape)->UseManualTime();
            // These two build no component, so a "Read/" entry would repeat their "Parse/" figures
            // under a misleading name.
            if (candidate.read != ReadRapidEvents && candidate.read != ReadSimdOnDemand)
                benchmark::RegisterBenchmark(("Read/" + suffix).c_str(), Read, &candidate, shape, true)
                    ->UseManualTime();
            // Registered for all candidates, with build false: the same function Read, timing the
            // parse without the building.
            benchmark::RegisterBenchmark(("Parse/" + suffix).c_str(), Read, &candidate, shape, false)->UseManualTime();
        }
    }
    return 0;
}();

} // namespace
} // namespace kestrel_bench
