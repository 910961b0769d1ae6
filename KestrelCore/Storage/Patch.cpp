// Patches: a list of differences applied to a record.

#include <KestrelCore/Storage/Merge.h>

#include <KestrelCore/KestrelCore.h>
#include <KestrelCore/Library/Internal/RecordTable.h>
#include <KestrelCore/Storage/Internal/JsonText.h>
#include <KestrelCore/Storage/Internal/JsonWriter.h>
#include <KestrelCore/Storage/Internal/StoredRecords.h>
#include <KestrelCore/Storage/Internal/Walk.h>

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cwchar>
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

namespace {

using TextPair = std::pair<std::wstring, std::wstring>;

// The record is first copied whole, sharing kept, so that the patched record shares
// nothing with it; each entry is then applied to the copy at its place, its Before checked
// against what the copy holds, and the copy replaces the record only once every entry applied.

// A copy of a record with new objects throughout, shared where the source shares.
class Copier {
public:
    template <typename M>
    void Value(const M& in, M& out)
    {
        if constexpr ((detail::kKindOf<M> == detail::ValueKind::Pointer)) {
            if (!in) {
                out = nullptr;
                return;
            }
            const auto found = m_Copies.find(in.get());
            if (found != m_Copies.end()) {
                out = std::static_pointer_cast<typename M::element_type>(found->second);
                return;
            }
            auto object = std::make_shared<typename M::element_type>();
            m_Copies.emplace(in.get(), object);
            Value(*in, *object);
            out = std::move(object);
        } else if constexpr ((detail::kKindOf<M> == detail::ValueKind::Map)) {
            out.clear();
            for (const auto& entry : in)
                Value(entry.second, out.emplace_hint(out.end(), entry.first, typename M::mapped_type())->second);
        } else if constexpr (detail::IsRecord<M>::value) {
            detail::ForEachMember<M>([&](const auto& member) { Value(in.*member.pointer, out.*member.pointer); });
        } else {
            out = in;
        }
    }

private:
    std::unordered_map<const void*, std::shared_ptr<void>> m_Copies;
};

// A JSON value as a Difference's text writes it, read from the wide text itself so that every
// code unit a text may hold (a lone surrogate among them) reads back as it was.
struct WideJson {
    enum Kind { Null, False, True, Number, String, Array, Object } kind = Null;
    std::wstring text; // a number's or a string's
    std::vector<WideJson> items;
    std::vector<std::pair<std::wstring, WideJson>> members;
};

class WideJsonReader {
public:
    explicit WideJsonReader(const std::wstring& text) : m_Text(text) {}

    bool Read(WideJson& value, std::wstring& problem)
    {
        if (!Value(value, 0) || (Blank(), m_At != m_Text.size())) {
            problem = L"not a JSON value as the differences write one (at unit " + std::to_wstring(m_At) + L")";
            return false;
        }
        return true;
    }

private:
    static constexpr int kMaxDepth = 64;

    // A sign, a point or an exponent's letter (not the NUL that ends the set).
    static bool NumberUnit(wchar_t unit) { return unit != 0 && std::wcschr(L"+-.eE", unit) != nullptr; }

