// Writes what the record table gives of the stored form into the files that describe it, or checks
// that they hold it: the JSON Schema (schema/kestrel-stored-form.schema.json) and the record
// sections of the guide (docs/stored-form.md), each with its member table and, as its example,
// the record's golden document.
//
// Usage: kestrel-stored-form-description --write SOURCE-DIR
//        kestrel-stored-form-description --check schema|guide|examples SOURCE-DIR
//
// --write rewrites the schema and the guide's record sections. --check fails, naming the first
// difference, when the schema or the guide's member tables are not what the table gives, or when
// an example of the guide is not its golden document (tests/Storage/golden/).

#include <KestrelCore/KestrelCore.h>
#include <KestrelCore/Library/Internal/RecordTable.h>
#include <KestrelCore/Storage/Internal/StoredRecords.h>

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

using kestrel::detail::ForEachMember;
using kestrel::detail::RecordTable;

// A type counts as a record when RecordTable<T> has a kName. For another type the expression is
// ill-formed, the specialization drops out and the primary template answers false.
template <typename T, typename = void>
struct IsRecord : std::false_type {
};
template <typename T>
struct IsRecord<T, std::void_t<decltype(RecordTable<T>::kName)>> : std::true_type {
};

// Element exists only in the true case, so a caller must test value in an if constexpr before
// naming it. The same holds for the members of IsMap and IsShared.
template <typename T>
struct IsVector : std::false_type {
};
template <typename T>
struct IsVector<std::vector<T>> : std::true_type {
    using Element = T;
};

// Matches maps with the default comparator and allocator; a map with another comparator counts as
// no map here.
template <typename T>
struct IsMap : std::false_type {
};
template <typename K, typename V>
struct IsMap<std::map<K, V>> : std::true_type {
    using Key = K;
    using Value = V;
};

// Object is the pointed-at type, whose RecordTable gives the name used in the schema and the
// guide.
template <typename T>
struct IsShared : std::false_type {
};
template <typename T>
struct IsShared<std::shared_ptr<T>> : std::true_type {
    using Object = T;
};

using TextPair = std::pair<std::wstring, std::wstring>;

// A file that cannot be opened gives an empty text, not an error, so a missing file shows up later
// as a difference or as a guide without sections. Binary mode keeps line ends as they are, since
// the checks compare byte for byte.
std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces the whole content of the file, and is false when the file cannot be opened. Binary mode
// writes plain line feeds on each platform, to match what FileText reads back.
bool WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

// The names of the records, in the order of their declarations.
std::vector<std::string> RecordNames()
{
    std::vector<std::string> names;
// The list macro applies the macro it is given to each record name. ForEachRecord expands the same
// list, which is what keeps the two orders equal.
#define KESTREL_NAME_OF(R) names.push_back(RecordTable<kestrel::R>::kName);
    KESTREL_STORED_RECORDS(KESTREL_NAME_OF)
#undef KESTREL_NAME_OF
    return names;
}

// Calls f(record) with a default-constructed record of every kind, in the order of RecordNames().
template <typename F>
void ForEachRecord(F&& f)
{
// The record passed is a temporary that serves to carry its type: the callers here take decltype
// of it. f must therefore accept any record type, as a generic lambda does.
#define KESTREL_CALL_WITH(R) f(kestrel::R());
    KESTREL_STORED_RECORDS(KESTREL_CALL_WITH)
#undef KESTREL_CALL_WITH
}

// ---------------------------------------------------------------------------------------------
// The schema

using Value = rapidjson::Value;
using Allocator = rapidjson::Document::AllocatorType;

// What the schema says of every document, apart from the records.
const char* const kEnvelope = R"json({
  "$schema": "http://json-schema.org/draft-07/schema#",
  "$id": "https://kestrelcore.invalid/schema/kestrel-stored-form.schema.json",
  "title": "KestrelCore stored form, version 1",
  "description": "A document that WriteJson writes and ReadJson reads (docs/stored-form.md). JSON Schema sees the values a JSON parser gives, not the text that holds them, so a document this schema accepts may still be refused by the reader. Only the reader checks: a number's text (an integer, the version included, is written without a fraction or exponent: 1, not 1.0 or 1e0, which JSON Schema's integer type and const take for 1; a number that is not zero but rounds to zero as a double, such as 1e-400, is refused, where a parser gives 0); a key given twice (in the envelope, a record or a map, where a parser keeps one of the two); what a reference names (an object of the reference's kind, written in full at that place, not null and not a reference, that comes before the reference in the document; the members a pointer passes are the document's own, not those of an object a reference stands for; this schema checks only that the pointer leads into the record to a member that holds that kind); and that the document is JSON (RFC 8259) in UTF-8 without a byte-order mark: no NaN or Infinity literals.",
  "type": "object",
  "properties": {
    "format": {
      "const": "KestrelCore"
    },
    "version": {
      "description": "The format version: 1, which the reader takes only as the integer 1 without a fraction or exponent.",
      "const": 1
    },
    "type": {
      "enum": []
    },
    "record": {
      "type": "object"
    }
  },
  "required": [
    "format",
    "version",
    "type",
    "record"
  ],
  "additionalProperties": false,
  "allOf": [],
  "definitions": {}
})json";

