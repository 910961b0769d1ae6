#pragma once

// The one JSON emitter of the library: records walked in the canonical order and written as JSON,
// compact or indented, by the stored form's writer (JsonWriter.cpp) into UTF-8, and by the
// differences and the merges (Differences.cpp, Merge.cpp) into a std::wstring for a value's text.
// Internal to KestrelCore; not installed.
//
// The two kinds of output differ only where the stored form must: it writes each shared object
// met again as a reference, a map's entries in the code point order of their keys, and every text
// as UTF-8 (a lone surrogate as an escape, a text it cannot hold refused); a text of the
// differences holds every object in full unless given the places of the objects met before (see
// JsonTextOf), a map's entries in its own order, and each unit of a text as it is.

#include <KestrelCore/Storage/Internal/JsonCommon.h>
#include <KestrelCore/Storage/Internal/JsonRecords.h>
#include <KestrelCore/Storage/Internal/JsonText.h>
#include <KestrelCore/Storage/Internal/ProbedTable.h>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

// The places (JSON Pointers) where a text of the differences met each object, by address.
using PlacesMet = std::unordered_map<const void*, std::wstring>;

// The JSON of one document or value, written straight into `Units` (std::string for the stored
// form's UTF-8, std::wstring for the differences): each text converted once, in place. The
// indented layout puts every member and array element on a line of its own, four spaces deeper
// than its container, `"name": value`, and an empty object or array as `{}` or `[]`.
template <typename Units, bool kIndented>
class JsonOut {
public:
    using Ch = typename Units::value_type;
    static constexpr bool kStoredForm = std::is_same_v<Units, std::string>;

    explicit JsonOut(Units& text) : m_Text(text), m_Base(text.size()) { Room(4096); }

    void StartObject() { Open('{'); }
    void EndObject() { Close('}'); }
    void StartArray() { Open('['); }
    void EndArray() { Close(']'); }
    void Null() { Ascii("null"); }
    void Bool(bool value) { Ascii(value ? std::string_view("true") : std::string_view("false")); }
    void Int(long long value)
    {
        if constexpr (kStoredForm) {
            Value(24);
            m_At = std::to_chars(m_At, m_At + 24, value).ptr;
            m_Comma = true;
        } else {
            char digits[24];
            Raw(std::string_view(digits,
                                 static_cast<std::size_t>(std::to_chars(digits, digits + 24, value).ptr - digits)));
        }
    }
    void Double(double value)
    {
        if constexpr (kStoredForm) {
            Value(kJsonDoubleRoom);
            m_At = EncodeJsonDouble(m_At, value);
            m_Comma = true;
        } else {
            char text[kJsonDoubleRoom];
            Raw(std::string_view(text, static_cast<std::size_t>(EncodeJsonDouble(text, value) - text)));
        }
    }
    // A JSON value given as its bytes (ASCII, or the stored form's UTF-8).
    void Raw(std::string_view json)
    {
        Value(json.size());
        Put(json);
        m_Comma = true;
    }
    // A member name (ASCII, nothing to escape).
    void Name(std::string_view name)
    {
        Key(name.size() + 2);
        *m_At++ = Ch('"');
        Put(name);
        *m_At++ = Ch('"');
        EndKey();
    }
    // A member name known when compiled (a string literal), copied in a piece of that size.
    template <std::size_t N>
    void Name(const char (&name)[N])
    {
        Key(N + 1);
        *m_At++ = Ch('"');
        if constexpr (kStoredForm) {
            std::memcpy(m_At, name, N - 1);
            m_At += N - 1;
        } else {
            Put(std::string_view(name, N - 1));
        }
        *m_At++ = Ch('"');
        EndKey();
    }
    void IntName(int key)
    {
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, key).ptr;
        Name(std::string_view(digits, static_cast<std::size_t>(end - digits)));
    }
    // A reference to a shared object: {"$ref":} around `json`, the pointer as a JSON string.
    void Reference(std::string_view json)
    {
        if constexpr (kIndented) {
            StartObject();
            Name("$ref");
            Raw(json);
            EndObject();
        } else {
            static constexpr std::string_view kOpen = "{\"$ref\":";
            Value(kOpen.size() + json.size() + 1);
            Put(kOpen);
            Put(json);
            *m_At++ = Ch('}');
            m_Comma = true;
        }
    }
    // A text as a value or, with `name`, as a member name (a map key). False, with `*problem`
    // saying why, where the stored form cannot hold it.
    bool Text(const std::wstring& text, std::string* problem, bool name)
    {
        const std::size_t room = JsonStringRoom(text.size());
        if (name)
            Key(room);
        else
            Value(room);
        if constexpr (kStoredForm) {
            char* const end = EncodeJsonString(m_At, text, problem);
            if (!end)
                return false;
            m_At = end;
        } else {
            (void)problem;
            m_At = EncodeTextAsItIs(m_At, text);
        }
        if (name)
            EndKey();
        else
            m_Comma = true;
        return true;
    }

    // The JSON written, which the text then holds after what it held before.
    void Finish()
    {
        if (kIndented) {
            Room(1);
            *m_At++ = Ch('\n');
        }
        m_Text.resize(Used());
    }