    void Blank()
    {
        while (m_At < m_Text.size() &&
               (m_Text[m_At] == L' ' || m_Text[m_At] == L'\n' || m_Text[m_At] == L'\r' || m_Text[m_At] == L'\t'))
            ++m_At;
    }
    bool Literal(const wchar_t* word)
    {
        const std::size_t length = std::wcslen(word);
        if (m_Text.compare(m_At, length, word) != 0)
            return false;
        m_At += length;
        return true;
    }
    bool Value(WideJson& value, int depth)
    {
        if (depth > kMaxDepth)
            return false;
        Blank();
        if (m_At >= m_Text.size())
            return false;
        const wchar_t c = m_Text[m_At];
        if (c == L'n') {
            value.kind = WideJson::Null;
            return Literal(L"null");
        }
        if (c == L't') {
            value.kind = WideJson::True;
            return Literal(L"true");
        }
        if (c == L'f') {
            value.kind = WideJson::False;
            return Literal(L"false");
        }
        if (c == L'"') {
            value.kind = WideJson::String;
            return Text(value.text);
        }
        if (c == L'[') {
            value.kind = WideJson::Array;
            ++m_At;
            Blank();
            if (m_At < m_Text.size() && m_Text[m_At] == L']') {
                ++m_At;
                return true;
            }
            for (;;) {
                if (!Value(value.items.emplace_back(), depth + 1))
                    return false;
                Blank();
                if (m_At >= m_Text.size())
                    return false;
                if (m_Text[m_At++] == L']')
                    return true;
                if (m_Text[m_At - 1] != L',')
                    return false;
            }
        }
        if (c == L'{') {
            value.kind = WideJson::Object;
            ++m_At;
            Blank();
            if (m_At < m_Text.size() && m_Text[m_At] == L'}') {
                ++m_At;
                return true;
            }
            for (;;) {
                Blank();
                auto& member = value.members.emplace_back();
                if (m_At >= m_Text.size() || m_Text[m_At] != L'"' || !Text(member.first))
                    return false;
                Blank();
                if (m_At >= m_Text.size() || m_Text[m_At++] != L':')
                    return false;
                if (!Value(member.second, depth + 1))
                    return false;
                Blank();
                if (m_At >= m_Text.size())
                    return false;
                if (m_Text[m_At++] == L'}')
                    return true;
                if (m_Text[m_At - 1] != L',')
                    return false;
            }
        }
        value.kind = WideJson::Number;
        const std::size_t start = m_At;
        while (m_At < m_Text.size() && (NumberUnit(m_Text[m_At]) || (m_Text[m_At] >= L'0' && m_Text[m_At] <= L'9')))
            ++m_At;
        value.text = m_Text.substr(start, m_At - start);
        return m_At != start;
    }
    bool Text(std::wstring& text)
    {
        ++m_At; // the quote
        for (;;) {
            if (m_At >= m_Text.size())
                return false;
            const wchar_t c = m_Text[m_At++];
            if (c == L'"')
                return true;
            if (c != L'\\') {
                text += c;
                continue;
            }
            if (m_At >= m_Text.size())
                return false;
            const wchar_t e = m_Text[m_At++];
            switch (e) {
            case L'"':
            case L'\\':
            case L'/':
                text += e;
                break;
            case L'n':
                text += L'\n';
                break;
            case L'r':
                text += L'\r';
                break;
            case L't':
                text += L'\t';
                break;
            case L'b':
                text += L'\b';
                break;
            case L'f':
                text += L'\f';
                break;
            case L'u': {
                unsigned unit = 0;
                for (int i = 0; i < 4; ++i, ++m_At) {
                    if (m_At >= m_Text.size())
                        return false;
                    const wchar_t h = m_Text[m_At];
                    const int digit = h >= L'0' && h <= L'9'   ? h - L'0'
                                      : h >= L'a' && h <= L'f' ? h - L'a' + 10
                                      : h >= L'A' && h <= L'F' ? h - L'A' + 10
                                                               : -1;
                    if (digit < 0)
                        return false;
                    unit = unit * 16 + static_cast<unsigned>(digit);
                }
                text += static_cast<wchar_t>(unit);
                break;
            }
            default:
                return false;
            }
        }
    }

    const std::wstring& m_Text;
    std::size_t m_At = 0;
};

template <typename Integer>
bool IntegerOf(const std::wstring& text, Integer& value)
{
    if (text.empty() || text.size() > 24)
        return false;
    std::string ascii;
    for (const wchar_t unit : text) {
        if (!(unit == L'-' || (unit >= L'0' && unit <= L'9')))
            return false;
        ascii += static_cast<char>(unit);
    }
    const auto read = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    return read.ec == std::errc() && read.ptr == ascii.data() + ascii.size() && std::to_string(value) == ascii;
}

bool DoubleOf(const std::wstring& text, double& value)
{
    if (detail::ParseJsonDoubleText(text, value))
        return true;
    std::string ascii;
    for (const wchar_t unit : text) {
        if (unit > 0x7F)
            return false;
        ascii += static_cast<char>(unit);
    }
    return !ascii.empty() && detail::ParseJsonDouble(ascii, value);
}

std::wstring Quoted(const std::wstring& text)
{
    std::wstring out = L"\"";
    detail::AppendOneLine(out, text, true);
    return out + L'"';
}

template <typename R>
class Patcher {
public:
    explicit Patcher(R& work) : m_Work(work)
    {
        // Where the stored form first writes each object of the record as it was.
        detail::JsonTextOf(work, &m_First, L"/record");
    }

    bool Apply(const Difference& d, std::wstring& problem)
    {
        m_Difference = &d;
        std::vector<std::wstring> segments;
        if (!detail::ReadPlace(d.Place, segments) || segments[0] != L"record") {
            problem = L"not a place in a record (a place starts with /record)";
            return false;
        }
        if (d.What != Difference::Added && d.What != Difference::Removed && d.What != Difference::Changed &&
            d.What != Difference::Unequal) {
            problem = L"no such kind of difference (" + std::to_wstring(static_cast<int>(d.What)) + L")";
            return false;
        }
        m_Segments = &segments;
        m_Problem = &problem;
        return detail::Follow<false>(m_Work, segments, 1, *this);
    }

