// Reading the stored form: the document parsed into a tree (JsonTree), the record read from it
// into a fresh one, each shared object's place recorded as it is read for the references that
// name it, and the record swapped into the target only once all of it was read.

#include <KestrelCore/Storage/Json.h>

#include <KestrelCore/Storage/Internal/JsonCommon.h>
#include <KestrelCore/Storage/Internal/JsonRead.h>
#include <KestrelCore/Storage/Internal/JsonRecords.h>
#include <KestrelCore/Storage/Internal/JsonText.h>
#include <KestrelCore/Storage/Internal/JsonTree.h>
#include <KestrelCore/Storage/Internal/ProbedTable.h>
#include <KestrelCore/Storage/Internal/StoredRecords.h>
#include <KestrelCore/Storage/Internal/Walk.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kestrel {
namespace detail {

namespace {

const char* TypeName(JsonNode::Type type)
{
    switch (type) {
    case JsonNode::Null:
        return "null";
    case JsonNode::False:
    case JsonNode::True:
        return "true or false";
    case JsonNode::Number:
        return "a number";
    case JsonNode::String:
    case JsonNode::Key:
        return "a string";
    case JsonNode::Object:
        return "an object";
    case JsonNode::Array:
        return "an array";
    }
    return "a value";
}

// The shared objects that references have named so far, by the UTF-8 text of the reference,
// the texts one after the other in one string: the same reference, met again, is found in one
// look-up rather than through the places of its segments.
class ReferenceTable {
public:
    const std::uint32_t* Find(std::string_view text, std::size_t hash) const
    {
        const Entry* entry = m_Entries.Find(hash, [&](const Entry& e) {
            return e.hash == hash && e.length == text.size() &&
                   std::memcmp(m_Texts.data() + e.text, text.data(), text.size()) == 0;
        });
        return entry ? &entry->slot : nullptr;
    }

    void Insert(std::string_view text, std::size_t hash, std::uint32_t slot)
    {
        m_Entries.Insert(Entry{hash, m_Texts.size(), static_cast<std::uint32_t>(text.size()), slot});
        m_Texts.append(text.data(), text.size());
    }

private:
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFF;
    struct Entry {
        std::size_t hash = 0;
        std::size_t text = 0; ///< Where in m_Texts.
        std::uint32_t length = kEmpty;
        std::uint32_t slot = 0;
        bool Free() const { return length == kEmpty; }
        std::uint64_t Hash() const { return hash; }
    };

    ProbedTable<Entry> m_Entries;
    std::string m_Texts;
};

// The names of a record's members in the order of its stored form, gathered once per record.
struct MemberNames {
    std::array<std::string_view, 64> names{};
    int count = 0;
    template <typename Member>
    void operator()(const char* name, Member&)
    {
        names[static_cast<std::size_t>(count++)] = name;
    }

    // The index of the member `key`, or -1. Documents written by the library hold the members in
    // this order, so the one after the member read last (`expected`) is tried first.
    int Find(std::string_view key, int expected) const
    {
        if (expected < count && names[static_cast<std::size_t>(expected)] == key)
            return expected;
        for (int i = 0; i < count; ++i)
            if (names[static_cast<std::size_t>(i)] == key)
                return i;
        return -1;
    }
};

// The names of the members of T, taken from `record` the first time (its members untouched).
template <typename T>
const MemberNames& NamesOf(T& record)
{
    static_assert(MemberCount<T>() <= std::tuple_size_v<decltype(MemberNames::names)> && MemberCount<T>() <= 64,
                  "more members than MemberNames, and the 64 bits that mark the members read, hold");
    static const MemberNames kNames = [&record] {
        MemberNames names;
        JsonRecord<T>::Members(names, record);
        return names;
    }();
    return kNames;
}

// Reads the member at `index` of a record (the members called back in order, the one at
// `index` read).
template <typename Reader>
class MemberReader {
public:
    MemberReader(Reader& reader, int index, std::uint32_t value) : m_Reader(reader), m_Index(index), m_Value(value) {}

    template <typename Member>
    void operator()(const char* name, Member& member)
    {
        if (m_At++ == m_Index)
            m_Ok = m_Reader.ReadMember(name, m_Value, member);
    }