private:
    void Room(std::size_t units)
    {
        if (static_cast<std::size_t>(m_End - m_At) < units)
            Grow(units);
    }
    // The text is made a step at a time within a capacity that doubles: resize zeroes only the
    // units about to be written, which are then in the cache, and touches no page of the capacity
    // that the text does not reach.
    void Grow(std::size_t units)
    {
        constexpr std::size_t kStep = 64 * 1024 / sizeof(Ch);
        const std::size_t used = m_At ? Used() : m_Base;
        const std::size_t size = used + std::max(units, kStep);
        if (size > m_Text.capacity())
            m_Text.reserve(std::max(size, 2 * m_Text.capacity()));
        m_Text.resize(size);
        m_At = m_Text.data() + used;
        m_End = m_Text.data() + m_Text.size();
    }
    std::size_t Used() const { return static_cast<std::size_t>(m_At - m_Text.data()); }

    void Put(std::string_view ascii)
    {
        if constexpr (kStoredForm) {
            std::memcpy(m_At, ascii.data(), ascii.size());
            m_At += ascii.size();
        } else {
            for (const char c : ascii)
                *m_At++ = static_cast<Ch>(static_cast<unsigned char>(c));
        }
    }

    // What comes before a value of up to `units` units: the comma after the value before it
    // and, indented, its line, unless it follows a member name.
    void Value(std::size_t units)
    {
        if constexpr (kIndented) {
            Room(units + 2 + 4 * m_Depth);
            if (m_AfterName) {
                m_AfterName = false;
                return;
            }
            Comma();
            if (m_Depth > 0)
                Line(m_Depth);
        } else {
            Room(units + 1);
            Comma();
        }
    }
    // The same before a member name, whose value comes after it.
    void Key(std::size_t units)
    {
        if constexpr (kIndented) {
            Room(units + 4 + 4 * m_Depth);
            Comma();
            Line(m_Depth);
        } else {
            Room(units + 2);
            Comma();
        }
    }
    void EndKey()
    {
        *m_At++ = Ch(':');
        if (kIndented) {
            *m_At++ = Ch(' ');
            m_AfterName = true;
        }
        m_Comma = false;
    }
    void Comma()
    {
        if (m_Comma)
            *m_At++ = Ch(',');
    }
    // A new line indented to `depth`.
    void Line(std::size_t depth)
    {
        *m_At++ = Ch('\n');
        std::fill(m_At, m_At + 4 * depth, Ch(' '));
        m_At += 4 * depth;
    }
    void Ascii(std::string_view text) { Raw(text); }
    void Open(char bracket)
    {
        Value(1);
        *m_At++ = Ch(bracket);
        m_Comma = false;
        ++m_Depth;
    }
    void Close(char bracket)
    {
        --m_Depth;
        Room(kIndented ? 2 + 4 * m_Depth : 1);
        // A container that holds something ends on a line of its own.
        if (kIndented && m_Comma)
            Line(m_Depth);
        *m_At++ = Ch(bracket);
        m_Comma = true;
    }

    // `text` as a JSON string with each unit as it is, but for a quote, a backslash and the
    // control characters, escaped as the stored form escapes them.
    static Ch* EncodeTextAsItIs(Ch* out, const std::wstring& text)
    {
        static const char kHex[] = "0123456789ABCDEF";
        *out++ = Ch('"');
        for (const wchar_t unit : text) {
            const auto value = static_cast<std::uint32_t>(unit) & (sizeof(wchar_t) == 2 ? 0xFFFFu : 0xFFFFFFFFu);
            const char* const escape = value == '"'    ? "\\\""
                                       : value == '\\' ? "\\\\"
                                       : value == '\n' ? "\\n"
                                       : value == '\r' ? "\\r"
                                       : value == '\t' ? "\\t"
                                       : value == '\b' ? "\\b"
                                       : value == '\f' ? "\\f"
                                                       : nullptr;
            if (escape) {
                *out++ = Ch(escape[0]);
                *out++ = Ch(escape[1]);
            } else if (value < 0x20) {
                for (const char c : {'\\', 'u', '0', '0', kHex[value >> 4], kHex[value & 0xF]})
                    *out++ = Ch(c);
            } else {
                *out++ = static_cast<Ch>(unit);
            }
        }
        *out++ = Ch('"');
        return out;
    }

    Units& m_Text;
    std::size_t m_Base; ///< What the text held before.
    Ch* m_At = nullptr;
    Ch* m_End = nullptr;
    std::size_t m_Depth = 0;
    bool m_Comma = false;
    bool m_AfterName = false;
};

