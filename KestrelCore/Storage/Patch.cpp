// Patches: a list of differences applied to a record.

#include <KestrelCore/Storage/Merge.h>

#include <KestrelCore/KestrelCore.h>
#include <KestrelCore/Library/Internal/RecordTable.h>
#include <KestrelCore/Storage/Internal/JsonCommon.h>
#include <KestrelCore/Storage/Internal/JsonRead.h>
#include <KestrelCore/Storage/Internal/JsonText.h>
#include <KestrelCore/Storage/Internal/JsonWriter.h>
#include <KestrelCore/Storage/Internal/StoredRecords.h>
#include <KestrelCore/Storage/Internal/Walk.h>

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kestrel {

namespace {

// The record is first copied whole, sharing kept, so that the patched record shares
// nothing with it; each entry is then applied to the copy at its place, its Before checked
// against what the copy holds, and the copy replaces the record only once every entry applied.

// A copy of a record with new objects throughout, shared where the source shares.
class Copier {
public:
    template <typename M>
    void Value(const M& in, M& out)
    {
        if constexpr (detail::kKindOf<M> == detail::ValueKind::Pointer) {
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
        } else if constexpr (detail::kKindOf<M> == detail::ValueKind::Map) {
            out.clear();
            for (const auto& entry : in)
                Value(entry.second, out.emplace_hint(out.end(), entry.first, typename M::mapped_type())->second);
        } else if constexpr (detail::kKindOf<M> == detail::ValueKind::Record) {
            detail::ForEachMember<M>([&](const auto& member) { Value(in.*member.pointer, out.*member.pointer); });
        } else {
            out = in;
        }
    }

private:
    std::unordered_map<const void*, std::shared_ptr<void>> m_Copies;
};

std::wstring Quoted(const std::wstring& text)
{
    std::wstring out = L"\"";
    detail::AppendOneLine(out, text, true);
    return out + L'"';
}

template <typename R>
class Patcher : detail::JsonObjectsOutside {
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
    // The value at the entry's place: changed, or only compared for an Unequal entry.
    template <typename M>
    bool At(M& value)
    {
        const Difference& d = *m_Difference;
        std::wstring& problem = *m_Problem;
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
    bool Entry(Map& map, const typename Map::key_type& key)
    {
        const Difference& d = *m_Difference;
        std::wstring& problem = *m_Problem;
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
        return At(found->second);
    }

    template <typename T>
    bool Element(std::vector<T>& list, std::size_t index)
    {
        const Difference& d = *m_Difference;
        std::wstring& problem = *m_Problem;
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
            return At(list[index]);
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

private:
    // A value's text as an entry gives it; `whole` for an entry added or removed whole, whose
    // value is JSON whatever its kind.
    template <typename M>
    std::wstring TextAt(const M& value, bool whole = false) const
    {
        if (whole && detail::kKindOf<M> != detail::ValueKind::Pointer)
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

    // A value of the member's type from an entry's text, read as the stored form reads a value at
    // the entry's place: a text as it is, anything else as JSON, but for a double's "NaN" and
    // "Infinity" forms, which an entry gives without their quotes unless `whole`.
    template <typename M>
    bool Read(const std::wstring& text, M& value, std::wstring& problem, bool whole = false)
    {
        if constexpr (std::is_same_v<M, std::wstring>) {
            value = text;
            return true;
        } else {
            std::string json;
            std::string why;
            std::wstring inside;
            double special = 0;
            R read;
            if (std::is_same_v<M, double> && !whole && detail::ParseJsonDoubleText(text, special))
                json = '"' + detail::ToUtf8(text) + '"';
            else if (!detail::JsonToUtf8(text, json, &why))
                why = "not a JSON value: " + why;
            if (why.empty() &&
                detail::ReadJsonValueAt(json, m_Difference->Place, *m_Segments, read, *this, &why, &inside)) {
                Taken<M> taken{value};
                return detail::Follow<true>(read, *m_Segments, 1, taken);
            }
            if (detail::kKindOf<M> == detail::ValueKind::Leaf && !whole) {
                problem =
                    Quoted(text) + (std::is_same_v<M, bool>     ? L" is not true or false"
                                    : std::is_same_v<M, double> ? L" is not a number as the stored form writes one"
                                                                : L" is not an integer of the member's range");
                return false;
            }
            std::wstring said;
            detail::DecodeUtf8(why.data(), why.size(), why.size(), said);
            problem = L"the value does not read at its place: " + said;
            if (!inside.empty())
                problem += L" (at " + Quoted(m_Difference->Place + inside) + L")";
            return false;
        }
    }

    // Takes the value read out of the record it was read into.
    template <typename M>
    struct Taken {
        M& value;
        template <typename V>
        bool At(V& read)
        {
            if constexpr (std::is_same_v<V, M>)
                value = std::move(read);
            return std::is_same_v<V, M>;
        }
        bool Empty(std::size_t) { return false; }
        bool NoPlace(std::size_t) { return false; }
    };

    // The object at a place of the record, for a reference from a value read (JsonObjectsOutside).
    bool Find(const std::wstring& pointer, Object& found) override
    {
        std::vector<std::wstring> segments;
        ObjectAt at{found};
        return detail::ReadPlace(pointer, segments) && segments[0] == L"record" &&
               detail::Follow<false>(m_Work, segments, 1, at) && found.object;
    }

    struct ObjectAt {
        static constexpr bool kLastContainer = false;
        Object& found;
        template <typename V>
        bool At(V& value)
        {
            if constexpr (detail::kKindOf<V> == detail::ValueKind::Pointer) {
                using T = typename V::element_type;
                found = Object{detail::KindOf<T>(), detail::RecordTable<T>::kName, value};
            }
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
        if constexpr (detail::kKindOf<M> == detail::ValueKind::Pointer)
            m_Kept.push_back(value);
        else if constexpr (!std::is_arithmetic_v<M> && !std::is_same_v<M, std::wstring>)
            m_Kept.push_back(std::make_shared<M>(value));
    }

    R& m_Work;
    const std::vector<std::wstring>* m_Segments = nullptr; ///< Of the entry applied.
    std::wstring* m_Problem = nullptr;
    std::vector<std::shared_ptr<const void>> m_Kept;
    const Difference* m_Difference = nullptr;
    detail::PlacesMet m_First;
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