    bool Ok() const { return m_Ok; }

private:
    Reader& m_Reader;
    int m_Index;
    std::uint32_t m_Value;
    int m_At = 0;
    bool m_Ok = false;
};

class RecordReader {
public:
    // Every pointer read is an object or null, nearly every object of a document is a pointer's,
    // and each object that is not a reference may be a shared object written in full. An object
    // of the records the library writes takes far more than kLeastBytes bytes, so a document made
    // of empty objects, which may be refused before any is read, reserves no more than a few times
    // its size.
    explicit RecordReader(const JsonTree& tree) : m_Tree(tree)
    {
        constexpr std::size_t kLeastBytes = 16;
        const std::size_t most = tree.document.size() / kLeastBytes;
        const std::size_t written = tree.objects > tree.references ? tree.objects - tree.references : 0;
        m_Places.reserve(std::min(tree.objects, most));
        m_Shared.reserve(std::min(written, most));
    }

    // A value read at a place of a record (ReadJsonValueAt): references are resolved in the value
    // itself where they start with `place` (as the reader compares texts), else by `outside`.
    // The value is read at a place with no name of its own.
    void ReadAt(std::string place, JsonObjectsOutside& outside)
    {
        m_ValuePlace = std::move(place);
        m_Outside = &outside;
        m_Here = &m_ValueRoot;
    }

    // The value at the root of the tree.
    template <typename V>
    bool Value(V& value)
    {
        return Read(0, value);
    }

    std::uint32_t FailedNode() const { return m_FailedNode; }
    const std::string& Problem() const { return m_Problem; }

    template <typename T>
    bool Envelope(T& record)
    {
        const JsonNode& root = Node(0);
        if (root.type != JsonNode::Object)
            return Fail(0, std::string("the document must be an object (the envelope), not ") + TypeName(root.type));
        std::uint32_t members[4] = {0, 0, 0, 0};
        static const char* const kNames[4] = {"format", "version", "type", "record"};
        for (std::uint32_t key = 1; key < root.end; key = Node(key + 1).end) {
            const std::string_view name = m_Tree.Text(key);
            const auto found = std::find(std::begin(kNames), std::end(kNames), name) - std::begin(kNames);
            if (found == 4)
                return Fail(key, "unknown member " + Quoted(key) + " of the envelope");
            if (members[found] != 0)
                return Fail(key, "duplicate key \"" + std::string(name) + "\"");
            members[found] = key + 1;
        }
        for (int i = 0; i < 4; ++i)
            if (members[i] == 0)
                return Fail(0, std::string("the envelope has no \"") + kNames[i] + "\" member");

        std::wstring text;
        if (!Read(members[0], text))
            return false;
        if (text != L"KestrelCore")
            return Fail(members[0], "another format: " + QuotedForMessage(text) + ", not \"" + kFormatName + "\"");
        long long version = 0;
        if (!Read(members[1], version))
            return false;
        if (version > kJsonFormatVersion)
            return Fail(members[1], "format version " + std::to_string(version) +
                                        " is newer than this library reads (" + std::to_string(kJsonFormatVersion) +
                                        ")");
        if (version < 1)
            return Fail(members[1], "format version " + std::to_string(version) + " does not exist");
        if (!Read(members[2], text))
            return false;
        if (text != std::wstring(JsonRecord<T>::kName, JsonRecord<T>::kName + std::strlen(JsonRecord<T>::kName)))
            return Fail(members[2], "the document holds a record of type " + QuotedForMessage(text) + ", not \"" +
                                        JsonRecord<T>::kName + "\"");
        return ReadMember("record", members[3], record);
    }

    template <typename Member>
    bool ReadMember(const char* name, std::uint32_t value, Member& member)
    {
        const Step here(*this, name);
        return Read(value, member);
    }

private:
    // A shared object read, in the order they are met.
    struct SharedObject {
        const void* kind;
        const char* name;
        std::shared_ptr<void> object;
        std::uint32_t place; ///< Where it is written in full.
        bool complete;       ///< Read to its end (a reference from inside it is refused).
    };

    // Where the reader is: a member name, a map key (its Key node) or a list index, each held by
    // the call that reads there, after the place it is in. Its place in m_Places is made when a
    // pointer is read there, or below it.
    struct Segment {
        const Segment* up;
        const char* name;
        std::uint32_t key;
        std::uint32_t index;
        mutable std::uint32_t place;
    };