    // Lists whose tail the patch removed, shortened once every entry has applied.
    bool Finish(std::wstring& problem)
    {
        for (auto& cut : m_Cuts) {
            if (!cut.second.second(problem))
                return false;
        }
        return true;
    }

    // What detail::Follow calls: the place's last map entry or list element is added or removed
    // there.
    static constexpr bool kLastContainer = true;

    bool NoPlace(std::size_t i)
    {
        *m_Problem = L"the record has no " + Quoted((*m_Segments)[i]) + L" there";
        return false;
    }
    bool Empty(std::size_t i)
    {
        std::wstring place;
        for (std::size_t k = 0; k < i; ++k)
            detail::AppendPointerSegment(place, (*m_Segments)[k]);
        *m_Problem = L"the record holds an empty pointer at " + Quoted(place);
        return false;
    }
    template <typename M>
    bool At(M& value)
    {
        return At(value, *m_Problem);
    }
    template <typename Map>
    bool Entry(Map& map, const typename Map::key_type& key)
    {
        return Entry(map, key, *m_Problem);
    }
    template <typename T>
    bool Element(std::vector<T>& list, std::size_t index)
    {
        return Element(list, index, *m_Problem);
    }

private:
    // The value at the entry's place: changed, or only compared for an Unequal entry.
    template <typename M>
    bool At(M& value, std::wstring& problem)
    {
        const Difference& d = *m_Difference;
        if (d.What == Difference::Added || d.What == Difference::Removed) {
            problem = L"an entry added or removed where no map entry or list element is";
            return false;
        }
        if (!Holds(value, d.Before, problem))
            return false;
        if (d.What == Difference::Unequal)
            return true;
        M changed{};
        if (!Read(d.After, changed, problem))
            return false;
        Keep(value);
        value = std::move(changed);
        return true;
    }

    template <typename Map>
    bool Entry(Map& map, const typename Map::key_type& key, std::wstring& problem)
    {
        const Difference& d = *m_Difference;
        const auto found = map.find(key);
        if (d.What == Difference::Added) {
            if (found != map.end()) {
                problem = L"the entry to add is there already, holding " + Quoted(TextAt(found->second));
                return false;
            }
            typename Map::mapped_type added{};
            if (!Read(d.After, added, problem, true))
                return false;
            map.emplace(key, std::move(added));
            return true;
        }
        if (found == map.end()) {
            problem = L"the record has no such entry";
            return false;
        }
        if (d.What == Difference::Removed) {
            if (!Holds(found->second, d.Before, problem, true))
                return false;
            Keep(found->second);
            map.erase(found);
            return true;
        }
        return At(found->second, problem);
    }

    template <typename T>
    bool Element(std::vector<T>& list, std::size_t index, std::wstring& problem)
    {
        const Difference& d = *m_Difference;
        if (d.What == Difference::Added) {
            if (index != list.size()) {
                problem =
                    L"an element added at " + std::to_wstring(index) + L" to a list of " + std::to_wstring(list.size());
                return false;
            }
            T added{};
            if (!Read(d.After, added, problem, true))
                return false;
            list.push_back(std::move(added));
            return true;
        }
        if (index >= list.size()) {
            problem = L"the list has no element " + std::to_wstring(index);
            return false;
        }
        if (d.What != Difference::Removed)
            return At(list[index], problem);
        if (!Holds(list[index], d.Before, problem, true))
            return false;
        // Removed elements are the list's tail, from the first removed on, each named once.
        auto& cut = m_Cuts[&list];
        if (!cut.first) {
            cut.first = true;
            const std::size_t from = index;
            std::size_t* count = &m_CutCounts[&list];
            cut.second = [&list, from, count, place = d.Place](std::wstring& problem) {
                if (from + *count != list.size()) {
                    problem = L"the removed elements from " + Quoted(place) + L" on are not the list's whole tail";
                    return false;
                }
                list.resize(from);
                return true;
            };
        }
        ++m_CutCounts[&list];
        return true;
    }

    // A value's text as an entry gives it; `whole` for an entry added or removed whole, whose
    // value is JSON whatever its kind.
    template <typename M>
    std::wstring TextAt(const M& value, bool whole = false) const
    {
        if (whole && !(detail::kKindOf<M> == detail::ValueKind::Pointer))
            return detail::TextOf(value);
        if constexpr (std::is_same_v<M, std::wstring>) {
            return value;
        } else if constexpr (std::is_same_v<M, bool>) {
            return detail::BoolText(value);
        } else if constexpr (std::is_same_v<M, double>) {
            return detail::DoubleText(value);
        } else if constexpr (std::is_integral_v<M>) {
            return std::to_wstring(value);
        } else {
            auto& known = const_cast<detail::PlacesMet&>(m_First);
            return detail::JsonTextOf(value, &known, m_Difference->Place, true);
        }
    }