// The shared objects written so far, by address, each with the place it was first written at
// and, once a reference to it was written, where that reference's text lies.
class FirstOccurrences {
public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    struct Reference {
        std::uint32_t place = kNone; ///< The writer's kept segment of the first occurrence.
        std::uint32_t text = kNone;  ///< Its reference's text; kNone until one is written.
    };

    Reference* Find(const void* object)
    {
        const Slot* slot = m_Table.Find(Hash(object), [object](const Slot& s) { return s.object == object; });
        // The table is this object's own, and not const here.
        return slot ? const_cast<Reference*>(&slot->reference) : nullptr;
    }

    // The reference of `object`, which Find does not find, to be filled in.
    Reference& Add(const void* object) { return m_Table.Insert(Slot{object, {}}).reference; }

private:
    static std::uint64_t Hash(const void* object)
    {
        return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(object));
    }

    struct Slot {
        const void* object = nullptr; // null in a free slot
        Reference reference;
        bool Free() const { return !object; }
        std::uint64_t Hash() const { return FirstOccurrences::Hash(object); }
    };

    ProbedTable<Slot> m_Table;
};

template <typename Out>
class RecordWriter {
public:
    explicit RecordWriter(Out& out) : m_Out(out) {}

    bool Failed() const { return m_Failed; }
    const std::string& Problem() const { return m_Problem; }
    const std::wstring& ProblemPointer() const { return m_ProblemPointer; }

    template <typename T>
    void Envelope(const T& record)
    {
        m_Out.StartObject();
        m_Out.Name("format");
        m_Out.Raw(std::string("\"") + kFormatName + "\"");
        m_Out.Name("version");
        m_Out.Int(kJsonFormatVersion);
        m_Out.Name("type");
        m_Out.Raw(std::string("\"") + JsonRecord<T>::kName + "\"");
        m_Out.Name("record");
        const Step here(*this, "record");
        Write(record);
        if (m_Failed)
            return;
        m_Out.EndObject();
    }