    // The reader is at a segment while one of these lives.
    class Step : SegmentStep<Segment> {
    public:
        Step(RecordReader& reader, const char* name) : SegmentStep(reader.m_Here, {reader.m_Here, name, 0, 0, kNoPlace})
        {
        }
        Step(RecordReader& reader, std::uint32_t key, bool)
            : SegmentStep(reader.m_Here, {reader.m_Here, nullptr, key, 0, kNoPlace})
        {
        }
        Step(RecordReader& reader, std::size_t index)
            : SegmentStep(reader.m_Here, {reader.m_Here, nullptr, 0, static_cast<std::uint32_t>(index), kNoPlace})
        {
        }
    };

    const JsonNode& Node(std::uint32_t index) const { return m_Tree.nodes[index]; }

    bool Fail(std::uint32_t node, std::string problem)
    {
        m_FailedNode = node;
        m_Problem = std::move(problem);
        return false;
    }

    // `expected` says what belongs there, with `record` (when given) in parentheses after it.
    bool Expect(std::uint32_t index, JsonNode::Type type, const char* expected, const char* record = nullptr,
                const char* orElse = "")
    {
        return Node(index).type == type || WrongType(index, expected, record, orElse);
    }

    // Apart from Expect, so that the check is all that is inlined where a value is read.
    bool WrongType(std::uint32_t index, const char* expected, const char* record, const char* orElse)
    {
        std::string what = std::string("wrong type: expected ") + expected;
        if (record)
            what += std::string(" (") + record + ")" + orElse;
        return Fail(index, what + ", found " + TypeName(Node(index).type));
    }

    // The text of a key or string node in quotes, on one line and cut where long (QuotedForMessage).
    std::string Quoted(std::uint32_t key)
    {
        std::wstring text;
        NodeText(m_Tree, key, text);
        return QuotedForMessage(text);
    }

    bool Read(std::uint32_t index, std::wstring& text)
    {
        if (!Expect(index, JsonNode::String, "a string"))
            return false;
        NodeText(m_Tree, index, text);
        return true;
    }

    bool Read(std::uint32_t index, bool& value)
    {
        const JsonNode::Type type = Node(index).type;
        if (type != JsonNode::True && type != JsonNode::False)
            return Fail(index, std::string("wrong type: expected true or false, found ") + TypeName(type));
        value = type == JsonNode::True;
        return true;
    }

    template <typename Integer>
    bool ReadInteger(std::uint32_t index, Integer& value, const char* typeName)
    {
        if (!Expect(index, JsonNode::Number, "an integer"))
            return false;
        const std::string_view number = m_Tree.Text(index);
        const char* end = number.data() + number.size();
        if (number.find_first_of(".eE") != std::string_view::npos)
            return Fail(index, "a fraction or exponent where an integer belongs: " + CutForMessage(number));
        Integer parsed = 0;
        const auto result = std::from_chars(number.data(), end, parsed);
        if (result.ec != std::errc() || result.ptr != end)
            return Fail(index, "number out of range for " + std::string(typeName) + ": " + CutForMessage(number));
        value = parsed;
        return true;
    }

    bool Read(std::uint32_t index, int& value) { return ReadInteger(index, value, "an int"); }
    bool Read(std::uint32_t index, long long& value) { return ReadInteger(index, value, "a 64-bit integer"); }

    bool Read(std::uint32_t index, double& value)
    {
        const JsonNode& node = Node(index);
        if (node.type == JsonNode::Number) {
            if (ParseJsonDouble(m_Tree.Text(index), value))
                return true;
            return Fail(index, "number out of range for a double: " + CutForMessage(m_Tree.Text(index)));
        }
        if (node.type == JsonNode::String) {
            std::wstring text;
            NodeText(m_Tree, index, text);
            if (ParseJsonDoubleText(text, value))
                return true;
            return Fail(index, "not a double: " + QuotedForMessage(text) +
                                   " (a number, \"NaN\", \"NaN:0x\" and 16 hex digits of a NaN, \"Infinity\" or "
                                   "\"-Infinity\")");
        }
        return Fail(index, std::string("wrong type: expected a number, found ") + TypeName(node.type));
    }