    template <typename M>
    bool Holds(const M& value, const std::wstring& before, std::wstring& problem, bool whole = false) const
    {
        const std::wstring held = TextAt(value, whole);
        if (held == before)
            return true;
        problem = L"the record holds " + Quoted(held) + L", the patch expects " + Quoted(before);
        return false;
    }

    // A value of the member's type from an entry's text.
    template <typename M>
    bool Read(const std::wstring& text, M& value, std::wstring& problem, bool whole = false)
    {
        if (whole && !std::is_same_v<M, std::wstring>)
            return ReadJson(text, value, problem);
        if constexpr (std::is_same_v<M, std::wstring>) {
            value = text;
            return true;
        } else if constexpr (std::is_same_v<M, bool>) {
            if (text != L"true" && text != L"false") {
                problem = Quoted(text) + L" is not true or false";
                return false;
            }
            value = text == L"true";
            return true;
        } else if constexpr (std::is_same_v<M, double>) {
            if (!DoubleOf(text, value)) {
                problem = Quoted(text) + L" is not a number as the stored form writes one";
                return false;
            }
            return true;
        } else if constexpr (std::is_integral_v<M>) {
            if (!IntegerOf(text, value)) {
                problem = Quoted(text) + L" is not an integer of the member's range";
                return false;
            }
            return true;
        } else {
            return ReadJson(text, value, problem);
        }
    }

    template <typename M>
    bool ReadJson(const std::wstring& text, M& value, std::wstring& problem)
    {
        WideJson json;
        if (!WideJsonReader(text).Read(json, problem))
            return false;
        m_Made.clear();
        return FromJson(json, value, m_Difference->Place, problem);
    }

    template <typename M>
    bool FromJson(const WideJson& json, M& value, const std::wstring& place, std::wstring& problem)
    {
        const auto wrong = [&problem, &place](const wchar_t* what) {
            problem = L"the value at " + Quoted(place) + L" is not " + what;
            return false;
        };
        if constexpr (std::is_same_v<M, std::wstring>) {
            if (json.kind != WideJson::String)
                return wrong(L"a text");
            value = json.text;
            return true;
        } else if constexpr (std::is_same_v<M, bool>) {
            if (json.kind != WideJson::True && json.kind != WideJson::False)
                return wrong(L"true or false");
            value = json.kind == WideJson::True;
            return true;
        } else if constexpr (std::is_same_v<M, double>) {
            if ((json.kind != WideJson::Number && json.kind != WideJson::String) || !DoubleOf(json.text, value))
                return wrong(L"a number");
            return true;
        } else if constexpr (std::is_integral_v<M>) {
            if (json.kind != WideJson::Number || !IntegerOf(json.text, value))
                return wrong(L"an integer");
            return true;
        } else if constexpr ((detail::kKindOf<M> == detail::ValueKind::Pointer)) {
            using T = typename M::element_type;
            if (json.kind == WideJson::Null) {
                value = nullptr;
                return true;
            }
            if (json.kind == WideJson::Object && json.members.size() == 1 && json.members[0].first == L"$ref") {
                if (json.members[0].second.kind != WideJson::String)
                    return wrong(L"a reference to a text place");
                return Resolve(json.members[0].second.text, value, problem);
            }
            auto object = std::make_shared<T>();
            m_Made.emplace(place, object);
            if (!FromJson(json, *object, place, problem))
                return false;
            value = std::move(object);
            return true;
        } else if constexpr ((detail::kKindOf<M> == detail::ValueKind::List)) {
            if (json.kind != WideJson::Array)
                return wrong(L"a list");
            value.clear();
            for (std::size_t i = 0; i < json.items.size(); ++i) {
                std::wstring at = place;
                detail::AppendPointerSegment(at, std::to_string(i));
                if (!FromJson(json.items[i], value.emplace_back(), at, problem))
                    return false;
            }
            return true;
        } else if constexpr ((detail::kKindOf<M> == detail::ValueKind::Map)) {
            if (json.kind != WideJson::Object)
                return wrong(L"a map");
            value.clear();
            for (const auto& member : json.members) {
                typename M::key_type key;
                if (!detail::KeyOfSegment(member.first, key) || value.count(key) != 0)
                    return wrong(L"a map of distinct keys of its type");
                std::wstring at = place;
                detail::AppendPointerSegment(at, member.first);
                if (!FromJson(member.second, value[key], at, problem))
                    return false;
            }
            return true;
        } else if constexpr (std::is_same_v<M, TextPair>) {
            if (json.kind != WideJson::Object || json.members.size() != 2 || json.members[0].first != L"first" ||
                json.members[1].first != L"second")
                return wrong(L"a pair of first and second");
            return FromJson(json.members[0].second, value.first, place + L"/first", problem) &&
                   FromJson(json.members[1].second, value.second, place + L"/second", problem);
        } else {
            if (json.kind != WideJson::Object || json.members.size() != detail::MemberCount<M>())
                return wrong(L"a record of this kind, every member given");
            std::size_t i = 0;
            bool read = true;
            detail::ForEachMember<M>([&](const auto& member) {
                if (!read)
                    return;
                const auto& given = json.members[i++];
                if (!detail::NameIs(given.first, member.name)) {
                    read = wrong(L"a record of this kind, its members in order");
                    return;
                }
                std::wstring at = place;
                detail::AppendPointerSegment(at, std::string_view(member.name));
                read = FromJson(given.second, value.*member.pointer, at, problem);
            });
            return read;
        }
    }

