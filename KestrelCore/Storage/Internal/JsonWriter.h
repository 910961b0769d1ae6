#pragma once

// The one JSON emitter of the library: records walked in the canonical order and written as JSON,
// compact or indented, by the stored form's writer (JsonWriter.cpp) into UTF-8, and by the
// differences and the merges (Differences.cpp, Merge.cpp) into a std::wstring for a value's text.
// The Python module writes the stored form with it too, as code points straight into a str.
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
#include <KestrelCore/Storage/Internal/Walk.h>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace kestrel {
namespace detail {

// The places (JSON Pointers) where the differences met each object, by address: looked up for
// nearly every pointer they walk, in an open table, the places one after the other in one text.
// A place given is valid until the next Note.
class PlacesMet {
public:
    // Whether `object` was noted, and where.
    bool Find(const void* object, std::wstring_view& place) const
    {
        const Slot* slot = m_Table.Find(Hash(object), [object](const Slot& s) { return s.object == object; });
        if (slot)
            place = std::wstring_view(m_Places).substr(slot->at, slot->length);
        return slot != nullptr;
    }

    // Notes `object` at `place` unless it was noted before; gives where it was noted first, and
    // whether that is now.
    std::pair<std::wstring_view, bool> Note(const void* object, std::wstring_view place)
    {
        std::wstring_view first;
        if (Find(object, first))
            return {first, false};
        m_Table.Insert(Slot{object, m_Places.size(), place.size()});
        m_Places.append(place.data(), place.size());
        return {std::wstring_view(m_Places).substr(m_Places.size() - place.size()), true};
    }

private:
    static std::uint64_t Hash(const void* object)
    {
        return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(object));
    }

    struct Slot {
        const void* object = nullptr; // null in a free slot
        std::size_t at = 0;           // in m_Places
        std::size_t length = 0;
        bool Free() const { return !object; }
        std::uint64_t Hash() const { return PlacesMet::Hash(object); }
    };

    ProbedTable<Slot> m_Table;
    std::wstring m_Places;
};

// The JSON of one document or value, written straight into `Units` (std::string for the stored
// form's UTF-8, std::wstring for the differences): each text converted once, in place. The stored
// form is written into any other units (kStoredForm) as code points, one unit each, where every
// character is at most the `widest` given: the units of a Python str of one kind. The indented
// layout puts every member and array element on a line of its own, four spaces deeper than its
// container, `"name": value`, and an empty object or array as `{}` or `[]`.
template <typename Units, bool kIndented, bool kStoredFormUnits = std::is_same_v<Units, std::string>>
class JsonOut {
public:
    using Ch = typename Units::value_type;
    static constexpr bool kStoredForm = kStoredFormUnits;

    explicit JsonOut(Units& text, std::uint32_t widest = std::numeric_limits<std::uint32_t>::max())
        : m_Text(text), m_Base(text.size()), m_Limit(widest)
    {
        Room(kFirstRoom);
    }

    // The widest character written as itself so far, in code points (with kStoredForm and units
    // other than UTF-8), and whether writing stopped at a character past the `widest` the units
    // hold, which Widest() then is.
    std::uint32_t Widest() const { return m_Widest; }
    bool TooWide() const { return m_TooWide; }