    bool Read(std::uint32_t index, std::pair<std::wstring, std::wstring>& pair)
    {
        if (!Expect(index, JsonNode::Object, "an object with \"first\" and \"second\""))
            return false;
        bool seen[2] = {false, false};
        for (std::uint32_t key = index + 1; key < Node(index).end; key = Node(key + 1).end) {
            const std::string_view name = m_Tree.Text(key);
            const int which = name == "first" ? 0 : name == "second" ? 1 : -1;
            if (which < 0)
                return Fail(key, "unknown member " + Quoted(key) + " of a pair (\"first\" and \"second\")");
            if (seen[which])
                return Fail(key, "duplicate key \"" + std::string(name) + "\"");
            seen[which] = true;
            if (!ReadMember(which == 0 ? "first" : "second", key + 1, which == 0 ? pair.first : pair.second))
                return false;
        }
        return true;
    }

    template <typename T>
    bool Read(std::uint32_t index, std::vector<T>& list)
    {
        if (!Expect(index, JsonNode::Array, "an array"))
            return false;
        std::size_t count = 0;
        for (std::uint32_t element = index + 1; element < Node(index).end; element = Node(element).end)
            ++count;
        list.reserve(list.size() + count);
        std::size_t at = 0;
        for (std::uint32_t element = index + 1; element < Node(index).end; element = Node(element).end) {
            const Step here(*this, at++);
            T value{};
            if (!Read(element, value))
                return false;
            list.push_back(std::move(value));
        }
        return true;
    }

    template <typename T>
    bool Read(std::uint32_t index, std::map<std::wstring, T>& map)
    {
        if (!Expect(index, JsonNode::Object, "an object"))
            return false;
        for (std::uint32_t key = index + 1; key < Node(index).end; key = Node(key + 1).end) {
            std::wstring name;
            NodeText(m_Tree, key, name);
            if (!Entry(map, key, std::move(name)))
                return false;
        }
        return true;
    }

    template <typename T>
    bool Read(std::uint32_t index, std::map<int, T>& map)
    {
        if (!Expect(index, JsonNode::Object, "an object"))
            return false;
        for (std::uint32_t key = index + 1; key < Node(index).end; key = Node(key + 1).end) {
            const std::string_view text = m_Tree.Text(key);
            int number = 0;
            const auto result = std::from_chars(text.data(), text.data() + text.size(), number);
            if (result.ec != std::errc() || result.ptr != text.data() + text.size() || std::to_string(number) != text)
                return Fail(key, "the key " + Quoted(key) +
                                     " is not an int as decimal text (no sign on positive keys, no leading zeros, "
                                     "within the int range)");
            if (!Entry(map, key, number))
                return false;
        }
        return true;
    }

    template <typename Map, typename Key>
    bool Entry(Map& map, std::uint32_t key, Key name)
    {
        // Written documents hold their keys in ascending order (code point order): each goes at the end.
        const bool last = map.empty() || map.key_comp()(map.rbegin()->first, name);
        if (!last && map.find(name) != map.end())
            return Fail(key, "duplicate key " + Quoted(key));
        const Step here(*this, key, true);
        typename Map::mapped_type value{};
        if (!Read(key + 1, value))
            return false;
        map.emplace_hint(last ? map.end() : map.lower_bound(name), std::move(name), std::move(value));
        return true;
    }

    template <typename T>
    bool Read(std::uint32_t index, std::shared_ptr<T>& pointer)
    {
        const JsonNode& node = Node(index);
        if (node.type == JsonNode::Null) {
            Record(Place::Null, 0);
            pointer.reset();
            return true;
        }
        if (!Expect(index, JsonNode::Object, "an object", JsonRecord<T>::kName, ", a reference or null"))
            return false;
        const std::uint32_t first = index + 1;
        if (first < node.end && m_Tree.Text(first) == "$ref") {
            if (Node(first + 1).end != node.end)
                return Fail(Node(first + 1).end, "a reference holds one member, \"$ref\"");
            if (!Expect(first + 1, JsonNode::String, "a string"))
                return false;
            std::uint32_t slot = 0;
            if (!Resolve(first + 1, slot))
                return false;
            const SharedObject& found = m_Shared[slot];
            if (found.kind != KindOf<T>())
                return Fail(first + 1, "reference to a " + std::string(found.name) + " where a " +
                                           JsonRecord<T>::kName + " belongs");
            Record(Place::Reference, slot);
            pointer = std::static_pointer_cast<T>(found.object);
            return true;
        }
        auto object = std::make_shared<T>();
        const auto slot = static_cast<std::uint32_t>(m_Shared.size());
        m_Shared.push_back(SharedObject{KindOf<T>(), JsonRecord<T>::kName, object, 0, false});
        m_Shared[slot].place = Record(Place::Object, slot);
        if (!Read(index, *object))
            return false;
        m_Shared[slot].complete = true;
        pointer = std::move(object);
        return true;
    }

