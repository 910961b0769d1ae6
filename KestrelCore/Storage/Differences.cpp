#include <KestrelCore/Storage/Differences.h>

#include <KestrelCore/KestrelCore.h>
#include <KestrelCore/Library/Internal/ParameterValues.h>
#include <KestrelCore/Storage/Internal/JsonRecords.h>
#include <KestrelCore/Storage/Internal/JsonText.h>
#include <KestrelCore/Storage/Internal/JsonWriter.h>
#include <KestrelCore/Storage/Internal/StoredRecords.h>
#include <KestrelCore/Storage/Internal/Walk.h>

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace kestrel {

namespace {

// Calls `visit(member, member of a, member of b)` for each member of two records of one kind, in
// the order of the stored form, `member` the record table's entry of it.
template <typename T, typename Visit>
void MemberPairs(const T& a, const T& b, Visit&& visit)
{
    detail::ForEachMember<T>([&](const auto& member) { visit(member, a.*member.pointer, b.*member.pointer); });
}

// ---------------------------------------------------------------------------------------------
// The walk that compares two records and lists where they differ.

// Records whose operator== the equality view follows: those that declare one. Every other record
// is compared member by member in both views, sharing only in the second.
template <typename T, typename = void>
struct HasEquality : std::false_type {
};
template <typename T>
struct HasEquality<T, std::void_t<decltype(std::declval<T&>() == std::declval<const T&>())>> : std::true_type {
};

template <bool kExact, bool kSharing>
class Walk {
public:
    // `exact`: compare every member exactly (the member-by-member view, and the equality view of
    // records without ==). `sharing`: also compare which pointers share one object.
    Walk() = default;

    std::vector<Difference> Take() { return std::move(m_Found); }

    // Two records of one kind, member by member; in the equality view without the members their
    // operator== skips.
    template <typename T>
    void Record(const T& a, const T& b)
    {
        MemberPairs(a, b, [&](const auto& member, const auto& x, const auto& y) {
            // The equality view skips the members operator== skips; IParameter's == is followed
            // by Parameter(), not member by member.
            if (kExact || !(member.facts & detail::kSkippedByEquality))
                RecordMember(a, b, member.name, x, y);
        });
    }

    // Two parameters as IParameter::operator== compares them: unequal when either has no
    // definition, else the values by the first one's StorageType, then the definitions by content.
    // `unequal`: their operator!= has said so already, so with equal definitions the values differ.
    void Parameter(const IParameter& a, const IParameter& b, bool unequal)
    {
        if (!a.ParameterDefinition || !b.ParameterDefinition) {
            if (a.Value != b.Value) {
                const Into into(m_Place, "Value");
                ValueChanged(a, b);
            }
            const Into into(m_Place, "ParameterDefinition");
            if (a.ParameterDefinition || b.ParameterDefinition) {
                Changed(detail::TextOf(a.ParameterDefinition), detail::TextOf(b.ParameterDefinition));
            } else {
                Emit(Difference::Unequal, L"null", L"null");
                m_Found.back().Reason = L"a parameter without a definition equals no parameter, itself included";
            }
            return;
        }
        const bool sameDefinitions =
            a.ParameterDefinition == b.ParameterDefinition || !(*a.ParameterDefinition != *b.ParameterDefinition);
        if ((unequal && sameDefinitions) ||
            !detail::ParameterValuesMatch(a.ParameterDefinition->StorageType, a.Value, b.Value)) {
            const Into into(m_Place, "Value");
            ValueChanged(a, b);
        }
        if (!sameDefinitions) {
            const Into into(m_Place, "ParameterDefinition");
            Pointed(a.ParameterDefinition, b.ParameterDefinition);
        }
    }

private:
    using Into = detail::PlaceSteps::Into;

    void Emit(Difference::Kind what, std::wstring before, std::wstring after)
    {
        Difference& d = m_Found.emplace_back(); // filled in place
        d.Place = m_Place.Text();
        d.What = what;
        d.Before = std::move(before);
        d.After = std::move(after);
    }
    void Changed(std::wstring before, std::wstring after)
    {
        Emit(Difference::Changed, std::move(before), std::move(after));
    }
    void ValueChanged(const IParameter& a, const IParameter& b)
    {
        Changed(a.Value, b.Value);
        m_Found.back().DisplayBefore = a.GetDisplayValue();
        m_Found.back().DisplayAfter = b.GetDisplayValue();
    }

    // One member of two records: a parameter's Value with the values as shown.
    template <typename T, typename M>
    void RecordMember(const T& a, const T& b, const char* name, const M& x, const M& y)
    {
        if constexpr (std::is_same_v<T, IParameter>) {
            if (static_cast<const void*>(&x) == &a.Value) {
                if (a.Value != b.Value) {
                    const Into into(m_Place, name);
                    ValueChanged(a, b);
                }
                return;
            }
        }
        Member(name, x, y);
    }

    // A map entry on one side only.
    template <typename Entry>
    void Removed(const Entry& entry)
    {
        const Into at(m_Place, entry.first);
        Emit(Difference::Removed, SideText(entry.second, m_SeenBefore), std::wstring());
    }
    template <typename Entry>
    void Added(const Entry& entry)
    {
        const Into at(m_Place, entry.first);
        Emit(Difference::Added, std::wstring(), SideText(entry.second, m_SeenAfter));
    }

    // One member: a leaf is compared before its name joins the place.
    template <typename M>
    void Member(const char* name, const M& a, const M& b)
    {
        if constexpr (detail::kKindOf<M> == detail::ValueKind::Leaf) {
            if (!detail::SameLeaf(a, b)) {
                const Into into(m_Place, name);
                Changed(detail::LeafText(a), detail::LeafText(b));
            }
        } else {
            const Into into(m_Place, name);
            Element(a, b);
        }
    }

    // The values of members, list elements and map entries, at the current place, by their kind.
    template <typename V>
    void Element(const V& a, const V& b)
    {
        constexpr detail::ValueKind kind = detail::kKindOf<V>;
        if constexpr (kind == detail::ValueKind::Leaf) {
            if (!detail::SameLeaf(a, b))
                Changed(detail::LeafText(a), detail::LeafText(b));
        } else if constexpr (kind == detail::ValueKind::TextPair) {
            Member("first", a.first, b.first);
            Member("second", a.second, b.second);
        } else if constexpr (kind == detail::ValueKind::Record) {
            Record(a, b);
        } else if constexpr (kind == detail::ValueKind::Pointer) {
            if (!Skippable(a, b))
                Pointed(a, b);
        } else if constexpr (kind == detail::ValueKind::List) {
            List(a, b);
        } else {
            Map(a, b);
        }
    }

    // Lists by index: the elements both have, then those of one side only.
    template <typename T>
    void List(const std::vector<T>& a, const std::vector<T>& b)
    {
        const std::size_t common = a.size() < b.size() ? a.size() : b.size();
        for (std::size_t i = 0; i < common; ++i) {
            const Into at(m_Place, static_cast<long long>(i));
            Element(a[i], b[i]);
        }
        for (std::size_t i = common; i < a.size(); ++i) {
            const Into at(m_Place, static_cast<long long>(i));
            Emit(Difference::Removed, detail::TextOf(a[i]), std::wstring());
        }
        for (std::size_t i = common; i < b.size(); ++i) {
            const Into at(m_Place, static_cast<long long>(i));
            Emit(Difference::Added, std::wstring(), detail::TextOf(b[i]));
        }
    }
    // Both maps are ordered by key, so one walk side by side finds every key of one side only.
    template <typename Key, typename T>
    void Map(const std::map<Key, T>& a, const std::map<Key, T>& b)
    {
        auto l = a.begin();
        auto r = b.begin();
        while (l != a.end() && r != b.end()) {
            if (l->first == r->first) { // the common case first: one cheap test per entry
                if (!Skippable(l->second, r->second)) {
                    const Into at(m_Place, l->first);
                    if constexpr (detail::kKindOf<T> == detail::ValueKind::Pointer)
                        Pointed(l->second, r->second);
                    else
                        Element(l->second, r->second);
                }
                ++l;
                ++r;
            } else if (l->first < r->first) {
                Removed(*l++);
            } else {
                Added(*r++);
            }
        }
        while (l != a.end())
            Removed(*l++);
        while (r != b.end())
            Added(*r++);
    }

    // Whether two pointers may be passed over without a look inside, when sharing is not looked
    // at and neither is empty: in the exact view the same object, which holds the same members; in
    // the equality view, objects whose own operator!= says they are equal (a definition also where
    // it is the same object; the same parameter may still differ from itself, when it has no
    // definition). A specification is walked, so that its parameters are compared once. Map entries
    // are tested before a step is added to the place, so that an equal entry costs its own
    // operator!= and little more.
    template <typename T>
    bool Skippable(const T& a, const T& b) const
    {
        if constexpr (detail::kKindOf<T> != detail::ValueKind::Pointer) {
            return false;
        } else {
            using Object = typename T::element_type;
            if (kSharing || !a || !b)
                return false;
            if (kExact)
                return a == b;
            if constexpr (HasEquality<Object>::value && !std::is_same_v<Object, ISpecification>)
                return (std::is_same_v<Object, IParameterDefinition> && a == b) || !(*a != *b);
            return false;
        }
    }

    template <typename T>
    void Pointed(const std::shared_ptr<T>& a, const std::shared_ptr<T>& b)
    {
        if (!a || !b) {
            if (a || b) {
                Changed(SideText(a, m_SeenBefore), SideText(b, m_SeenAfter));
            }
            return;
        }
        if (kSharing && !Unshared(a, b))
            return;
        Contents(*a, *b);
    }

    // Whether the objects of two pointers at the current place, neither empty, are first met here on
    // both sides, and so are compared member by member; else, where either was first met at another
    // place than the other, the pointers are one change. An object no other pointer owns is met
    // only here; the others are noted where first met, and the place is spelled out only then.
    template <typename T>
    bool Unshared(const std::shared_ptr<T>& a, const std::shared_ptr<T>& b)
    {
        std::wstring_view before;
        std::wstring_view after;
        const bool metBefore = a.use_count() != 1 && m_SeenBefore.Find(a.get(), before);
        const bool metAfter = b.use_count() != 1 && m_SeenAfter.Find(b.get(), after);
        if (!metBefore && !metAfter) {
            if (a.use_count() != 1 || b.use_count() != 1) {
                m_Here.clear();
                m_Place.AppendText(m_Here);
                if (a.use_count() != 1)
                    m_SeenBefore.Note(a.get(), m_Here);
                if (b.use_count() != 1)
                    m_SeenAfter.Note(b.get(), m_Here);
            }
            return true;
        }
        // Where one side meets its object first here, the object is written in full and what it
        // holds is met here too.
        if (!metBefore || !metAfter || before != after)
            Changed(SideText(a, m_SeenBefore), SideText(b, m_SeenAfter));
        return false;
    }

    void Contents(const IParameter& a, const IParameter& b)
    {
        if (kExact)
            Record(a, b);
        else
            Parameter(a, b, true); // reached only once their operator!= has said they differ
    }
    template <typename T>
    void Contents(const T& a, const T& b)
    {
        Record(a, b);
    }

    // A value at the current place as one side holds it: member by member, with the sharing
    // the stored form writes (an object met before on that side as a reference), every object met
    // first here noted in `seen`; otherwise in full.
    template <typename T>
    std::wstring SideText(const T& value, detail::PlacesMet& seen)
    {
        if (!kSharing || std::is_same_v<T, std::wstring>)
            return detail::TextOf(value);
        return detail::JsonTextOf(value, &seen, m_Place.Text());
    }

    detail::PlaceSteps m_Place;
    const Into m_Record{m_Place, "record"}; // where the stored form holds the record
    std::vector<Difference> m_Found;
    // Member by member: each object met, by address, with the place it was first met at.
    std::wstring m_Here; // the current place, spelled out where an object is first met
    detail::PlacesMet m_SeenBefore;
    detail::PlacesMet m_SeenAfter;
};

// The equality view of a record with ==; a parameter is compared by its value rule.
template <typename T>
void WalkByEquality(Walk<false, false>& walk, const T& a, const T& b)
{
    walk.Record(a, b);
}

void WalkByEquality(Walk<false, false>& walk, const IParameter& a, const IParameter& b)
{
    walk.Parameter(a, b, false);
}

// The views are walks of their own, so that the equality view's walk tests no flag per entry.
template <typename T>
std::vector<Difference> DifferencesOf(const T& before, const T& after, DifferenceView view)
{
    if (view == DifferenceView::MemberByMember) {
        Walk<true, true> walk;
        walk.Record(before, after);
        return walk.Take();
    }
    if constexpr (HasEquality<T>::value) {
        Walk<false, false> walk;
        WalkByEquality(walk, before, after);
        return walk.Take();
    } else {
        Walk<true, false> walk;
        walk.Record(before, after);
        return walk.Take();
    }
}

// A value as the rendering shows it: always a JSON string, quotes included, on one line.
void AppendShown(std::wstring& out, const std::wstring& value)
{
    out += L'"';
    detail::AppendOneLine(out, value, true);
    out += L'"';
}

// A place as the rendering shows it: the JSON Pointer as a JSON string's body would hold it, with
// a space as `\u0020`, so that the first space of a line ends its place.
void AppendPlace(std::wstring& out, const std::wstring& place)
{
    const std::size_t start = out.size();
    detail::AppendOneLine(out, place, true);
    for (std::size_t i = out.find(L' ', start); i != std::wstring::npos; i = out.find(L' ', i))
        out.replace(i, 1, L"\\u0020");
}

} // namespace

#define KESTREL_DIFFERENCES_OF(Record) \
  std::vector<Difference> GetDifferences(const Record& before, const Record& after, DifferenceView view) \
  { \
    return DifferencesOf(before, after, view); \
  }

KESTREL_STORED_RECORDS(KESTREL_DIFFERENCES_OF)

#undef KESTREL_DIFFERENCES_OF

std::wstring RenderDifferences(const std::vector<Difference>& differences)
{
    std::wstring out;
    for (const Difference& d : differences) {
        AppendPlace(out, d.Place);
        switch (d.What) {
        case Difference::Added:
            out += L" added ";
            AppendShown(out, d.After);
            break;
        case Difference::Removed:
            out += L" removed ";
            AppendShown(out, d.Before);
            break;
        case Difference::Changed:
            out += L" changed ";
            AppendShown(out, d.Before);
            out += L" -> ";
            AppendShown(out, d.After);
            break;
        case Difference::Unequal:
            out += L" unequal ";
            AppendShown(out, d.Before);
            out += L" because ";
            AppendShown(out, d.Reason);
            break;
        }
        if (!d.DisplayBefore.empty() || !d.DisplayAfter.empty()) {
            out += L" (shown ";
            AppendShown(out, d.DisplayBefore);
            out += L" -> ";
            AppendShown(out, d.DisplayAfter);
            out += L')';
        }
        out += L'\n';
    }
    return out;
}

} // namespace kestrel