    // The object a reference names: one made from this entry, or one the record holds there.
    template <typename T>
    bool Resolve(const std::wstring& place, std::shared_ptr<T>& value, std::wstring& problem)
    {
        const auto made = m_Made.find(place);
        if (made != m_Made.end()) {
            value = std::static_pointer_cast<T>(made->second);
            return true;
        }
        std::vector<std::wstring> segments;
        if (!detail::ReadPlace(place, segments) || segments[0] != L"record") {
            problem = L"the reference " + Quoted(place) + L" is not a place in the record";
            return false;
        }
        PointerAt<T> at;
        if (!detail::Follow<false>(m_Work, segments, 1, at) || !at.found) {
            problem = L"the reference " + Quoted(place) + L" names no object of its kind in the record";
            return false;
        }
        value = std::move(at.found);
        return true;
    }

    // Finds the object of kind T at a place of the record.
    template <typename T>
    struct PointerAt {
        static constexpr bool kLastContainer = false;
        std::shared_ptr<T> found;
        template <typename M>
        bool At(M& value)
        {
            if constexpr (std::is_same_v<M, std::shared_ptr<T>>)
                found = value;
            return true;
        }
        bool Empty(std::size_t) { return false; }
        bool NoPlace(std::size_t) { return false; }
    };

    // Keeps an object the patch takes out alive to the end, so that no object made later takes
    // its address, which m_First may still name.
    template <typename M>
    void Keep(const M& value)
    {
        if constexpr ((detail::kKindOf<M> == detail::ValueKind::Pointer))
            m_Kept.push_back(value);
        else if constexpr (!std::is_arithmetic_v<M> && !std::is_same_v<M, std::wstring>)
            m_Kept.push_back(std::make_shared<M>(value));
    }

    R& m_Work;
    const std::vector<std::wstring>* m_Segments = nullptr; ///< Of the entry applied.
    std::wstring* m_Problem = nullptr;
    std::vector<std::shared_ptr<const void>> m_Kept;
    const Difference* m_Difference = nullptr;
    std::unordered_map<const void*, std::wstring> m_First;
    std::unordered_map<std::wstring, std::shared_ptr<void>> m_Made;
    std::map<const void*, std::pair<bool, std::function<bool(std::wstring&)>>> m_Cuts;
    std::map<const void*, std::size_t> m_CutCounts;
};

template <typename T>
bool ApplyTo(T& record, const std::vector<Difference>& differences, PatchError* error)
{
    T work;
    Copier().Value(record, work);
    Patcher<T> patcher(work);
    std::wstring problem;
    for (const Difference& d : differences) {
        if (!patcher.Apply(d, problem)) {
            if (error)
                *error = PatchError{d.Place, problem};
            return false;
        }
    }
    if (!patcher.Finish(problem)) {
        if (error)
            *error = PatchError{L"", problem};
        return false;
    }
    record = std::move(work);
    if (error)
        *error = PatchError();
    return true;
}

} // namespace

#define KESTREL_PATCH_OF(Record) \
  bool ApplyDifferences(Record& record, const std::vector<Difference>& differences, PatchError* error) \
  { \
    return ApplyTo(record, differences, error); \
  }

KESTREL_STORED_RECORDS(KESTREL_PATCH_OF)

#undef KESTREL_PATCH_OF

} // namespace kestrel