    template <typename T, typename = std::enable_if_t<IsRecord<T>::value>>
    bool Read(std::uint32_t index, T& record)
    {
        if (!Expect(index, JsonNode::Object, "an object", JsonRecord<T>::kName))
            return false;
        const MemberNames& names = NamesOf(record);
        std::uint64_t seen = 0;
        int expected = 0;
        for (std::uint32_t key = index + 1; key < Node(index).end; key = Node(key + 1).end) {
            const std::string_view name = m_Tree.Text(key);
            const int found = names.Find(name, expected);
            if (found < 0)
                return Fail(key, "unknown member " + Quoted(key) + " of " + JsonRecord<T>::kName);
            const std::uint64_t bit = std::uint64_t(1) << found;
            // A duplicate is found before its value is read again.
            if (seen & bit)
                return Fail(key, "duplicate key \"" + std::string(name) + "\"");
            seen |= bit;
            expected = found + 1;
            MemberReader<RecordReader> reader(*this, found, key + 1);
            JsonRecord<T>::Members(reader, record);
            if (!reader.Ok())
                return false;
        }
        return true;
    }

    template <typename R>
    friend class MemberReader;

    // Every place a pointer was read at, and the places they are in, each linked to the place it
    // is in: what a reference may name. Recording one writes its entry and links it first among
    // its siblings; the children of a place are indexed by their segments only when a reference
    // first passes through it.
    struct Place {
        enum What : std::uint8_t { Inner, Null, Object, Reference };
        const char* name;    ///< The segment: a member name, or null for a map key or a list index,
        std::uint32_t at;    ///< the Key node of the map key (`keyed`), or the list index.
        std::uint32_t up;    ///< The place it is in, or kNoPlace at the top.
        std::uint32_t slot;  ///< The shared object in m_Shared, for an Object or a Reference.
        std::uint32_t first; ///< Its last child recorded, which links to the one before.
        std::uint32_t next;  ///< Its sibling recorded before it.
        What what;
        bool keyed;
    };

    // A child of a place, by the hash of its segment and the place it is in.
    struct ChildSlot {
        std::uint64_t hash = 0;
        std::uint32_t child = kNoPlace;
        bool Free() const { return child == kNoPlace; }
        std::uint64_t Hash() const { return hash; }
    };

    static constexpr std::uint32_t kNoPlace = 0xFFFFFFFF;

    // The text of the String or Key node `index` as pointers are compared: as parsed, or in a
    // document with lone high surrogate escapes (where two texts as parsed may be the same and
    // their true texts not) its true text, into `scratch`.
    std::string_view ComparedText(std::uint32_t index, std::string& scratch) const
    {
        if (!m_Tree.masked)
            return m_Tree.Text(index);
        std::wstring text;
        NodeText(m_Tree, index, text);
        scratch = ToUtf8(text, true);
        return scratch;
    }

    // The segment of `place` as a JSON Pointer writes it, without its "/" (into `scratch` where
    // it needs an escape or digits).
    std::string_view SegmentText(const Place& place, std::string& scratch) const
    {
        if (place.name)
            return place.name;
        if (!place.keyed) {
            scratch.resize(12);
            const auto end = std::to_chars(scratch.data(), scratch.data() + scratch.size(), place.at).ptr;
            return std::string_view(scratch.data(), static_cast<std::size_t>(end - scratch.data()));
        }
        const std::string_view text = ComparedText(place.at, scratch);
        if (std::none_of(text.begin(), text.end(), [](char c) { return c == '~' || c == '/'; }))
            return text;
        const std::string key(text);
        scratch.clear();
        for (const char c : key)
            scratch += c == '~' ? std::string_view("~0") : c == '/' ? std::string_view("~1") : std::string_view(&c, 1);
        return scratch;
    }