    void StartObject() { Open('{'); }
    void EndObject() { Close('}'); }
    void StartArray() { Open('['); }
    void EndArray() { Close(']'); }
    void Null() { Ascii("null"); }
    void Bool(bool value) { Ascii(value ? std::string_view("true") : std::string_view("false")); }
    void Int(long long value)
    {
        if constexpr (kBytes) {
            Value(24);
            m_At = reinterpret_cast<Ch*>(std::to_chars(Chars(), Chars() + 24, value).ptr);
            m_Comma = true;
        } else {
            char digits[24];
            Raw(std::string_view(digits,
                                 static_cast<std::size_t>(std::to_chars(digits, digits + 24, value).ptr - digits)));
        }
    }
    void Double(double value)
    {
        if constexpr (kBytes) {
            Value(kJsonDoubleRoom);
            m_At = reinterpret_cast<Ch*>(EncodeJsonDouble(Chars(), value));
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
        if constexpr (kBytes) {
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
    // A reference to a shared object: {"$ref":} around the `size` units of `json`, the pointer as
    // a JSON string (as AppendText wrote it).
    void Reference(const Ch* json, std::size_t size)
    {
        if constexpr (kIndented) {
            StartObject();
            Name("$ref");
            Value(size);
            Copy(json, size);
            m_Comma = true;
            EndObject();
        } else {
            static constexpr std::string_view kOpen = "{\"$ref\":";
            Value(kOpen.size() + size + 1);
            Put(kOpen);
            Copy(json, size);
            *m_At++ = Ch('}');
            m_Comma = true;
        }
    }
    // A text as a value or, with `name`, as a member name (a map key). False, with `*problem`
    // saying why, where the stored form cannot hold it or the units cannot (TooWide()).
    bool Text(const std::wstring& text, std::string* problem, bool name)
    {
        const std::size_t room = JsonStringRoom(text.size());
        if (name)
            Key(room);
        else
            Value(room);
        Ch* const end = Encode(m_At, text, problem);
        if (!end)
            return false;
        m_At = end;
        if (name)
            EndKey();
        else
            m_Comma = true;
        return true;
    }
    // The same JSON string appended to `texts`, which are kept to be written again (false, with
    // `texts` as they were, where Text would give false).
    bool AppendText(std::vector<Ch>& texts, const std::wstring& text, std::string* problem)
    {
        const std::size_t at = texts.size();
        texts.resize(at + JsonStringRoom(text.size()));
        Ch* const end = Encode(texts.data() + at, text, problem);
        texts.resize(end ? static_cast<std::size_t>(end - texts.data()) : at);
        return end != nullptr;
    }

    // Starts the next value, or the bracket that closes the container, on a line of its own (for a
    // compact array of one element a line).
    void Break() { m_Break = true; }

    // The JSON written, which the text then holds after what it held before: a text of the
    // differences at its size, since a list of them holds each of its texts for long.
    void Finish()
    {
        Room(1);
        if (kIndented)
            *m_At++ = Ch('\n');
        else
            LineBreak();
        m_Text.resize(Used());
        if constexpr (!kStoredForm)
            m_Text.shrink_to_fit();
    }

private:
    // Whether a unit is a byte, which numbers and names are copied into as they are.
    static constexpr bool kBytes = sizeof(Ch) == 1;

    char* Chars() { return reinterpret_cast<char*>(m_At); }

    // `text` as a JSON string at `out` (with room for JsonStringRoom of its size), quotes
    // included; the end of what was written, or null where Text gives false.
    Ch* Encode(Ch* out, const std::wstring& text, std::string* problem)
    {
        if constexpr (std::is_same_v<Ch, char>) {
            return EncodeJsonString(out, text, problem);
        } else if constexpr (kStoredForm) {
            Ch* const end = EncodeCodePoints(out, text);
            if (!end && problem) {
                if (m_TooWide) {
                    *problem = "a character past what the units hold";
                } else {
                    // What the stored form's UTF-8 writer says of the text it refuses.
                    std::string refused(JsonStringRoom(text.size()), '\0');
                    EncodeJsonString(&refused[0], text, problem);
                }
            }
            return end;
        } else {
            (void)problem;
            return EncodeTextAsItIs(out, text);
        }
    }

    void Room(std::size_t units)
    {
        if (static_cast<std::size_t>(m_End - m_At) < units)
            Grow(units);
    }
    // The text is made a step at a time within a capacity that doubles: resize zeroes only the
    // units about to be written, which are then in the cache, and touches no page of the capacity
    // that the text does not reach.
    // A document grows by 64 KiB at least; a text of the differences, mostly short, from a little.
    static constexpr std::size_t kFirstRoom = kStoredForm ? 4096 : 64;
    void Grow(std::size_t units)
    {
        constexpr std::size_t kStep = kStoredForm ? 64 * 1024 : kFirstRoom;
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
        if constexpr (kBytes) {
            std::memcpy(m_At, ascii.data(), ascii.size());
            m_At += ascii.size();
        } else {
            for (const char c : ascii)
                *m_At++ = static_cast<Ch>(static_cast<unsigned char>(c));
        }
    }
    void Copy(const Ch* units, std::size_t size) { m_At = std::copy(units, units + size, m_At); }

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
            Room(units + 2);
            Comma();
            LineBreak();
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
    void LineBreak()
    {
        if (m_Break)
            *m_At++ = Ch('\n');
        m_Break = false;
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
        Room(kIndented ? 2 + 4 * m_Depth : 2);
        // A container that holds something ends on a line of its own.
        if (kIndented && m_Comma)
            Line(m_Depth);
        LineBreak();
        *m_At++ = Ch(bracket);
        m_Comma = true;
    }

    // A unit as its value: 0 to 0xFFFF with a 16-bit wchar_t, any 32-bit value otherwise.
    static std::uint32_t UnitValue(wchar_t unit)
    {
        return static_cast<std::uint32_t>(unit) & (sizeof(wchar_t) == 2 ? 0xFFFFu : 0xFFFFFFFFu);
    }

    // A unit below U+0080 as the stored form writes it (kJsonEscapes): its short escape (a quote,
    // a backslash and five control characters), a \u escape, or itself.
    static Ch* EncodeAscii(Ch* out, std::uint32_t value)
    {
        const char escape = kJsonEscapes[value];
        if (escape == 0) {
            *out++ = static_cast<Ch>(value);
        } else if (escape == 'u') {
            out = EncodeUnicodeEscape(out, value);
        } else {
            out[0] = Ch('\\');
            out[1] = static_cast<Ch>(escape);
            out += 2;
        }
        return out;
    }

    // The \u escape of a unit up to U+FFFF, its hex digits in capitals.
    static Ch* EncodeUnicodeEscape(Ch* out, std::uint32_t value)
    {
        static const char kHex[] = "0123456789ABCDEF";
        for (const char c : {'\\', 'u', kHex[(value >> 12) & 0xF], kHex[(value >> 8) & 0xF], kHex[(value >> 4) & 0xF],
                             kHex[value & 0xF]})
            *out++ = static_cast<Ch>(c);
        return out;
    }

    // `text` as a JSON string with each unit as it is, but for a quote, a backslash and the
    // control characters, escaped as the stored form escapes them.
    static Ch* EncodeTextAsItIs(Ch* out, const std::wstring& text)
    {
        *out++ = Ch('"');
        for (const wchar_t unit : text) {
            const std::uint32_t value = UnitValue(unit);
            if (value < 0x80)
                out = EncodeAscii(out, value);
            else
                *out++ = static_cast<Ch>(unit);
        }
        *out++ = Ch('"');
        return out;
    }

    // `text` as the stored form's JSON string in code points, one unit each: escaped as
    // EncodeJsonString escapes it (EncodeAscii, and a lone surrogate unit as a \u escape). Null
    // where EncodeJsonString refuses the text (a unit past U+10FFFF, or with a 32-bit wchar_t a
    // high surrogate unit followed by a low one), or where a character is past m_Limit
    // (m_TooWide set, m_Widest that character).
    Ch* EncodeCodePoints(Ch* out, const std::wstring& text)
    {
        const auto isLow = [](std::uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; };
        const wchar_t* const units = text.data(); // not reloaded after each store through `out`
        const std::size_t size = text.size();
        std::uint32_t widest = m_Widest;
        *out++ = Ch('"');
        for (std::size_t i = 0; i < size; ++i) {
            std::uint32_t value = UnitValue(units[i]);
            if (value < 0x80) {
                out = EncodeAscii(out, value);
                continue;
            }
            if (value >= 0xD800 && value <= 0xDFFF) {
                if (value > 0xDBFF || i + 1 == size || !isLow(UnitValue(units[i + 1]))) {
                    out = EncodeUnicodeEscape(out, value);
                    continue;
                }
                if (sizeof(wchar_t) != 2)
                    return nullptr;
                value = 0x10000 + ((value - 0xD800) << 10) + (UnitValue(units[++i]) - 0xDC00);
            } else if (value > 0x10FFFF) {
                return nullptr;
            }
            if (value > m_Limit) {
                m_Widest = value;
                m_TooWide = true;
                return nullptr;
            }
            widest = std::max(widest, value);
            *out++ = static_cast<Ch>(value);
        }
        m_Widest = widest;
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
    bool m_Break = false;       ///< See Break.
    std::uint32_t m_Limit;      ///< The widest character the units hold (see Widest).
    std::uint32_t m_Widest = 0; ///< The widest written as itself.
    bool m_TooWide = false;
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
                // Known: written in full only where the stored form first writes it. Else noted
                // here unless met before.
                std::wstring_view met;
                const bool before = m_MetKnown
                                        ? m_Met->Find(pointer.get(), met) && met != here
                                        : !(m_Met->Note(pointer.get(), here).second) && m_Met->Find(pointer.get(), met);
                if (before) {
                    ReferenceTo(std::wstring(met));
                    return;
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
        m_Out.Reference(m_References.data() + at, size);
    }

    // The JSON Pointer of `first`'s place, kept as the JSON string a reference to it writes, one
    // after the other in one text, for every later reference to the same object. The keys on the
    // way were written already, so the pointer holds nothing the format refuses.
    bool MakeReferenceText(FirstOccurrences::Reference& first)
    {
        m_Path.clear();
        AppendKeptPath(m_Path, first.place);
        const std::size_t at = m_References.size();
        if (!m_Out.AppendText(m_References, m_Path, &m_Problem)) {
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
        PlaceStep step;
        // Where in m_Kept the segment is kept, once a shared object was first written at it or
        // below it, so that the objects below one segment share its copy.
        mutable std::uint32_t kept = FirstOccurrences::kNone;
    };

    // A segment kept beyond the walk there: its step (the key a map's own, which outlives the
    // writing), and the kept segment it is in (kNone at the top).
    struct KeptSegment {
        PlaceStep step;
        std::uint32_t up;
    };

    // The writer is at a segment while one of these lives (needed only for the path, on an
    // error or at a shared object's first occurrence).
    class Step : SegmentStep<Segment> {
    public:
        Step(RecordWriter& writer, const char* name)
            : SegmentStep<Segment>(writer.m_Here, {writer.m_Here, {name, nullptr, 0}})
        {
        }
        Step(RecordWriter& writer, const std::wstring& key)
            : SegmentStep<Segment>(writer.m_Here, {writer.m_Here, {nullptr, &key, 0}})
        {
        }
        Step(RecordWriter& writer, long long index)
            : SegmentStep<Segment>(writer.m_Here, {writer.m_Here, {nullptr, nullptr, index}})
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
            const KeptSegment kept{segment->step, Keep(segment->up)};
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
        AppendKeptPath(path, m_Kept[place].up);
        AppendPlaceText(path, &m_Kept[place].step, &m_Kept[place].step + 1);
    }

    // The segments up to `segment`, the outermost first.
    static void AppendPath(std::wstring& path, const Segment* segment)
    {
        if (!segment)
            return;
        AppendPath(path, segment->up);
        AppendPlaceText(path, &segment->step, &segment->step + 1);
    }

    Out& m_Out;
    const Segment* m_Here = nullptr;
    std::wstring m_Path;
    FirstOccurrences m_FirstOccurrence;     ///< Places in m_Kept, texts in m_ReferenceTexts.
    std::vector<const void*> m_SharedKinds; ///< The kinds of the objects m_FirstOccurrence holds.
    std::vector<const void*> m_Gathered;    ///< The entries of the maps written in code point order.
    std::vector<KeptSegment> m_Kept;
    std::vector<std::pair<std::size_t, std::size_t>> m_ReferenceTexts; ///< Where in m_References, how long.
    std::vector<typename Out::Ch> m_References;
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