    // Any value a record holds, or a record.
    template <typename V>
    void Value(const V& value)
    {
        Write(value);
    }

    // For a text of the differences: sharing written as the stored form writes it, an object
    // met before (in `met`) as a reference to where it was met, and every object met first noted
    // in `met` at its place, the value written being at `place`. With `known`, `met` holds where
    // the stored form first writes each object already and is not changed: an object is written
    // in full at that place and as a reference anywhere else.
    void ShareThrough(PlacesMet& met, const std::wstring& place, bool known)
    {
        m_Met = &met;
        m_Prefix = place;
        m_MetKnown = known;
    }

    // A reference to the place `pointer` (a JSON Pointer), as the stored form writes one.
    void ReferenceTo(const std::wstring& pointer)
    {
        m_Out.StartObject();
        m_Out.Name("$ref");
        Text(pointer);
        m_Out.EndObject();
    }

    // One member of a record.
    template <std::size_t N, typename Member>
    void operator()(const char (&name)[N], const Member& member)
    {
        if (m_Failed)
            return;
        const Step here(*this, name);
        m_Out.Name(name);
        Write(member);
    }

private:
    bool Text(const std::wstring& text, bool name = false)
    {
        if (m_Out.Text(text, &m_Problem, name))
            return true;
        m_Failed = true;
        m_ProblemPointer = Path();
        return false;
    }

    void Write(const std::wstring& text) { Text(text); }
    void Write(bool value) { m_Out.Bool(value); }
    void Write(int value) { m_Out.Int(value); }
    void Write(long long value) { m_Out.Int(value); }
    void Write(double value) { m_Out.Double(value); }
    // A value of any other type, which the overloads above would otherwise take converted (a float
    // as a double, an unsigned or an enum as an int), stops the build: ValueTraits names its type.
    template <typename V, std::enable_if_t<!IsRecord<V>::value, int> = 0>
    void Write(const V&)
    {
        static_assert(sizeof(ValueTraits<V>) == 0, "a value of a kind the stored form has no rule for");
    }

    void Write(const std::pair<std::wstring, std::wstring>& pair)
    {
        m_Out.StartObject();
        (*this)("first", pair.first);
        (*this)("second", pair.second);
        if (!m_Failed)
            m_Out.EndObject();
    }

    template <typename T>
    void Write(const std::vector<T>& list)
    {
        m_Out.StartArray();
        for (std::size_t i = 0; i < list.size() && !m_Failed; ++i) {
            const Step here(*this, static_cast<long long>(i));
            Write(list[i]);
        }
        if (!m_Failed)
            m_Out.EndArray();
    }

    // Entries in code point order of their keys: the map's own order, except with a 16-bit
    // wchar_t where keys past U+D7FF may sort apart.
    template <typename T>
    void Write(const std::map<std::wstring, T>& map)
    {
        m_Out.StartObject();
        Entries(map, Out::kStoredForm && MayOrderApart(map), [&](const auto& entry) { Entry(entry); });
        if (!m_Failed)
            m_Out.EndObject();
    }

    // Whether a key of `map` may sort apart from the map's order (only with a 16-bit wchar_t).
    // With a 32-bit one the map is not walked for it: a walk of nodes spread over the heap is a
    // wait for memory at every node.
    template <typename T>
    static bool MayOrderApart(const std::map<std::wstring, T>& map)
    {
        if constexpr (sizeof(wchar_t) == 2)
            return std::any_of(map.begin(), map.end(),
                               [](const auto& entry) { return detail::MayOrderApart(entry.first); });
        else
            return false;
    }