    // The last child recorded in `place` (kNoPlace: at the top).
    std::uint32_t& FirstChild(std::uint32_t place) { return place == kNoPlace ? m_TopFirst : m_Places[place].first; }

    // A new place for `segment`, in the place of the segment it is in (made where it has none).
    std::uint32_t NewPlace(const Segment* segment, Place::What what, std::uint32_t slot)
    {
        const std::uint32_t up = segment->up ? PlaceOf(segment->up) : kNoPlace;
        const auto place = static_cast<std::uint32_t>(m_Places.size());
        m_Places.push_back(Place{segment->name, segment->key ? segment->key : segment->index, up, slot, kNoPlace,
                                 FirstChild(up), what, segment->key != 0});
        FirstChild(up) = place; // after the push, which may have moved the places
        segment->place = place;
        return place;
    }

    // The place of `segment`, made an Inner one where it has none yet.
    std::uint32_t PlaceOf(const Segment* segment)
    {
        return segment->place != kNoPlace ? segment->place : NewPlace(segment, Place::Inner, 0);
    }

    // Records what the pointer read where the reader is holds, and gives its place.
    std::uint32_t Record(Place::What what, std::uint32_t slot)
    {
        if (what != Place::Object)
            return NewPlace(m_Here, what, slot);
        const std::uint32_t place = PlaceOf(m_Here);
        m_Places[place].what = what;
        m_Places[place].slot = slot;
        return place;
    }

    // The JSON Pointer of `place` in the true texts of its keys, into `pointer`.
    void AppendPlace(std::wstring& pointer, std::uint32_t place) const
    {
        if (place == kNoPlace)
            return;
        const Place& at = m_Places[place];
        AppendPlace(pointer, at.up);
        if (at.keyed) {
            std::wstring key;
            NodeText(m_Tree, at.at, key);
            AppendPointerSegment(pointer, key);
        } else {
            std::string scratch;
            AppendPointerSegment(pointer, SegmentText(at, scratch));
        }
    }

    // The JSON Pointer of `place` as a message quotes it.
    std::string QuotedPlace(std::uint32_t place) const
    {
        std::wstring pointer;
        AppendPlace(pointer, place);
        return QuotedForMessage(pointer);
    }

    static std::uint64_t ChildHash(std::uint32_t place, std::string_view segment)
    {
        return (std::hash<std::string_view>()(segment) ^ place) * 0x9E3779B97F4A7C15u;
    }

    // The child of `place` (kNoPlace: at the top) whose segment is `segment`, or kNoPlace; the
    // children recorded in `place` since the last look-up through it indexed first, each once.
    std::uint32_t Child(std::uint32_t place, std::string_view segment)
    {
        const std::uint32_t first = FirstChild(place);
        std::uint32_t& indexed = m_Indexed.try_emplace(place, kNoPlace).first->second;
        for (std::uint32_t child = first; child != indexed; child = m_Places[child].next)
            m_Children.Insert(ChildSlot{ChildHash(place, SegmentText(m_Places[child], m_Scratch)), child});
        indexed = first;
        const std::uint64_t hash = ChildHash(place, segment);
        std::string scratch;
        const ChildSlot* found = m_Children.Find(hash, [&](const ChildSlot& slot) {
            return slot.hash == hash && m_Places[slot.child].up == place &&
                   SegmentText(m_Places[slot.child], scratch) == segment;
        });
        return found ? found->child : kNoPlace;
    }