// The definitions of the values that members hold, before the references, the shared objects and
// the records.
const char* const kValueDefinitions = R"json({
  "text": {
    "type": "string",
    "description": "A text: UTF-8, a lone surrogate unit as a \\u escape."
  },
  "int": {
    "description": "An int: an integer from -2147483648 to 2147483647. JSON Schema's integer type also takes 1.0 and 1e3, which the reader refuses: it takes an integer only without a fraction or exponent.",
    "type": "integer",
    "minimum": -2147483648,
    "maximum": 2147483647
  },
  "int64": {
    "description": "A 64-bit integer (long long): from -9223372036854775808 to 9223372036854775807. JSON Schema's integer type also takes 1.0 and 1e3, which the reader refuses: it takes an integer only without a fraction or exponent.",
    "type": "integer",
    "minimum": -9223372036854775808,
    "maximum": 9223372036854775807
  },
  "double": {
    "description": "A double: a finite one as a number within the range of a double (the reader also refuses one that is not zero but rounds to zero as a double, such as 1e-400, which a JSON parser gives as 0); NaN and the infinities as strings: \"NaN\" (the default quiet NaN), \"Infinity\", \"-Infinity\", and \"NaN:0x\" followed by the 16 lowercase hex digits of the bits of a NaN (all eleven exponent bits set and a fraction that is not zero).",
    "anyOf": [
      {
        "type": "number",
        "minimum": -1.7976931348623157e+308,
        "maximum": 1.7976931348623157e+308
      },
      {
        "enum": [
          "NaN",
          "Infinity",
          "-Infinity"
        ]
      },
      {
        "type": "string",
        "pattern": "^NaN:0x[7f]ff[0-9a-f]{13}$",
        "not": {
          "enum": [
            "NaN:0x7ff0000000000000",
            "NaN:0xfff0000000000000"
          ]
        }
      }
    ]
  },
  "textList": {
    "type": "array",
    "items": {
      "$ref": "#/definitions/text"
    }
  },
  "textMap": {
    "type": "object",
    "additionalProperties": {
      "$ref": "#/definitions/text"
    }
  },
  "pair": {
    "type": "object",
    "properties": {
      "first": {
        "$ref": "#/definitions/text"
      },
      "second": {
        "$ref": "#/definitions/text"
      }
    },
    "additionalProperties": false
  },
  "intKey": {
    "type": "string",
    "pattern": "^(0|[1-9][0-9]{0,8}|1[0-9]{9}|20[0-9]{8}|21[0-3][0-9]{7}|214[0-6][0-9]{6}|2147[0-3][0-9]{5}|21474[0-7][0-9]{4}|214748[0-2][0-9]{3}|2147483[0-5][0-9]{2}|21474836[0-3][0-9]|214748364[0-7]|-([1-9][0-9]{0,8}|1[0-9]{9}|20[0-9]{8}|21[0-3][0-9]{7}|214[0-6][0-9]{6}|2147[0-3][0-9]{5}|21474[0-7][0-9]{4}|214748[0-2][0-9]{3}|2147483[0-5][0-9]{2}|21474836[0-3][0-9]|214748364[0-8]))$",
    "description": "An int map key as decimal text: no sign on positive keys, no leading zeros, from -2147483648 to 2147483647."
  }
})json";

// A map of definitions, as several records hold one.
const char* const kDefinitionMap = R"json({
  "type": "object",
  "additionalProperties": {"$ref": "#/definitions/shared-IParameterDefinition"}
})json";

// The reference to a shared object of one kind: its pointer leads into the record, to one of
// the members that hold that kind (the pattern and the places filled in).
const char* const kReference = R"json({
  "type": "object",
  "properties": {"$ref": {"type": "string", "pattern": "", "description": ""}},
  "required": ["$ref"],
  "additionalProperties": false
})json";

// A JSON Pointer's segment: any text, `~` and `/` escaped as `~0` and `~1`.
const char* const kSegment = "([^/~]|~[01])*";

// Parses one of the constant fragments and copies it deeply into the caller's allocator, because
// the local document frees its memory on return. A fragment that does not parse is an error in
// this program and not in its input, so it ends the run with code 2.
Value Parsed(const char* json, Allocator& allocator)
{
    rapidjson::Document parsed;
    parsed.Parse(json);
    if (parsed.HasParseError()) {
        std::fprintf(stderr, "a fragment of the schema is not JSON at offset %zu\n", parsed.GetErrorOffset());
        std::exit(2);
    }
    return Value(parsed, allocator);
}

