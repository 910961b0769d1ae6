#pragma once

// The one walk of places over the record table, shared by the differences, the patch, the merge
// and the JSON Patch: the kinds of a value, the steps of a place and its text (a JSON Pointer into
// the stored form), and a place's text read back into steps and followed into a value. Internal to
// KestrelCore; not installed.

#include <KestrelCore/Library/Internal/RecordTable.h>
#include <KestrelCore/Storage/Internal/JsonText.h>

#include <charconv>
#include <cstddef>
#include <cstring>
#include <map>
#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

namespace kestrel {
namespace detail {

// ---------------------------------------------------------------------------------------------
// The kinds of a value. Every member of a record, list element and map entry is one of them.

enum class ValueKind { Leaf, TextPair, Record, Pointer, List, Map };

// Whether T has an entry in the record table (HasRecordEntry does not fail for other types).
template <typename T, typename = void>
struct HasRecordEntry : std::false_type {
};
template <typename T>
struct HasRecordEntry<T, std::void_t<decltype(RecordTable<T>::kName)>> : std::true_type {
};

// kKind, and for a pointer, list or map its Element (and a map's Key). A type of no kind stops
// the build here, the type named in the instantiation that failed.
template <typename V, typename = void>
struct ValueTraits {
    static_assert(sizeof(V) == 0, "a value of a type no walk handles: make it a text, bool, int, long long or double, "
                                  "a text pair, a record of the table, or a pointer, list or map of those");
};
template <typename V>
struct ValueTraits<
    V, std::enable_if_t<std::is_same_v<V, std::wstring> || std::is_same_v<V, bool> || std::is_same_v<V, int> ||
                        std::is_same_v<V, long long> || std::is_same_v<V, double>>> {
    static constexpr ValueKind kKind = ValueKind::Leaf;
};
template <>
struct ValueTraits<std::pair<std::wstring, std::wstring>> {
    static constexpr ValueKind kKind = ValueKind::TextPair;
};
template <typename T>
struct ValueTraits<T, std::enable_if_t<HasRecordEntry<T>::value>> {
    static constexpr ValueKind kKind = ValueKind::Record;
};
template <typename T>
struct ValueTraits<std::shared_ptr<T>> {
    static_assert(HasRecordEntry<T>::value, "a pointer to a record of the table");
    static constexpr ValueKind kKind = ValueKind::Pointer;
    using Element = T;
};
template <typename T>
struct ValueTraits<std::vector<T>> {
    static constexpr ValueKind kKind = ValueKind::List;
    using Element = T;
};
template <typename K, typename T>
struct ValueTraits<std::map<K, T>> {
    static_assert(std::is_same_v<K, std::wstring> || std::is_same_v<K, int>, "a map keyed by a text or an int");
    static constexpr ValueKind kKind = ValueKind::Map;
    using Key = K;
    using Element = T;
};

template <typename V>
constexpr ValueKind kKindOf = ValueTraits<V>::kKind;

// ---------------------------------------------------------------------------------------------
// The steps of a place, and its text.

// One step: a member name, a map key or a list index. The keys are the records' own, so a place
// costs no text until it is spelled out.
struct PlaceStep {
    const char* name = nullptr;        // a member name (ASCII)
    const std::wstring* key = nullptr; // a text key
    long long number = 0;              // a list index or an int key, when neither of the above is set
};

// Appends the text of `steps` to `place`: "/" before each step, "~" and "/" in a key as "~0" and
// "~1", a number in decimal; made in one block of its length.
inline void AppendPlaceText(std::wstring& place, const PlaceStep* begin, const PlaceStep* end)
{
    char digits[24]; // of a list index or an int key
    const auto numberText = [&digits](long long number) {
        const auto written = std::to_chars(digits, digits + sizeof digits, number);
        return std::string_view(digits, static_cast<std::size_t>(written.ptr - digits));
    };
    const std::size_t at = place.size();
    std::size_t length = at;
    for (const PlaceStep* step = begin; step != end; ++step) {
        if (step->name)
            length += 1 + std::strlen(step->name);
        else if (step->key)
            length += PointerSegmentLength(*step->key);
        else
            length += 1 + numberText(step->number).size();
    }
    place.resize(length);
    wchar_t* out = &place[0] + at;
    for (const PlaceStep* step = begin; step != end; ++step) {
        if (step->name)
            out = WritePointerSegment(out, std::string_view(step->name));
        else if (step->key)
            out = WritePointerSegment(out, *step->key);
        else
            out = WritePointerSegment(out, numberText(step->number));
    }
}

// Where a walk is: its steps, kept in a block inside the walk for as deep as the records' places
// commonly go, so that a walk makes no heap block for them; deeper ones take the heap.
class PlaceSteps {
public:
    PlaceSteps() { m_Steps.reserve(kStepsInPlace); }
    PlaceSteps(const PlaceSteps&) = delete;
    PlaceSteps& operator=(const PlaceSteps&) = delete;