    // Appends the entries of `map` to m_Gathered in the code point order of their keys; gives
    // where they start there (the caller takes them off again).
    template <typename T>
    std::size_t GatherInCodePointOrder(const std::map<std::wstring, T>& map)
    {
        using Value = typename std::map<std::wstring, T>::value_type;
        const std::size_t base = m_Gathered.size();
        for (const Value& entry : map)
            m_Gathered.push_back(&entry);
        std::sort(m_Gathered.begin() + static_cast<std::ptrdiff_t>(base), m_Gathered.end(),
                  [](const void* left, const void* right) {
                      return CodePointLess(static_cast<const Value*>(left)->first,
                                           static_cast<const Value*>(right)->first);
                  });
        return base;
    }

    template <typename T>
    void Entry(const std::pair<const std::wstring, T>& entry)
    {
        const Step here(*this, entry.first);
        if (Text(entry.first, true))
            Write(entry.second);
    }

    template <typename T>
    void Write(const std::map<int, T>& map)
    {
        m_Out.StartObject();
        Entries(map, false, [this](const auto& entry) {
            m_Out.IntName(entry.first);
            const Step here(*this, entry.first);
            Write(entry.second);
        });
        if (!m_Failed)
            m_Out.EndObject();
    }

    // Calls `write` with each entry of `map` in the map's order or,
    // with `inCodePointOrder`, in the code point order of its keys, until writing fails.
    template <typename Map, typename WriteOne>
    void Entries(const Map& map, bool inCodePointOrder, WriteOne write)
    {
        using Value = typename Map::value_type;
        if constexpr (std::is_same_v<typename Map::key_type, std::wstring>) {
            if (inCodePointOrder) {
                const std::size_t base = GatherInCodePointOrder(map);
                for (std::size_t i = base; i < base + map.size() && !m_Failed; ++i)
                    write(*static_cast<const Value*>(m_Gathered[i]));
                m_Gathered.resize(base);
                return;
            }
        }
        for (auto it = map.begin(); it != map.end() && !m_Failed; ++it)
            write(*it);
    }

    template <typename T>
    void Write(const std::shared_ptr<T>& pointer)
    {
        if (!pointer) {
            m_Out.Null();
            return;
        }
        if constexpr (!Out::kStoredForm) {
            if (m_Met) {
                const std::wstring& here = Path();
                if (m_MetKnown) {
                    const auto met = m_Met->find(pointer.get());
                    if (met != m_Met->end() && met->second != here) {
                        ReferenceTo(met->second);
                        return;
                    }
                } else {
                    const auto met = m_Met->emplace(pointer.get(), here);
                    if (!met.second) {
                        ReferenceTo(met.first->second);
                        return;
                    }
                }
            }
            Write(*pointer); // in full where it is met first, or with no places met
            return;
        }
        // An object met before is found by its address alone: its use count, which sits with
        // the object in memory the walk may have left, is read only for an object not found. No
        // object of a kind none of which was remembered can be found, so for those kinds (a
        // component's parameters, say) the table is not searched and the count, beside the
        // object the walk reads next, is read first.
        FirstOccurrences::Reference* found = SharedKind(KindOf<T>()) ? m_FirstOccurrence.Find(pointer.get()) : nullptr;
        if (!found) {
            // An object no other pointer owns cannot occur twice: only the others are remembered.
            if (pointer.use_count() == 1) {
                Write(*pointer);
                return;
            }
            if (!SharedKind(KindOf<T>()))
                m_SharedKinds.push_back(KindOf<T>());
            // Only its place is kept, as segments that outlive the walk there: most such objects
            // are never met again, and their pointers are made only for those that are.
            const std::uint32_t place = Keep(m_Here);
            m_FirstOccurrence.Add(pointer.get()).place = place;
            Write(*pointer);
            return;
        }
        if (found->text == FirstOccurrences::kNone && !MakeReferenceText(*found))
            return;
        const auto [at, size] = m_ReferenceTexts[found->text];
        m_Out.Reference(std::string_view(m_References).substr(at, size));
    }