// Copies the characters into the allocator, so a temporary string may be passed.
Value Text(const std::string& text, Allocator& allocator)
{
    return Value(text.c_str(), static_cast<rapidjson::SizeType>(text.size()), allocator);
}

// Turns member types into schema values and, on the same walk, remembers which members hold shared
// objects. Places is complete for a kind only after Record has run for each record, since a record
// declared late may hold an object of a kind declared early.
class SchemaBuilder {
public:
    // The allocator must be that of the document the values end up in, and must outlive the
    // builder, which keeps a reference to it.
    explicit SchemaBuilder(Allocator& allocator) : m_Allocator(allocator) {}

    // Ref("int") gives {"$ref": "#/definitions/int"}. Nothing checks that the definition exists,
    // so a new name used here also has to be added to the definitions in Schema.
    Value Ref(const std::string& definition)
    {
        Value ref(rapidjson::kObjectType);
        ref.AddMember("$ref", Text("#/definitions/" + definition, m_Allocator), m_Allocator);
        return ref;
    }

    // The schema of a member of type T.
    template <typename T>
    Value Of()
    {
        // The first branch that fits wins. The named lists and maps (textList, textMap,
        // definitionMap) therefore stand before the general vector and map branches, which would
        // also accept them and write their schemas out in place.
        if constexpr (std::is_same_v<T, std::wstring>) {
            return Ref("text");
        } else if constexpr (std::is_same_v<T, bool>) {
            Value boolean(rapidjson::kObjectType);
            boolean.AddMember("type", "boolean", m_Allocator);
            return boolean;
        } else if constexpr (std::is_same_v<T, int>) {
            return Ref("int");
        } else if constexpr (std::is_same_v<T, long long>) {
            return Ref("int64");
        } else if constexpr (std::is_same_v<T, double>) {
            return Ref("double");
        } else if constexpr (std::is_same_v<T, TextPair>) {
            return Ref("pair");
        } else if constexpr (std::is_same_v<T, std::vector<std::wstring>>) {
            return Ref("textList");
        } else if constexpr (std::is_same_v<T, std::map<std::wstring, std::wstring>>) {
            return Ref("textMap");
        } else if constexpr (std::is_same_v<T, kestrel::ParameterDefinitionMap>) {
            return Ref("definitionMap");
        } else if constexpr (IsVector<T>::value) {
            Value array(rapidjson::kObjectType);
            array.AddMember("type", "array", m_Allocator);
            // The element type goes through the same choice again: a list of text lists becomes an
            // array whose items refer to textList.
            array.AddMember("items", Of<typename IsVector<T>::Element>(), m_Allocator);
            return array;
        } else if constexpr (IsMap<T>::value) {
            using Key = typename IsMap<T>::Key;
            // Stops the build for another key type, since the code below describes text and int
            // keys and no others.
            static_assert(std::is_same_v<Key, std::wstring> || std::is_same_v<Key, int>, "a map key the format holds");
            Value object(rapidjson::kObjectType);
            object.AddMember("type", "object", m_Allocator);
            // JSON object keys are strings, so int keys are held to decimal text by the intKey
            // pattern; text keys need no such limit.
            if constexpr (std::is_same_v<Key, int>)
                object.AddMember("propertyNames", Ref("intKey"), m_Allocator);
            object.AddMember("additionalProperties", Of<typename IsMap<T>::Value>(), m_Allocator);
            return object;
        } else if constexpr (IsShared<T>::value) {
            // Names a definition that allows null, a reference or the full object. Schema writes
            // it for the kinds that NotePlace has seen.
            return Ref(std::string("shared-") + RecordTable<typename IsShared<T>::Object>::kName);
        } else {
            // A type that no branch knows fails to compile here instead of getting a wrong schema.
            static_assert(IsRecord<T>::value, "a member type the format holds");
            return Ref(RecordTable<T>::kName);
        }
    }

    // Builds the object schema of T from its members in table order, base members included, and
    // notes the shared objects they hold. It must run once for each record before the references
    // are written.
    template <typename T>
    Value Record()
    {
        Value properties(rapidjson::kObjectType);
        ForEachMember<T>([&](const auto& member) {
            using Member = typename std::decay_t<decltype(member)>::Member;
            // StringRef keeps the pointer without copying, so the names in the record table must
            // outlive the document.
            properties.AddMember(Value(rapidjson::StringRef(member.name)), Of<Member>(), m_Allocator);
            NotePlace<Member>(member.name);
        });
        Value record(rapidjson::kObjectType);
        record.AddMember("type", "object", m_Allocator);
        record.AddMember("properties", properties, m_Allocator);
        // An unknown member is refused, while a missing one is accepted because the schema has no
        // "required" list.
        record.AddMember("additionalProperties", false, m_Allocator);
        return record;
    }