    // Adds a step for as long as it lives.
    class Into {
    public:
        Into(PlaceSteps& steps, const char* name) : m_Steps(steps) { m_Steps.m_Steps.push_back({name, nullptr, 0}); }
        Into(PlaceSteps& steps, const std::wstring& key) : m_Steps(steps)
        {
            m_Steps.m_Steps.push_back({nullptr, &key, 0});
        }
        Into(PlaceSteps& steps, long long number) : m_Steps(steps)
        {
            m_Steps.m_Steps.push_back({nullptr, nullptr, number});
        }
        Into(const Into&) = delete;
        Into& operator=(const Into&) = delete;
        ~Into() { m_Steps.m_Steps.pop_back(); }

    private:
        PlaceSteps& m_Steps;
    };

    std::wstring Text() const
    {
        std::wstring place;
        AppendText(place);
        return place;
    }
    void AppendText(std::wstring& place) const
    {
        AppendPlaceText(place, m_Steps.data(), m_Steps.data() + m_Steps.size());
    }

private:
    static constexpr std::size_t kStepsInPlace = 16;
    alignas(PlaceStep) std::byte m_StepBytes[kStepsInPlace * sizeof(PlaceStep)];
    std::pmr::monotonic_buffer_resource m_StepMemory{m_StepBytes, sizeof m_StepBytes};
    std::pmr::vector<PlaceStep> m_Steps{&m_StepMemory};
};

// ---------------------------------------------------------------------------------------------
// A place's text read back, and followed into a value.

// The segments of the JSON Pointer `place`, "~1" read as "/" and "~0" as "~"; false for a text
// that is no JSON Pointer of one segment or more (one not starting with "/", or with a "~" that
// is not followed by "0" or "1").
inline bool ReadPlace(std::wstring_view place, std::vector<std::wstring>& segments)
{
    segments.clear();
    if (place.empty() || place[0] != L'/')
        return false;
    for (std::size_t at = 1;; ++at) {
        std::wstring& segment = segments.emplace_back();
        for (; at < place.size() && place[at] != L'/'; ++at) {
            if (place[at] != L'~') {
                segment += place[at];
                continue;
            }
            if (at + 1 == place.size() || (place[at + 1] != L'0' && place[at + 1] != L'1'))
                return false;
            segment += place[++at] == L'0' ? L'~' : L'/';
        }
        if (at == place.size())
            return true;
    }
}

// The number a segment spells in canonical decimal, as the places give list indices and int keys:
// digits without a leading zero (but "0" itself), after a "-" only where `Number` is signed and
// the number is not zero, within the range of `Number`. False for anything else ("01", "-0", "+1").
template <typename Number>
bool CanonicalNumber(const std::wstring& segment, Number& number)
{
    char ascii[24];
    if (segment.empty() || segment.size() > sizeof ascii)
        return false;
    for (std::size_t i = 0; i < segment.size(); ++i) {
        const wchar_t unit = segment[i];
        const bool digit = unit >= L'0' && unit <= L'9';
        if (!digit && !(unit == L'-' && i == 0 && std::is_signed_v<Number>))
            return false;
        ascii[i] = static_cast<char>(unit);
    }
    const std::size_t sign = ascii[0] == '-';
    if (segment.size() == sign || (ascii[sign] == '0' && (segment.size() > sign + 1 || sign)))
        return false;
    const auto read = std::from_chars(ascii, ascii + segment.size(), number);
    return read.ec == std::errc() && read.ptr == ascii + segment.size();
}

// The key of a map that a segment names: a text as it is, an int in canonical decimal.
inline bool KeyOfSegment(const std::wstring& segment, std::wstring& key)
{
    key = segment;
    return true;
}
inline bool KeyOfSegment(const std::wstring& segment, int& key)
{
    return CanonicalNumber(segment, key);
}

// Whether `segment` spells the member name `name`.
inline bool NameIs(const std::wstring& segment, const char* name)
{
    const std::size_t length = std::strlen(name);
    if (segment.size() != length)
        return false;
    for (std::size_t i = 0; i < length; ++i)
        if (segment[i] != static_cast<wchar_t>(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

// Follows `segments` from the one at `i` into `value` and calls, on `visitor`:
//   At(v)              with the value v where the place ends;
//   Entry(map, key)    instead, where the last segment is a key of `map`, when the visitor has
//                      kLastContainer (to add or remove an entry there);
//   Element(list, n)   the same for the index n of `list`;
//   Empty(i)           at an empty pointer on the way;
//   NoPlace(i)         where segment i names nothing in the value (no such member, key or index,
//                      an index or int key not in canonical decimal, a step into a leaf).
// and gives what the call gives. With kMake, the place is made on the way instead: a new object
// behind an empty pointer, a new entry of a map, and of a list its one element, whatever the index.
template <bool kMake, typename Visitor, typename V>
bool Follow(V& value, const std::vector<std::wstring>& segments, std::size_t i, Visitor& visitor)
{
    if (i == segments.size())
        return visitor.At(value);
    const std::wstring& segment = segments[i];
    using Plain = std::remove_const_t<V>;
    constexpr ValueKind kind = kKindOf<Plain>;
    if constexpr (kind == ValueKind::Pointer) {
        if (!value) {
            if constexpr (!kMake)
                return visitor.Empty(i);
            value = std::make_shared<typename ValueTraits<Plain>::Element>();
        }
        return Follow<kMake>(*value, segments, i, visitor);
    } else if constexpr (kind == ValueKind::Map) {
        typename V::key_type key;
        if (!KeyOfSegment(segment, key))
            return visitor.NoPlace(i);
        if constexpr (kMake) {
            return Follow<kMake>(value[key], segments, i + 1, visitor);
        } else {
            if constexpr (Visitor::kLastContainer) {
                if (i + 1 == segments.size())
                    return visitor.Entry(value, key);
            }
            const auto found = value.find(key);
            return found == value.end() ? visitor.NoPlace(i) : Follow<kMake>(found->second, segments, i + 1, visitor);
        }
    } else if constexpr (kind == ValueKind::List) {
        std::size_t index = 0;
        if (!CanonicalNumber(segment, index))
            return visitor.NoPlace(i);
        if constexpr (kMake) {
            if (value.empty())
                value.emplace_back();
            return Follow<kMake>(value.front(), segments, i + 1, visitor);
        } else {
            if constexpr (Visitor::kLastContainer) {
                if (i + 1 == segments.size())
                    return visitor.Element(value, index);
            }
            return index < value.size() ? Follow<kMake>(value[index], segments, i + 1, visitor) : visitor.NoPlace(i);
        }
    } else if constexpr (kind == ValueKind::TextPair) {
        if (NameIs(segment, "first"))
            return Follow<kMake>(value.first, segments, i + 1, visitor);
        if (NameIs(segment, "second"))
            return Follow<kMake>(value.second, segments, i + 1, visitor);
        return visitor.NoPlace(i);
    } else if constexpr (kind == ValueKind::Record) {
        bool found = false;
        bool given = false;
        ForEachMember<Plain>([&](const auto& member) {
            if (!found && NameIs(segment, member.name)) {
                found = true;
                given = Follow<kMake>(value.*member.pointer, segments, i + 1, visitor);
            }
        });
        return found ? given : visitor.NoPlace(i);
    } else {
        return visitor.NoPlace(i);
    }
}

} // namespace detail
} // namespace kestrel