    // Into `slot`, the shared object that the JSON Pointer in the String node `reference` names:
    // the place where it is written in full, before the reference; false, with the reason, for
    // anything else.
    bool Resolve(std::uint32_t reference, std::uint32_t& slot)
    {
        std::string_view pointer = ComparedText(reference, m_Pointer);
        if (m_Outside) {
            // In a value read at a place, its own places lie below the nameless one it is read at.
            const std::string_view at = m_ValuePlace;
            if (pointer.substr(0, at.size()) != at || (pointer.size() > at.size() && pointer[at.size()] != '/'))
                return Outside(reference, slot);
            m_Inside = "/" + std::string(pointer.substr(at.size()));
            pointer = m_Inside;
        }
        const std::size_t hash = std::hash<std::string_view>()(pointer);
        if (const std::uint32_t* known = m_Resolved.Find(pointer, hash)) {
            slot = *known;
            return true;
        }
        // The places the pointer passes, from the top, as far as they were recorded.
        std::uint32_t place = kNoPlace;
        std::size_t begin = 0;
        while (begin < pointer.size() && pointer[begin] == '/') {
            std::size_t end = pointer.find('/', begin + 1);
            if (end == std::string_view::npos)
                end = pointer.size();
            const std::uint32_t child = Child(place, pointer.substr(begin + 1, end - begin - 1));
            if (child == kNoPlace)
                break;
            place = child;
            begin = end;
        }
        const bool whole = place != kNoPlace && begin == pointer.size();
        const Place::What what = place == kNoPlace ? Place::Inner : m_Places[place].what;
        if (whole && what == Place::Null)
            return Fail(reference, "reference to null: " + Quoted(reference) + " holds no object");
        if (whole && what == Place::Reference)
            return Fail(reference, "reference to a reference: " + Quoted(reference) + " holds a reference to " +
                                       QuotedPlace(m_Shared[m_Places[place].slot].place) +
                                       ", where the object is written in full");
        if (!whole && what == Place::Reference)
            return Fail(reference, "reference through a reference: " + QuotedPlace(place) +
                                       " holds a reference, so no object was read at " + Quoted(reference));
        if (!whole || what != Place::Object)
            return Fail(reference, "dangling reference: no shared object was read before at " + Quoted(reference));
        slot = m_Places[place].slot;
        if (!m_Shared[slot].complete)
            return Fail(reference, "reference from inside the object it names, " + Quoted(reference));
        // A reference that does not resolve ends the reading, so only those that do are remembered.
        m_Resolved.Insert(pointer, hash, slot);
        return true;
    }

    // Into `slot`, the object outside the value that the String node `reference` names.
    bool Outside(std::uint32_t reference, std::uint32_t& slot)
    {
        std::wstring pointer;
        NodeText(m_Tree, reference, pointer);
        JsonObjectsOutside::Object found;
        if (!m_Outside->Find(pointer, found))
            return Fail(reference, "the reference " + Quoted(reference) + " names no object of the record");
        slot = static_cast<std::uint32_t>(m_Shared.size());
        m_Shared.push_back(SharedObject{found.kind, found.name, std::move(found.object), kNoPlace, true});
        return true;
    }