    // The members that hold shared records of the kind `name` (directly, or as the entries of a
    // map: `entries`), in the order they were first met; none when no member holds that kind.
    struct SharedPlace {
        std::string member;
        // When true, a pointer to the object has one more segment after the member's name, the key
        // of the entry.
        bool entries;
    };
    // Looking up a kind that was never noted adds an empty list for it, which is why the method is
    // not const. The reference stays valid while further kinds are added, since map nodes do not
    // move.
    const std::vector<SharedPlace>& Places(const std::string& name) { return m_Places[name]; }

private:
    // Looks at two shapes, a shared pointer and a map of shared pointers. A member that holds
    // shared objects in another way, such as in a list, needs a branch of its own here, or the
    // references' pattern will not admit its place.
    template <typename M>
    void NotePlace(const char* name)
    {
        if constexpr (IsShared<M>::value) {
            Note(RecordTable<typename IsShared<M>::Object>::kName, {name, false});
        } else if constexpr (IsMap<M>::value) {
            using Entry = typename IsMap<M>::Value;
            if constexpr (IsShared<Entry>::value)
                Note(RecordTable<typename IsShared<Entry>::Object>::kName, {name, true});
        }
    }
    // Several records can hold the same kind under the same member name, and a second entry would
    // repeat an alternative in the pattern. The same name held once directly and once as a map
    // counts as two places.
    void Note(const std::string& kind, const SharedPlace& place)
    {
        std::vector<SharedPlace>& places = m_Places[kind];
        for (const SharedPlace& known : places)
            if (known.member == place.member && known.entries == place.entries)
                return;
        places.push_back(place);
    }

    Allocator& m_Allocator;
    // Keyed by the kind's name. The vectors keep the order in which places were met, so the
    // generated pattern is the same on each run.
    std::map<std::string, std::vector<SharedPlace>> m_Places;
};

// The definition of a reference to a shared record of the kind `name`, held at `places`.
Value Reference(const std::string& name, const std::vector<SchemaBuilder::SharedPlace>& places, Allocator& allocator)
{
    // With a direct member A and a map member B, alternatives becomes "A|B/" followed by the
    // segment pattern, and said becomes "a member A, or an entry of a member B".
    std::string alternatives;
    std::string said;
    for (const auto& place : places) {
        if (!alternatives.empty()) {
            alternatives += "|";
            said += ", or ";
        }
        // The name goes into the pattern unescaped, so it must hold no character that is special
        // in a regular expression.
        alternatives += place.member + (place.entries ? std::string("/") + kSegment : "");
        said += (place.entries ? "an entry of a member " : "a member ") + place.member;
    }
    Value reference = Parsed(kReference, allocator);
    // The fragment already has empty "pattern" and "description" members to assign to. Adding
    // members instead could move the storage this reference points into.
    Value& pointer = reference["properties"]["$ref"];
    // The middle part takes any number of segments. For a member ParameterDefinition the pattern
    // accepts /record/Parameters/p~11/ParameterDefinition: the middle takes /Parameters/p~11 and
    // the alternative takes the rest.
    pointer["pattern"] = Text(std::string("^/record(/") + kSegment + ")*/(" + alternatives + ")$", allocator);
    pointer["description"] = Text("The JSON Pointer (RFC 6901, ~ written ~0 and / written ~1) of the first "
                                  "occurrence of the shared " +
                                      name + " in the document: " + said + ", in the record.",
                                  allocator);
    return reference;
}

// The schema's layout: RapidJSON's pretty writer with two spaces, a double's exponent written
// with its sign ("1.7976931348623157e+308").
struct SchemaOut {
    // Borrowed, so the writer must outlive the handler. Apart from doubles, the calls are passed
    // straight on to it.
    rapidjson::PrettyWriter<rapidjson::StringBuffer>& out;