    // The JSON Pointer of `first`'s place, kept as the JSON string a reference to it writes, one
    // after the other in one text, for every later reference to the same object. The keys on the
    // way were written already, so the pointer holds nothing the format refuses.
    bool MakeReferenceText(FirstOccurrences::Reference& first)
    {
        m_Path.clear();
        AppendKeptPath(m_Path, first.place);
        const std::size_t at = m_References.size();
        if (!AppendJsonString(m_References, m_Path, &m_Problem)) {
            m_Failed = true;
            m_ProblemPointer = Path();
            return false;
        }
        first.text = static_cast<std::uint32_t>(m_ReferenceTexts.size());
        m_ReferenceTexts.emplace_back(at, m_References.size() - at);
        return true;
    }

    // Whether an object of `kind` was remembered.
    bool SharedKind(const void* kind) const
    {
        return std::find(m_SharedKinds.begin(), m_SharedKinds.end(), kind) != m_SharedKinds.end();
    }

    template <typename T, typename = std::enable_if_t<IsRecord<T>::value>>
    void Write(const T& record)
    {
        m_Out.StartObject();
        JsonRecord<T>::Members(*this, record);
        if (!m_Failed)
            m_Out.EndObject();
    }

    // Where the writer is: a member name, a map key, or a list index (or an int map key), each
    // held by the call that writes there, after the place it is in.
    struct Segment {
        const Segment* up;
        const char* name;
        const std::wstring* key;
        long long index;
        // Where in m_Kept the segment is kept, once a shared object was first written at it or
        // below it, so that the objects below one segment share its copy.
        mutable std::uint32_t kept = FirstOccurrences::kNone;
    };

    // A segment kept beyond the walk there, in 16 bytes: what it names (the key a map's own,
    // which outlives the writing), and the kept segment it is in (kNone at the top).
    struct KeptSegment {
        enum What : std::uint8_t { kName, kKey, kIndex };
        union {
            const char* name;
            const std::wstring* key;
            long long index;
        };
        std::uint32_t up;
        What what;
    };

    // The writer is at a segment while one of these lives (needed only for the path, on an
    // error or at a shared object's first occurrence).
    class Step : SegmentStep<Segment> {
    public:
        Step(RecordWriter& writer, const char* name)
            : SegmentStep<Segment>(writer.m_Here, {writer.m_Here, name, nullptr, 0})
        {
        }
        Step(RecordWriter& writer, const std::wstring& key)
            : SegmentStep<Segment>(writer.m_Here, {writer.m_Here, nullptr, &key, 0})
        {
        }
        Step(RecordWriter& writer, long long index)
            : SegmentStep<Segment>(writer.m_Here, {writer.m_Here, nullptr, nullptr, index})
        {
        }
    };

    // The JSON Pointer of where the writer is (in one text made again each time, so that the
    // pointers of the shared objects take no block each).
    const std::wstring& Path()
    {
        m_Path = m_Prefix;
        AppendPath(m_Path, m_Here);
        return m_Path;
    }

    // The kept segment of `segment` (kNone for the top), each segment it is in kept first where
    // it is not yet.
    std::uint32_t Keep(const Segment* segment)
    {
        if (!segment)
            return FirstOccurrences::kNone;
        if (segment->kept == FirstOccurrences::kNone) {
            KeptSegment kept;
            kept.up = Keep(segment->up);
            if (segment->name) {
                kept.name = segment->name;
                kept.what = KeptSegment::kName;
            } else if (segment->key) {
                kept.key = segment->key;
                kept.what = KeptSegment::kKey;
            } else {
                kept.index = segment->index;
                kept.what = KeptSegment::kIndex;
            }
            segment->kept = static_cast<std::uint32_t>(m_Kept.size());
            m_Kept.push_back(kept);
        }
        return segment->kept;
    }

    // The kept segments up to `place`, the outermost first.
    void AppendKeptPath(std::wstring& path, std::uint32_t place) const
    {
        if (place == FirstOccurrences::kNone)
            return;
        const KeptSegment& segment = m_Kept[place];
        AppendKeptPath(path, segment.up);
        if (segment.what == KeptSegment::kName)
            AppendPointerSegment(path, std::string_view(segment.name));
        else if (segment.what == KeptSegment::kKey)
            AppendPointerSegment(path, *segment.key);
        else
            AppendPointerSegment(path, std::to_string(segment.index));
    }