    const JsonTree& m_Tree;
    JsonObjectsOutside* m_Outside = nullptr;
    std::string m_ValuePlace, m_Inside;
    const Segment m_ValueRoot{nullptr, "", 0, 0, kNoPlace};
    const Segment* m_Here = nullptr;
    std::vector<SharedObject> m_Shared;
    std::vector<Place> m_Places;
    std::uint32_t m_TopFirst = kNoPlace;                        ///< The last place recorded at the top.
    ProbedTable<ChildSlot> m_Children;                          ///< Of the places in m_Indexed.
    std::unordered_map<std::uint32_t, std::uint32_t> m_Indexed; ///< Each place's last child in m_Children.
    ReferenceTable m_Resolved;
    std::string m_Scratch, m_Pointer;
    std::uint32_t m_FailedNode = 0;
    std::string m_Problem;
};

// Exchanges every member of two records without a copy, so that a record read is swapped in
// whole or not at all (the records' own assignments may allocate).
template <typename T>
void SwapMembers(T& left, T& right) noexcept;

struct MemberAddresses {
    std::array<void*, 40> at{};
    std::size_t count = 0;
    template <typename Member>
    void operator()(const char*, Member& member)
    {
        at[count++] = &member;
    }
};

struct MemberSwapper {
    const MemberAddresses& other;
    std::size_t index = 0;
    template <typename Member>
    void operator()(const char*, Member& member)
    {
        Member& right = *static_cast<Member*>(other.at[index++]);
        if constexpr (IsRecord<Member>::value) {
            SwapMembers(member, right);
        } else {
            using std::swap;
            swap(member, right);
        }
    }
};

template <typename T>
void SwapMembers(T& left, T& right) noexcept
{
    static_assert(MemberCount<T>() <= std::tuple_size_v<decltype(MemberAddresses::at)>,
                  "more members than MemberAddresses holds");
    MemberAddresses addresses;
    JsonRecord<T>::Members(addresses, right);
    MemberSwapper swapper{addresses};
    JsonRecord<T>::Members(swapper, left);
}

void Report(JsonError* error, std::string_view document, std::size_t offset, std::wstring pointer, std::string problem)
{
    if (!error)
        return;
    ClearError(error);
    error->pointer = PointerForPeople(pointer);
    LocateJsonError(document, offset, *error);
    error->message = problem + " (at " +
                     (pointer.empty() ? std::string("the document") : PointerForPeople(pointer, true)) + ", line " +
                     std::to_string(error->line) + ", column " + std::to_string(error->column) + ")";
}

template <typename T>
bool ReadTree(std::string_view document, const JsonTree& tree, T& target, JsonError* error)
{
    T fresh;
    RecordReader reader(tree);
    if (!reader.Envelope(fresh)) {
        Report(error, document, tree.nodes[reader.FailedNode()].offset, NodePointer(tree, reader.FailedNode()),
               reader.Problem());
        return false;
    }
    SwapMembers(target, fresh);
    ClearError(error);
    return true;
}

template <typename T>
bool Read(std::string_view document, T& target, JsonError* error)
{
    JsonTree tree;
    return ParseJsonDocument(document, tree, error) && ReadTree(document, tree, target, error);
}

// Gives `at` the value it reaches: the value read, or the place to read it into.
struct ValuePlace {
    RecordReader& reader;
    template <typename V>
    bool At(V& value)
    {
        return reader.Value(value);
    }
    bool Empty(std::size_t) { return false; }
    bool NoPlace(std::size_t) { return false; }
};

template <typename T>
bool ReadValueAt(std::string_view json, const std::wstring& place, const std::vector<std::wstring>& segments, T& into,
                 JsonObjectsOutside& outside, std::string* problem, std::wstring* inside)
{
    JsonTree tree;
    JsonParseFailure failure;
    if (!ParseJsonTree(json, kJsonMaxDepth, tree, failure)) {
        *problem = "not a JSON value: " + failure.message;
        *inside = failure.pointer;
        return false;
    }
    RecordReader reader(tree);
    reader.ReadAt(ToUtf8(place, true), outside);
    ValuePlace at{reader};
    if (Follow<true>(into, segments, 1, at))
        return true;
    *problem = reader.Problem();
    *inside = NodePointer(tree, reader.FailedNode());
    return false;
}

} // namespace

#define KESTREL_JSON_VALUE_AT(T) \
  bool ReadJsonValueAt(std::string_view json, const std::wstring& place, const std::vector<std::wstring>& segments, \
                       T& into, JsonObjectsOutside& outside, std::string* problem, std::wstring* inside) \
  { \
    return ReadValueAt(json, place, segments, into, outside, problem, inside); \
  }

KESTREL_STORED_RECORDS(KESTREL_JSON_VALUE_AT)

#undef KESTREL_JSON_VALUE_AT

void ReportJsonError(JsonError* error, std::string_view document, std::size_t offset, std::wstring pointer,
                     std::string problem)
{
    Report(error, document, offset, std::move(pointer), std::move(problem));
}

bool ParseJsonDocument(std::string_view document, JsonTree& tree, JsonError* error)
{
    JsonParseFailure failure;
    if (ParseJsonTree(document, kJsonMaxDepth, tree, failure))
        return true;
    Report(error, document, failure.offset, failure.pointer, failure.message);
    return false;
}

#define KESTREL_JSON_TREE_RECORD(T) \
  bool ReadJsonTree(std::string_view document, const JsonTree& tree, T& record, JsonError* error) \
  { \
    return ReadTree(document, tree, record, error); \
  }

KESTREL_STORED_RECORDS(KESTREL_JSON_TREE_RECORD)

#undef KESTREL_JSON_TREE_RECORD

} // namespace detail

#define KESTREL_READ_JSON(T) \
  bool ReadJson(std::string_view document, T& record, JsonError* error) \
  { \
    return detail::Read(document, record, error); \
  }

KESTREL_STORED_RECORDS(KESTREL_READ_JSON)

#undef KESTREL_READ_JSON

} // namespace kestrel