    bool Null() { return out.Null(); }
    bool Bool(bool b) { return out.Bool(b); }
    bool Int(int i) { return out.Int(i); }
    bool Uint(unsigned u) { return out.Uint(u); }
    bool Int64(std::int64_t i) { return out.Int64(i); }
    bool Uint64(std::uint64_t u) { return out.Uint64(u); }
    // Writes the number into a buffer of its own first, since the sign has to go into the finished
    // text. 1.7976931348623157e308 becomes 1.7976931348623157e+308; a text with "e-" or without an
    // exponent stays as it is.
    bool Double(double d)
    {
        rapidjson::StringBuffer number;
        rapidjson::Writer<rapidjson::StringBuffer> writer(number);
        writer.Double(d);
        std::string text(number.GetString(), number.GetSize());
        const std::size_t e = text.find('e');
        if (e != std::string::npos && text[e + 1] != '-')
            text.insert(e + 1, "+");
        // RawValue puts the text out as it stands, while the pretty writer still takes care of the
        // commas and the indent around it.
        return out.RawValue(text.c_str(), text.size(), rapidjson::kNumberType);
    }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool copy)
    {
        return out.RawNumber(text, length, copy);
    }
    bool String(const char* text, rapidjson::SizeType length, bool copy) { return out.String(text, length, copy); }
    bool StartObject() { return out.StartObject(); }
    bool Key(const char* text, rapidjson::SizeType length, bool copy) { return out.Key(text, length, copy); }
    bool EndObject(rapidjson::SizeType count) { return out.EndObject(count); }
    bool StartArray() { return out.StartArray(); }
    bool EndArray(rapidjson::SizeType count) { return out.EndArray(count); }
};

// Fills the envelope in a fixed order: value definitions, references, definitionMap, shared
// objects, records. The check compares text, so a change in this order changes the file even where
// the meaning stays the same.
std::string Schema()
{
    rapidjson::Document schema;
    Allocator& allocator = schema.GetAllocator();
    schema.Parse(kEnvelope);
    const std::string title = "KestrelCore stored form, version " + std::to_string(kestrel::kJsonFormatVersion);
    // The title and the version's const follow kJsonFormatVersion. The descriptions in the
    // fragments are plain literals and do not.
    schema["title"].SetString(title.c_str(), static_cast<rapidjson::SizeType>(title.size()), allocator);
    schema["properties"]["version"]["const"].SetInt(kestrel::kJsonFormatVersion);

    SchemaBuilder builder(allocator);
    // Kept aside until the end, because the references that go before the records in the file need
    // the places found while building them.
    std::vector<std::pair<std::string, Value>> records;
    ForEachRecord([&](const auto& record) {
        using T = std::decay_t<decltype(record)>;
        records.emplace_back(RecordTable<T>::kName, builder.Record<T>());
    });

    // These references stay valid because nothing below adds a member to the objects that hold
    // them, only to the three values themselves.
    Value& names = schema["properties"]["type"]["enum"];
    Value& cases = schema["allOf"];
    Value& definitions = schema["definitions"];
    Value values = Parsed(kValueDefinitions, allocator);
    // AddMember moves name and value out of values. Both sides use the same allocator, so no copy
    // is needed.
    for (auto& definition : values.GetObject())
        definitions.AddMember(definition.name, definition.value, allocator);
    // A kind that no member shares gets neither a reference nor a shared definition.
    for (const auto& record : records) {
        const auto& places = builder.Places(record.first);
        if (!places.empty())
            definitions.AddMember(Text("reference-" + record.first, allocator),
                                  Reference(record.first, places, allocator), allocator);
    }
    // Its entries refer to shared-IParameterDefinition, which the next loop writes because records
    // hold that kind.
    definitions.AddMember("definitionMap", Parsed(kDefinitionMap, allocator), allocator);
    for (const auto& record : records) {
        if (builder.Places(record.first).empty())
            continue;
        // Three ways to write a shared object: null, a reference, or in full. A reference cannot
        // pass as the full object, since a record takes no member "$ref", and an object without
        // "$ref" cannot pass as a reference.
        Value shared = Parsed(R"({"anyOf": [{"type": "null"}]})", allocator);
        shared["anyOf"].PushBack(builder.Ref("reference-" + record.first), allocator);
        shared["anyOf"].PushBack(builder.Ref(record.first), allocator);
        definitions.AddMember(Text("shared-" + record.first, allocator), shared, allocator);
    }
    // Not const, because record.second is moved into the schema below and is null afterwards; this
    // has to be the last loop that uses it.
    for (auto& record : records) {
        names.PushBack(Text(record.first, allocator), allocator);
        // Ties the record to the type named beside it: with "type" set to "IPerformanceCurve",
        // "record" must fit that definition. For other types the condition fails and this case
        // asks nothing.
        Value condition = Parsed(R"({"if": {"properties": {"type": {"const": ""}}},
                                     "then": {"properties": {"record": {}}}})",
                                 allocator);
        condition["if"]["properties"]["type"]["const"].SetString(
            record.first.c_str(), static_cast<rapidjson::SizeType>(record.first.size()), allocator);
        condition["then"]["properties"]["record"] = builder.Ref(record.first);
        cases.PushBack(condition, allocator);
        definitions.AddMember(Text(record.first, allocator), record.second, allocator);
    }

    rapidjson::StringBuffer out;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(out);
    writer.SetIndent(' ', 2);
    SchemaOut handler{writer};
    schema.Accept(handler);
    // The writer ends without a line feed, and the file has one.
    return std::string(out.GetString(), out.GetSize()) + "\n";
}