    // The segments up to `segment`, the outermost first.
    static void AppendPath(std::wstring& path, const Segment* segment)
    {
        if (!segment)
            return;
        AppendPath(path, segment->up);
        if (segment->name)
            AppendPointerSegment(path, std::string_view(segment->name));
        else if (segment->key)
            AppendPointerSegment(path, *segment->key);
        else
            AppendPointerSegment(path, std::to_string(segment->index));
    }

    Out& m_Out;
    const Segment* m_Here = nullptr;
    std::wstring m_Path;
    FirstOccurrences m_FirstOccurrence;     ///< Places in m_Kept, texts in m_ReferenceTexts.
    std::vector<const void*> m_SharedKinds; ///< The kinds of the objects m_FirstOccurrence holds.
    std::vector<const void*> m_Gathered;    ///< The entries of the maps written in code point order.
    std::vector<KeptSegment> m_Kept;
    std::vector<std::pair<std::size_t, std::size_t>> m_ReferenceTexts; ///< Where in m_References, how long.
    std::string m_References;
    bool m_Failed = false;
    std::string m_Problem;
    std::wstring m_ProblemPointer;
    PlacesMet* m_Met = nullptr; ///< See ShareThrough; only for the texts of the differences.
    bool m_MetKnown = false;
    std::wstring m_Prefix; ///< The place of the value written, before every path.
};

// `value`'s JSON as a text of the differences (see the top of this file), compact; with `met`,
// its sharing written as RecordWriter::ShareThrough says, `value` being at `place`.
template <typename T>
std::wstring JsonTextOf(const T& value, PlacesMet* met = nullptr, const std::wstring& place = std::wstring(),
                        bool known = false)
{
    std::wstring text;
    JsonOut<std::wstring, false> out(text);
    RecordWriter<JsonOut<std::wstring, false>> writer(out);
    if (met)
        writer.ShareThrough(*met, place, known);
    writer.Value(value);
    out.Finish();
    return text;
}

// The texts of values as the differences and the merges give them (Difference::Before,
// Conflict::Base): a text as it is, a number as the stored form writes it, anything else its
// compact JSON.
template <typename T>
std::wstring TextOf(const T& value)
{
    return JsonTextOf(value);
}

inline std::wstring TextOf(const std::wstring& text)
{
    return text;
}

inline std::uint64_t BitsOf(double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// A double as the stored form writes it: the shortest number text that reads back to the same
// bits, or "NaN", "NaN:0x...", "Infinity" and "-Infinity", here without the quotes the stored form
// puts around those.
inline std::wstring DoubleText(double value)
{
    std::wstring text = JsonTextOf(value);
    if (text.front() == L'"')
        text = text.substr(1, text.size() - 2);
    return text;
}

inline std::wstring BoolText(bool value)
{
    return value ? L"true" : L"false";
}

// A leaf's text as the differences give it: a text as it is, a number as the stored form writes
// it (DoubleText), "true" or "false".
inline std::wstring LeafText(const std::wstring& text)
{
    return text;
}
inline std::wstring LeafText(bool value)
{
    return BoolText(value);
}
inline std::wstring LeafText(int value)
{
    return std::to_wstring(value);
}
inline std::wstring LeafText(long long value)
{
    return std::to_wstring(value);
}
inline std::wstring LeafText(double value)
{
    return DoubleText(value);
}

// Whether two leaves are the same: a double bit for bit, anything else by its ==.
template <typename V>
bool SameLeaf(const V& a, const V& b)
{
    if constexpr (std::is_same_v<V, double>)
        return BitsOf(a) == BitsOf(b);
    else
        return a == b;
}

} // namespace detail
} // namespace kestrel