// ---------------------------------------------------------------------------------------------
// The guide's record sections

// The JSON a member of type T is, as the guide's tables say it: `Plural` for the elements of a
// list or map.
template <typename T>
std::string JsonKind(bool plural = false)
{
    // Nested containers are read from the outside in: a map from int to text lists gives "object
    // keyed by int text, of arrays of strings". Scalars other than text read the same in both
    // numbers.
    if constexpr (std::is_same_v<T, std::wstring>) {
        return plural ? "strings" : "string";
    } else if constexpr (std::is_same_v<T, bool>) {
        return "boolean";
    } else if constexpr (std::is_same_v<T, int>) {
        return "integer (int)";
    } else if constexpr (std::is_same_v<T, long long>) {
        return "integer (64-bit)";
    } else if constexpr (std::is_same_v<T, double>) {
        return "number or NaN/Infinity string";
    } else if constexpr (std::is_same_v<T, TextPair>) {
        return R"({"first", "second"} strings)";
    } else if constexpr (IsVector<T>::value) {
        return std::string(plural ? "arrays of " : "array of ") + JsonKind<typename IsVector<T>::Element>(true);
    } else if constexpr (IsMap<T>::value) {
        const std::string keyed = std::is_same_v<typename IsMap<T>::Key, int> ? "keyed by int text, of " : "of ";
        return "object " + keyed + JsonKind<typename IsMap<T>::Value>(true);
    } else if constexpr (IsShared<T>::value) {
        // Says that the member may also be null or a reference, and is the same inside a map, so
        // plural plays no part.
        return std::string(RecordTable<typename IsShared<T>::Object>::kName) + ", reference or null";
    } else {
        return std::string(RecordTable<T>::kName) + (plural ? "" : " object");
    }
}

// No line breaks or indent, so that the value fits into one table cell.
std::string Compact(const Value& value)
{
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> writer(out);
    value.Accept(writer);
    return std::string(out.GetString(), out.GetSize());
}

// The default of a member of type T as the guide gives it, from the member in a default record's
// document.
template <typename T>
std::string DefaultText(const Value& stored)
{
    // The defaults of a nested record are not spelled out, since that record has a section with a
    // table of its own.
    if constexpr (IsRecord<T>::value) {
        return std::string("a default `") + RecordTable<T>::kName + "` (its members' defaults)";
    } else if constexpr (std::is_same_v<T, TextPair>) {
        // Put together by hand to get spaces after colons and commas, which Compact leaves out:
        // two empty texts give {"first": "", "second": ""}.
        return "`{\"first\": " + Compact(stored["first"]) + ", \"second\": " + Compact(stored["second"]) + "}`";
    } else {
        return "`" + Compact(stored) + "`";
    }
}

// "`A`", "`A` and `B`", "`A`, `B` and `C`".
std::string Listed(const std::vector<std::string>& names, const char* suffix = "")
{
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i != 0)
            text += i + 1 == names.size() ? " and " : ", ";
        // The suffix goes inside the backquotes, so with "()" the name GetA comes out as `GetA()`.
        text += "`" + names[i] + suffix + "`";
    }
    return text;
}

// The file is named after the record, so renaming a record means renaming its golden document too.
std::string GoldenPath(const std::string& source, const std::string& name)
{
    return source + "/tests/Storage/golden/" + name + ".json";
}

// The section of the guide for T: its heading, what it inherits and what its facts are, its
// member table and its golden document.
template <typename T>
std::string Section(const std::string& source)
{
    // The defaults are read back from the document of a default record, so the table shows them in
    // their stored form.
    std::string document;
    if (!kestrel::WriteJson(T(), document)) {
        std::fprintf(stderr, "a default %s cannot be written\n", RecordTable<T>::kName);
        std::exit(2);
    }
    rapidjson::Document stored;
    stored.Parse(document.c_str());
    // Points into stored, which has to live until the table is built.
    const Value& record = stored["record"];

    std::string text = std::string("### ") + RecordTable<T>::kName + "\n\n";
    using Base = typename RecordTable<T>::Base;
    // Base is void for a record that inherits from no other record.
    if constexpr (!std::is_void_v<Base>) {
        // kMembers holds the record's own members without those of its base, so an empty tuple
        // means that it adds none.
        const bool own = std::tuple_size<std::decay_t<decltype(RecordTable<T>::kMembers)>>::value != 0;
        text += std::string("The members of `") + RecordTable<Base>::kName + "`" +
                (own ? " first, then its own.\n\n" : ", nothing more.\n\n");
    }
    // accessed and accessors grow together: the name at one index is what the accessor at the same
    // index returns, and the sentence below relies on both being listed in that order.
    std::vector<std::string> skipped, accessed, accessors;
    // Walks the record's own members only. What is special about inherited ones is said in the
    // section of the base.
    std::apply(
        [&](const auto&... member) {
            const auto note = [&](const auto& m) {
                if (m.facts & kestrel::detail::kSkippedByEquality)
                    skipped.push_back(m.name);
                if (m.facts & kestrel::detail::kBehindAccessor) {
                    accessed.push_back(m.name);
                    accessors.push_back(m.accessor);
                }
            };
            (note(member), ...);
            static_cast<void>(note); // a record without members of its own
        },
        RecordTable<T>::kMembers);
    // One marked member A gives "`==` skips `A`; it is stored like every other member."
    if (!skipped.empty())
        text += "`==` skips " + Listed(skipped) + "; " + (skipped.size() == 1 ? "it is" : "they are") +
                " stored like every other member.\n\n";
    // One member A read by GetA gives "`A` is what `GetA()` returns."; with two, both lists and
    // both verbs turn plural.
    if (!accessed.empty())
        text += Listed(accessed) + (accessed.size() == 1 ? " is" : " are") + " what " + Listed(accessors, "()") +
                " return" + (accessed.size() == 1 ? "s" : "") + ".\n\n";

    text += "| Member | JSON | Default |\n|---|---|---|\n";
    // Unlike the notes above, the table includes the base's members. The lookup by name needs the
    // default document to hold each of them, as RapidJSON asserts on a missing one.
    ForEachMember<T>([&](const auto& member) {
        using Member = typename std::decay_t<decltype(member)>::Member;
        text += std::string("| `") + member.name + "` | " + JsonKind<Member>() + " | " +
                DefaultText<Member>(record[member.name]) + " |\n";
    });

    // The example is copied from the golden file, not generated, so --write takes over whatever
    // that file holds. Its last line feed is dropped because the closing fence brings its own.
    std::string golden = FileText(GoldenPath(source, RecordTable<T>::kName));
    if (!golden.empty() && golden.back() == '\n')
        golden.pop_back();
    return text + "\n```json\n" + golden + "\n```\n";
}

// Where the record sections of the guide begin and end: from the first "### " after the heading
// "## The records" to the next "## " heading or the end.
struct Sections {
    // npos in begin means that the guide has no record sections, and callers must test for it
    // before using either position. end is one past the last character.
    std::size_t begin = std::string::npos;
    std::size_t end = std::string::npos;
};

Sections RecordSections(const std::string& guide)
{
    Sections at;
    const std::size_t heading = guide.find("\n## The records\n");
    if (heading == std::string::npos)
        return at;
    // The search starts at the line feed before the heading, and "## The records" itself does not
    // match because it has two signs and not three.
    at.begin = guide.find("\n### ", heading);
    if (at.begin == std::string::npos)
        return at;
    // Steps over the line feed so that the range starts at the "#". A line feed therefore stands
    // at begin - 1, which CheckExamples uses.
    ++at.begin;
    // A "### " heading does not match, since its third sign stands where the space is expected.
    // The line feed before the next "## " still belongs to the sections, hence the + 1.
    const std::size_t next = guide.find("\n## ", at.begin);
    at.end = next == std::string::npos ? guide.size() : next + 1;
    return at;
}

std::string GeneratedSections(const std::string& source)
{
    std::string text;
    ForEachRecord([&](const auto& record) {
        // Each section ends with a line feed, so one more makes the blank line between two
        // sections; none follows the last.
        if (!text.empty())
            text += "\n";
        text += Section<std::decay_t<decltype(record)>>(source);
    });
    return text;
}

// The line `at` is on, 1-based.
std::size_t LineOf(const std::string& text, std::size_t at)
{
    std::size_t line = 1;
    for (std::size_t i = 0; i < at && i < text.size(); ++i)
        line += text[i] == '\n';
    return line;
}

// Fails naming the first line where `actual` differs from `expected`.
int Compare(const std::string& what, const std::string& actual, const std::string& expected, std::size_t firstLine)
{
    if (actual == expected) {
        std::cout << what << " is what the record table gives\n";
        return 0;
    }
    // The first byte that differs, or the length of the shorter text when it is the start of the
    // other.
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    // Goes back to the start of the line that differs. What lies before it is equal in both texts,
    // so the position found in expected serves for actual as well.
    const std::size_t lineStart = expected.rfind('\n', at == 0 ? 0 : at - 1);
    const std::size_t from = lineStart == std::string::npos ? 0 : lineStart + 1;
    // A text that stops before this line is shown as "(the end)". On a last line without a line
    // feed the count becomes very large, and substr cuts it to what is there.
    const auto lineAt = [](const std::string& text, std::size_t start) {
        return start >= text.size() ? std::string("(the end)") : text.substr(start, text.find('\n', start) - start);
    };
    std::cerr << what << " differs from what the record table gives, first at line "
              << firstLine + LineOf(expected, from) - 1 << ":\n  has:      " << lineAt(actual, from)
              << "\n  expected: " << lineAt(expected, from)
              << "\nRegenerate it: kestrel-stored-form-description --write <source>\n";
    return 1;
}

// Every "```json" block of a record section is that record's golden document.
int CheckExamples(const std::string& guide, const std::string& source)
{
    const Sections at = RecordSections(guide);
    if (at.begin == std::string::npos) {
        std::cerr << "docs/stored-form.md has no record sections under \"## The records\"\n";
        return 1;
    }
    int failures = 0;
    std::size_t checked = 0;
    for (const std::string& name : RecordNames()) {
        // Starts one character early to include the line feed before the first heading. The line
        // feed after the name keeps IParameter from matching the heading of IParameterDefinition.
        const std::size_t heading = guide.find("\n### " + name + "\n", at.begin - 1);
        // A failed search hands npos on to the next, so the one test on close covers a missing
        // heading, opening fence and closing fence.
        const std::size_t open = heading == std::string::npos ? heading : guide.find("```json\n", heading);
        const std::size_t close = open == std::string::npos ? open : guide.find("\n```\n", open);
        // A block found past the end of the sections belongs to some other part of the guide.
        if (close == std::string::npos || close > at.end) {
            std::cerr << "docs/stored-form.md: the section of " << name << " has no example\n";
            ++failures;
            continue;
        }
        const std::size_t begin = open + std::strlen("```json\n");
        // close is at the line feed before the closing fence. The + 1 keeps it, so the example
        // ends with a line feed as the golden file is expected to.
        const std::string example = guide.substr(begin, close + 1 - begin);
        // A golden file that cannot be read counts as empty and so differs from an example with
        // text. The loop goes on after a failure, so one run names each example that is off.
        if (example != FileText(GoldenPath(source, name))) {
            std::cerr << "docs/stored-form.md, line " << LineOf(guide, begin) << ": the example of " << name
                      << " is not tests/Storage/golden/" << name << ".json\n";
            ++failures;
        }
        ++checked;
    }
    if (failures)
        return 1;
    std::cout << "the " << checked << " examples of docs/stored-form.md are the golden documents\n";
    return 0;
}

// Code 2 tells a wrong call from a failed check or write, which gives 1.
int Usage()
{
    std::cerr << "usage: kestrel-stored-form-description --write SOURCE-DIR\n"
                 "       kestrel-stored-form-description --check schema|guide|examples SOURCE-DIR\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    // The number of arguments has to fit exactly, so a missing or extra one leads to the usage
    // text.
    const bool write = args.size() == 2 && args[0] == "--write";
    const bool check = args.size() == 3 && args[0] == "--check";
    if (!write && !check)
        return Usage();
    // The source directory comes last in both forms.
    const std::string source = args.back();
    const std::string schemaPath = source + "/schema/kestrel-stored-form.schema.json";
    const std::string guidePath = source + "/docs/stored-form.md";
    const std::string guide = FileText(guidePath);
    // Looked up before the mode is chosen, so a guide without record sections fails --check schema
    // as well.
    const Sections at = RecordSections(guide);
    if (at.begin == std::string::npos) {
        std::cerr << guidePath << " has no record sections under \"## The records\"\n";
        return 1;
    }

    if (write) {
        // What stands before and after the sections is kept byte for byte. The text is complete
        // before a file is opened for writing, so a record that cannot be written ends the run
        // with both files untouched.
        const std::string written = guide.substr(0, at.begin) + GeneratedSections(source) + guide.substr(at.end);
        // The schema goes first: if it fails, the guide is left alone, and if the guide fails, the
        // schema has already been replaced.
        if (!WriteFile(schemaPath, Schema()) || !WriteFile(guidePath, written)) {
            std::cerr << "cannot write " << schemaPath << " or " << guidePath << "\n";
            return 1;
        }
        std::cout << "wrote " << schemaPath << " and the record sections of " << guidePath << "\n";
        return 0;
    }
    if (args[1] == "schema")
        return Compare(schemaPath, FileText(schemaPath), Schema(), 1);
    // Compares the record sections alone, so edits to the rest of the guide pass. The line passed
    // on makes the reported line count from the top of the guide.
    if (args[1] == "guide")
        return Compare(guidePath, guide.substr(at.begin, at.end - at.begin), GeneratedSections(source),
                       LineOf(guide, at.begin));
    if (args[1] == "examples")
        return CheckExamples(guide, source);
    // Reached when the word after --check is none of the three.
    return Usage();
}
