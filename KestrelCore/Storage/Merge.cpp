#include <KestrelCore/Storage/Merge.h>

#include <KestrelCore/KestrelCore.h>
#include <KestrelCore/Library/Internal/RecordTable.h>
#include <KestrelCore/Storage/Internal/JsonText.h>
#include <KestrelCore/Storage/Internal/JsonWriter.h>
#include <KestrelCore/Storage/Internal/ProbedTable.h>
#include <KestrelCore/Storage/Internal/StoredRecords.h>
#include <KestrelCore/Storage/Internal/Walk.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace kestrel {

namespace {

using detail::kKindOf;
using detail::ValueKind;
using TextPair = std::pair<std::wstring, std::wstring>;

// Whether two values hold the same stored bytes, sharing aside: every member, every text exactly
// and every double bit for bit.
template <typename M>
bool Same(const M& a, const M& b)
{
    constexpr ValueKind kind = kKindOf<M>;
    if constexpr (kind == ValueKind::Leaf) {
        return detail::SameLeaf(a, b);
    } else if constexpr (kind == ValueKind::TextPair) {
        return a == b;
    } else if constexpr (kind == ValueKind::Pointer) {
        return a == b || (a && b && Same(*a, *b));
    } else if constexpr (kind == ValueKind::List) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), Same<typename M::value_type>);
    } else if constexpr (kind == ValueKind::Map) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const auto& l, const auto& r) {
                   return l.first == r.first && Same(l.second, r.second);
               });
    } else {
        bool same = true;
        detail::ForEachMember<M>(
            [&](const auto& member) { same = same && Same(a.*member.pointer, b.*member.pointer); });
        return same;
    }
}

// A value's text, as a conflict gives it: a leaf as the differences give one, anything else its
// compact JSON.
template <typename M>
std::wstring ValueText(const M& value)
{
    if constexpr (kKindOf<M> == ValueKind::Leaf)
        return detail::LeafText(value);
    else
        return detail::TextOf(value);
}

// ---------------------------------------------------------------------------------------------
// The three-way merge (docs/merging.md), in two walks. The first goes through the three records
// side by side, place by place in the stored order, into each object where it is first met (its
// home); it numbers each input's objects in the order they are met and matches each edit's objects
// to the base's by place. The second merges the records object by object: each object of the
// merge (a base object with the edits' matching ones, or an object new in an edit) is merged once,
// the first time a place of any input is bound to it, and each place is decided on what the three
// hold there, a pointer on the object it is bound to.

enum Side : int { kBase = 0, kOurs = 1, kTheirs = 2 };
constexpr std::uint32_t kNone = 0xffffffffu;

// Whether a value of type M can hold a pointer, so that the first walk must go into it.
template <typename M>
constexpr bool HasObjects();

template <typename Members>
struct AnyHasObjects;
template <typename... Entries>
struct AnyHasObjects<std::tuple<Entries...>> {
    static constexpr bool value = (HasObjects<typename Entries::Member>() || ...);
};

template <typename T>
constexpr bool RecordHasObjects()
{
    using Table = detail::RecordTable<T>;
    constexpr bool own = AnyHasObjects<std::decay_t<decltype(Table::kMembers)>>::value;
    if constexpr (std::is_void_v<typename Table::Base>)
        return own;
    else
        return own || RecordHasObjects<typename Table::Base>();
}

template <typename M>
constexpr bool HasObjects()
{
    constexpr ValueKind kind = kKindOf<M>;
    if constexpr (kind == ValueKind::Pointer)
        return true;
    else if constexpr (kind == ValueKind::List || kind == ValueKind::Map)
        return HasObjects<typename detail::ValueTraits<M>::Element>();
    else if constexpr (kind == ValueKind::Record)
        return RecordHasObjects<M>();
    else
        return false;
}

// Calls `f(key, values)` for each key of the three maps (any of them null), in key order, with the
// value each map holds under it (null where it has none).
template <typename Key, typename V, typename F>
void ForEachEntry(const std::map<Key, V>* const (&in)[3], F&& f)
{
    using Iterator = typename std::map<Key, V>::const_iterator;
    Iterator at[3];
    Iterator end[3];
    for (int s = 0; s < 3; ++s) {
        if (in[s]) {
            at[s] = in[s]->begin();
            end[s] = in[s]->end();
        }
    }
    const auto live = [&](int s) { return in[s] && at[s] != end[s]; };
    for (;;) {
        const Key* key = nullptr;
        for (int s = 0; s < 3; ++s) {
            if (live(s) && (!key || at[s]->first < *key))
                key = &at[s]->first;
        }
        if (!key)
            break;
        const Key current = *key;
        const V* values[3] = {nullptr, nullptr, nullptr};
        for (int s = 0; s < 3; ++s) {
            if (live(s) && !(current < at[s]->first)) {
                values[s] = &at[s]->second;
                ++at[s];
            }
        }
        f(current, values);
    }
}

template <typename Owner, typename Member>
auto Part(const Owner* owner, Member member) -> const std::decay_t<decltype(owner->*member)>*
{
    return owner ? &(owner->*member) : nullptr;
}

// An object of the merge: the base's object numbered `number` (input kBase), or an object new in
// an edit (kOurs, kTheirs; one new in both, alike and first held at one place, is ours').
struct Identity {
    int input = kBase;
    std::uint32_t number = kNone;
    bool operator==(const Identity& other) const { return input == other.input && number == other.number; }
};

// What the first walk learns.
class Matching {
public:
    template <typename M>
    void Walk(const M* const (&in)[3])
    {
        if constexpr (!HasObjects<M>()) {
            return;
        } else if constexpr (kKindOf<M> == ValueKind::Pointer) {
            Pointer(in);
        } else if constexpr (kKindOf<M> == ValueKind::Map) {
            ForEachEntry(in, [&](const auto&, const auto* const(&values)[3]) { Walk(values); });
        } else {
            static_assert(kKindOf<M> != ValueKind::List, "a list whose elements hold objects");
            detail::ForEachMember<M>([&](const auto& member) {
                const std::decay_t<decltype(in[0]->*member.pointer)>* parts[3] = {
                    Part(in[0], member.pointer), Part(in[1], member.pointer), Part(in[2], member.pointer)};
                Walk(parts);
            });
        }
    }

    // Objects new in both edits are one only where neither was matched after all.
    void Finish()
    {
        for (std::uint32_t n = 0; n < m_Twin[kOurs].size(); ++n) {
            const std::uint32_t twin = m_Twin[kOurs][n];
            if (twin != kNone && (m_ToBase[kOurs][n] != kNone || m_ToBase[kTheirs][twin] != kNone)) {
                m_Twin[kOurs][n] = kNone;
                m_Twin[kTheirs][twin] = kNone;
            }
        }
    }

    // The number of an object of `input`, or kNone. Only the objects held by more than one
    // pointer are looked up by address in the walk; the others, asked for out of the order they
    // were met in, are all put in a table of their own the first time.
    std::uint32_t Number(int input, const void* object) const
    {
        const std::uint32_t shared = SharedNumber(input, object);
        if (shared != kNone)
            return shared;
        if (!m_AllKnown[input]) {
            m_AllKnown[input] = true;
            for (std::uint32_t n = 0; n < m_Objects[input].size(); ++n)
                m_All[input].Insert(Known{m_Objects[input][n], n});
        }
        return Look(m_All[input], object);
    }

    // The number of `object` of `input`, where the objects are most often asked for in the order
    // they were met: `next` is where the last one asked for was, plus one.
    std::uint32_t NumberAfter(int input, const void* object, std::uint32_t& next) const
    {
        if (next < m_Objects[input].size() && m_Objects[input][next] == object)
            return next++;
        const std::uint32_t number = Number(input, object);
        next = number + 1;
        return number;
    }

    Identity Of(int input, std::uint32_t number) const
    {
        if (input != kBase && m_ToBase[input][number] != kNone)
            return {kBase, m_ToBase[input][number]};
        if (input == kTheirs && m_Twin[kTheirs][number] != kNone)
            return {kOurs, m_Twin[kTheirs][number]};
        return {input, number};
    }

    // The object of `input` that is `id`, or null where that input does not hold it.
    const void* ObjectOf(const Identity& id, int input) const
    {
        std::uint32_t number = kNone;
        if (id.input == input)
            number = id.number;
        else if (id.input == kBase)
            number = m_FromBase[input][id.number];
        else if (id.input == kOurs && input == kTheirs)
            number = m_Twin[kOurs][id.number];
        return number == kNone ? nullptr : m_Objects[input][number];
    }

    std::size_t Count(int input) const { return m_Objects[input].size(); }
    // Whether `input` (an edit) holds the base's object `number` anywhere.
    bool Holds(int input, std::uint32_t number) const { return m_FromBase[input][number] != kNone; }
    // The base object in whose home the base's object `number` has its own (kNone: the record's).
    std::uint32_t HolderOf(std::uint32_t number) const { return m_Holder[number]; }

private:
    struct Known {
        const void* key = nullptr;
        std::uint32_t number = 0;
        bool Free() const { return key == nullptr; }
        std::uint64_t Hash() const { return Matching::Hash(key); }
    };
    static std::uint64_t Hash(const void* object) { return reinterpret_cast<std::uintptr_t>(object); }

    static std::uint32_t Look(const detail::ProbedTable<Known>& table, const void* object)
    {
        const Known* known = table.Find(Hash(object), [object](const Known& k) { return k.key == object; });
        return known ? known->number : kNone;
    }
    std::uint32_t SharedNumber(int input, const void* object) const { return Look(m_Shared[input], object); }

    template <typename T>
    void Pointer(const std::shared_ptr<T>* const (&in)[3])
    {
        std::uint32_t number[3] = {kNone, kNone, kNone};
        const T* first[3] = {nullptr, nullptr, nullptr};
        for (int s = 0; s < 3; ++s) {
            if (in[s] && *in[s]) {
                const bool shared = in[s]->use_count() > 1;
                number[s] = shared ? SharedNumber(s, in[s]->get()) : kNone;
                if (number[s] == kNone) {
                    number[s] = Add(s, in[s]->get(), shared);
                    first[s] = in[s]->get();
                }
            }
        }
        for (const int s : {kOurs, kTheirs}) {
            if (number[kBase] != kNone && number[s] != kNone && m_FromBase[s][number[kBase]] == kNone &&
                m_ToBase[s][number[s]] == kNone) {
                m_FromBase[s][number[kBase]] = number[s];
                m_ToBase[s][number[s]] = number[kBase];
            }
        }
        if (first[kOurs] && first[kTheirs] && m_ToBase[kOurs][number[kOurs]] == kNone &&
            m_ToBase[kTheirs][number[kTheirs]] == kNone && Same(*first[kOurs], *first[kTheirs])) {
            m_Twin[kOurs][number[kOurs]] = number[kTheirs];
            m_Twin[kTheirs][number[kTheirs]] = number[kOurs];
        }
        if (first[kBase] || first[kOurs] || first[kTheirs]) {
            const std::uint32_t outer = m_Inside;
            if (first[kBase])
                m_Inside = number[kBase];
            Walk(first);
            m_Inside = outer;
        }
    }

    std::uint32_t Add(int input, const void* object, bool shared)
    {
        const auto number = static_cast<std::uint32_t>(m_Objects[input].size());
        m_Objects[input].push_back(object);
        if (shared)
            m_Shared[input].Insert(Known{object, number});
        if (input == kBase) {
            m_FromBase[kOurs].push_back(kNone);
            m_FromBase[kTheirs].push_back(kNone);
            m_Holder.push_back(m_Inside);
        } else {
            m_ToBase[input].push_back(kNone);
            m_Twin[input].push_back(kNone);
        }
        return number;
    }

    detail::ProbedTable<Known> m_Shared[3];      // the objects held by more than one pointer
    mutable detail::ProbedTable<Known> m_All[3]; // every object, made when first needed
    mutable bool m_AllKnown[3] = {false, false, false};
    std::vector<const void*> m_Objects[3];    // each input's objects by number
    std::vector<std::uint32_t> m_ToBase[3];   // [kOurs], [kTheirs]: the base object each object is
    std::vector<std::uint32_t> m_FromBase[3]; // [kOurs], [kTheirs]: each base object's object there
    std::vector<std::uint32_t> m_Twin[3];     // [kOurs], [kTheirs]: the other edit's twin of a new object
    std::vector<std::uint32_t> m_Holder;      // see HolderOf
    std::uint32_t m_Inside = kNone;           // the base object whose home the walk is in
};

// A run of the base's elements [from, to) that one edit replaced by its elements [at, end).
struct Run {
    std::size_t from, to, at, end;
    int side;
};

// Past this many cells of the table of common lengths, the middles of two lists (what lies
// between their common head and tail) are one run.
constexpr std::size_t kMaxLengthTable = std::size_t(1) << 22;

// The runs of `edit` against `base`, by a longest common subsequence of their elements.
template <typename E>
void RunsOf(const std::vector<E>& base, const std::vector<E>& edit, int side, std::vector<Run>& runs)
{
    std::size_t head = 0;
    while (head < base.size() && head < edit.size() && Same(base[head], edit[head]))
        ++head;
    std::size_t tail = 0;
    while (tail < base.size() - head && tail < edit.size() - head &&
           Same(base[base.size() - 1 - tail], edit[edit.size() - 1 - tail]))
        ++tail;
    const std::size_t n = base.size() - head - tail;
    const std::size_t m = edit.size() - head - tail;
    if (n == 0 && m == 0)
        return;
    if (n == 0 || m == 0 || (n + 1) * (m + 1) > kMaxLengthTable) {
        runs.push_back(Run{head, head + n, head, head + m, side});
        return;
    }
    // length[i][j]: the longest common subsequence of the middles from i and j on.
    std::vector<std::uint32_t> length((n + 1) * (m + 1), 0);
    const auto at = [&length, m](std::size_t i, std::size_t j) -> std::uint32_t& { return length[i * (m + 1) + j]; };
    for (std::size_t i = n; i-- > 0;) {
        for (std::size_t j = m; j-- > 0;)
            at(i, j) =
                Same(base[head + i], edit[head + j]) ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
    }
    std::size_t i = 0;
    std::size_t j = 0;
    std::size_t runFrom = 0;
    std::size_t runAt = 0;
    const auto close = [&] {
        if (runFrom != i || runAt != j)
            runs.push_back(Run{head + runFrom, head + i, head + runAt, head + j, side});
    };
    while (i < n || j < m) {
        if (i < n && j < m && Same(base[head + i], edit[head + j])) {
            close();
            runFrom = ++i;
            runAt = ++j;
        } else if (j < m && (i == n || at(i, j + 1) >= at(i + 1, j))) {
            ++j;
        } else {
            ++i;
        }
    }
    close();
}

// Whether two runs touch one element of the base, or insert at one position: an insertion just
// before or after a run touches nothing of it.
bool Touch(const Run& a, const Run& b)
{
    const bool insertsA = a.from == a.to;
    const bool insertsB = b.from == b.to;
    if (insertsA && insertsB)
        return a.from == b.from;
    if (insertsA)
        return b.from < a.from && a.from < b.to;
    if (insertsB)
        return a.from < b.from && b.from < a.to;
    return a.from < b.to && b.from < a.to;
}

// A span's segment of a place: "3" for the base's element 3 alone, "3-5" for elements 3 and 4,
// "3-3" for the position before element 3.
std::wstring SpanSegment(std::size_t from, std::size_t to)
{
    return to == from + 1 ? std::to_wstring(from) : std::to_wstring(from) + L'-' + std::to_wstring(to);
}

// Where the merged record holds a conflict of a list's span: the list's place, and the span's
// first element and length in the merged list. An empty place for any other conflict.
struct MergedSpan {
    std::wstring list;
    std::size_t at = 0;
    std::size_t count = 0;
};

class Merger {
public:
    Merger(const Matching& matching, int choice, const std::map<std::wstring, int>& choices)
        : m_Matching(matching), m_Choice(choice), m_Choices(choices)
    {
        for (int s = 0; s < 3; ++s) {
            m_Made[s].resize(matching.Count(s));
            m_Merged[s].resize(matching.Count(s));
        }
    }

    std::vector<Conflict> m_Conflicts;
    std::vector<MergedSpan> m_Spans; // by conflict

    template <typename M>
    void Value(const M* const (&in)[3], M& out)
    {
        if constexpr (kKindOf<M> == ValueKind::Pointer) {
            Pointer(in, out);
        } else if constexpr (kKindOf<M> == ValueKind::Map) {
            Map(in, out);
        } else if constexpr (kKindOf<M> == ValueKind::List) {
            List(in, out);
        } else if constexpr (kKindOf<M> == ValueKind::TextPair) {
            MemberOf(in, &TextPair::first, "first", out);
            MemberOf(in, &TextPair::second, "second", out);
        } else if constexpr (kKindOf<M> == ValueKind::Record) {
            detail::ForEachMember<M>([&](const auto& member) { MemberOf(in, member.pointer, member.name, out); });
        } else {
            int side = Decide(in);
            if (side < 0)
                side = Conflicted(in, L"both sides changed it differently");
            if (in[side])
                out = *in[side];
        }
    }

private:
    template <typename M, typename Owner, typename Member>
    void MemberOf(const M* const (&in)[3], Member Owner::*pointer, const char* name, M& out)
    {
        const Member* parts[3] = {Part(in[0], pointer), Part(in[1], pointer), Part(in[2], pointer)};
        const detail::PlaceSteps::Into into(m_Places, name);
        Value(parts, out.*pointer);
    }

    // The rule of three: the same on both edits, taken once; one edit the same as the base, the
    // other's; -1 for a conflict. Absent equals absent only.
    template <typename M>
    static int Decide(const M* const (&in)[3])
    {
        const auto eq = [](const M* a, const M* b) { return a == b || (a && b && Same(*a, *b)); };
        if (eq(in[kOurs], in[kTheirs]))
            return kOurs;
        if (eq(in[kBase], in[kOurs]))
            return kTheirs;
        if (eq(in[kBase], in[kTheirs]))
            return kOurs;
        return -1;
    }

    // Records a conflict at the current place (and `segment` below it), the three values as `text`
    // gives them, and gives the side the merged record takes there.
    template <typename M, typename Text>
    int Record(const M* const (&in)[3], const wchar_t* reason, Text text, const std::wstring& segment = {})
    {
        Conflict& c = m_Conflicts.emplace_back();
        c.Place = m_Places.Text();
        if (!segment.empty())
            detail::AppendPointerSegment(c.Place, segment);
        std::wstring* texts[3] = {&c.Base, &c.Ours, &c.Theirs};
        bool* held[3] = {&c.InBase, &c.InOurs, &c.InTheirs};
        for (int s = 0; s < 3; ++s) {
            *held[s] = in[s] != nullptr;
            if (in[s])
                *texts[s] = text(*in[s]);
        }
        c.Reason = reason;
        m_Spans.emplace_back();
        const auto chosen = m_Choices.find(c.Place);
        return chosen == m_Choices.end() ? m_Choice : chosen->second;
    }

    template <typename M>
    int Conflicted(const M* const (&in)[3], const wchar_t* reason)
    {
        return Record(in, reason, [](const M& value) { return ValueText(value); });
    }

    template <typename Key, typename V>
    void Map(const std::map<Key, V>* const (&in)[3], std::map<Key, V>& out)
    {
        ForEachEntry(in, [&](const Key& key, const V* const(&values)[3]) {
            const detail::PlaceSteps::Into into = IntoKey(key);
            if constexpr (kKindOf<V> == ValueKind::Pointer) {
                V bound;
                if (Pointer(values, bound))
                    out.emplace_hint(out.end(), key, std::move(bound));
            } else if (values[kBase] && values[kOurs] && values[kTheirs]) {
                Value(values, out.emplace_hint(out.end(), key, V())->second);
            } else {
                int side = Decide(values);
                if (side < 0) {
                    const bool removed = values[kBase] && (!values[kOurs] || !values[kTheirs]);
                    side = Conflicted(values, removed ? L"one side removed what the other changed"
                                                      : L"both sides added it differently");
                }
                if (values[side])
                    out.emplace_hint(out.end(), key, *values[side]);
            }
        });
    }

    detail::PlaceSteps::Into IntoKey(const std::wstring& key) { return detail::PlaceSteps::Into(m_Places, key); }
    detail::PlaceSteps::Into IntoKey(int key)
    {
        return detail::PlaceSteps::Into(m_Places, static_cast<long long>(key));
    }

    // What a place of one input holds: nothing (a map entry it lacks), an empty pointer, or an object.
    struct Bound {
        enum Kind { Absent, Null, Object } kind = Absent;
        Identity id;
        bool shared = false; // held by more than this place
    };

    template <typename T>
    Bound BoundOf(const std::shared_ptr<T>* held, int input)
    {
        Bound b;
        if (!held)
            return b;
        if (!*held) {
            b.kind = Bound::Null;
            return b;
        }
        b.kind = Bound::Object;
        b.id = m_Matching.Of(input, m_Matching.NumberAfter(input, held->get(), m_Next[input]));
        b.shared = held->use_count() > 1;
        return b;
    }

    // A pointer's place: the object it is bound to is its value. Gives whether the merged record
    // has the place (false: a map entry removed).
    template <typename T>
    bool Pointer(const std::shared_ptr<T>* const (&in)[3], std::shared_ptr<T>& out)
    {
        // A side that holds another input's values here holds what that input holds.
        Bound b[3];
        for (int s = 0; s < 3; ++s) {
            if (m_From[s] == s)
                b[s] = BoundOf(in[s], s);
        }
        for (int s = 0; s < 3; ++s) {
            if (m_From[s] != s)
                b[s] = b[m_From[s]];
        }
        const auto eq = [&b](int x, int y) {
            return b[x].kind == b[y].kind && (b[x].kind != Bound::Object || b[x].id == b[y].id);
        };
        int side = -1;
        int kept = -1; // the edit that left the base's binding, where the other changed it
        if (eq(kOurs, kTheirs)) {
            side = kOurs;
        } else if (eq(kBase, kOurs)) {
            side = kTheirs;
            kept = kOurs;
        } else if (eq(kBase, kTheirs)) {
            side = kOurs;
            kept = kTheirs;
        }
        if (side < 0) {
            const bool removed = b[kOurs].kind == Bound::Absent || b[kTheirs].kind == Bound::Absent;
            const bool shared = b[kBase].shared || b[kOurs].shared || b[kTheirs].shared;
            side = Conflicted(in, b[kBase].kind == Bound::Absent ? L"both sides added it differently"
                                  : removed                      ? L"one side removed what the other changed"
                                  : shared                       ? L"the two sides share its object differently"
                                                                 : L"both sides changed it differently");
        }
        const std::uint32_t number = b[kBase].kind == Bound::Object ? b[kBase].id.number : kNone;
        int dropped = -1; // the edit that let go of the base's object, which the other changed
        if (kept >= 0 && number != kNone && !m_Matching.Holds(side, number) && Changed<T>(number, kept, side)) {
            dropped = side;
            side = Conflicted(in, b[side].kind == Bound::Absent ? L"one side removed what the other changed"
                                                                : L"the two sides share its object differently");
        }
        // Every object bound here is merged the first time any input binds a place to it, so that
        // the conflicts are the same whatever the merged record takes.
        for (int s = 0; s < 3; ++s) {
            if (b[s].kind == Bound::Object)
                MergeObject<T>(b[s].id);
        }
        // Where the base is taken against an edit that let the object go, the object is the base's,
        // and so is each object at home inside it that the edit let go too.
        if (dropped >= 0 && side == kBase)
            Restore<T>(number, dropped);
        else if (m_Restored != kNone && number != kNone && eq(kBase, kOurs) && eq(kBase, kTheirs) &&
                 m_Matching.HolderOf(number) == m_Restored && !m_Matching.Holds(m_RestoredDropped, number))
            Restore<T>(number, m_RestoredDropped);
        if (b[side].kind == Bound::Absent)
            return false;
        out = b[side].kind == Bound::Null ? nullptr : Made<T>(b[side].id);
        return true;
    }

    template <typename T>
    std::shared_ptr<T> Made(const Identity& id)
    {
        std::shared_ptr<void>& made = m_Made[id.input][id.number];
        if (!made)
            made = std::make_shared<T>();
        return std::static_pointer_cast<T>(made);
    }

    // The members of an object of the merge, from the objects of the inputs that hold it; an
    // input that does not holds the base's (it changed nothing in it), or for a new object the
    // edit's that has it.
    template <typename T>
    void MergeObject(const Identity& id)
    {
        if (m_Merged[id.input][id.number])
            return;
        m_Merged[id.input][id.number] = true;
        const std::shared_ptr<T> made = Made<T>(id);
        const T* objects[3];
        int from[3] = {kBase, kOurs, kTheirs};
        for (int s = 0; s < 3; ++s)
            objects[s] = static_cast<const T*>(m_Matching.ObjectOf(id, s));
        for (const int s : {kOurs, kTheirs}) {
            const int instead = objects[kBase] ? kBase : s == kOurs ? kTheirs : kOurs;
            if (!objects[s]) {
                objects[s] = objects[instead];
                from[s] = instead;
            }
        }
        int outer[3];
        std::copy(std::begin(m_From), std::end(m_From), outer);
        std::copy(std::begin(from), std::end(from), m_From);
        Value(objects, *made);
        std::copy(std::begin(outer), std::end(outer), m_From);
    }

    template <typename T>
    void Restore(std::uint32_t number, int dropped)
    {
        const std::shared_ptr<T> made = Made<T>(Identity{kBase, number});
        const T* base = static_cast<const T*>(m_Matching.ObjectOf(Identity{kBase, number}, kBase));
        const T* objects[3] = {base, base, base};
        int outer[3];
        std::copy(std::begin(m_From), std::end(m_From), outer);
        std::fill(std::begin(m_From), std::end(m_From), kBase);
        const std::uint32_t restored = m_Restored;
        const int restoredDropped = m_RestoredDropped;
        m_Restored = number;
        m_RestoredDropped = dropped;
        *made = T();
        Value(objects, *made);
        m_Restored = restored;
        m_RestoredDropped = restoredDropped;
        std::copy(std::begin(outer), std::end(outer), m_From);
    }

    // Whether edit `kept` changed the own members of the base's object `number`, which edit
    // `dropped` no longer holds: its members, its pointers' bindings, and the own members of the
    // objects at home inside it that `dropped` does not hold either.
    template <typename T>
    bool Changed(std::uint32_t number, int kept, int dropped) const
    {
        const T* base = static_cast<const T*>(m_Matching.ObjectOf(Identity{kBase, number}, kBase));
        const T* edit = static_cast<const T*>(m_Matching.ObjectOf(Identity{kBase, number}, kept));
        return edit && Differs(*base, *edit, number, kept, dropped);
    }

    template <typename M>
    bool Differs(const M& a, const M& b, std::uint32_t inside, int kept, int dropped) const
    {
        if constexpr (!HasObjects<M>()) {
            return !Same(a, b);
        } else if constexpr (kKindOf<M> == ValueKind::Pointer) {
            if (!a || !b)
                return !a != !b;
            const std::uint32_t number = m_Matching.Number(kBase, a.get());
            if (!(m_Matching.Of(kept, m_Matching.Number(kept, b.get())) == Identity{kBase, number}))
                return true;
            return m_Matching.HolderOf(number) == inside && !m_Matching.Holds(dropped, number) &&
                   Changed<typename M::element_type>(number, kept, dropped);
        } else if constexpr (kKindOf<M> == ValueKind::Map) {
            if (a.size() != b.size())
                return true;
            for (auto l = a.begin(), r = b.begin(); l != a.end(); ++l, ++r) {
                if (l->first != r->first || Differs(l->second, r->second, inside, kept, dropped))
                    return true;
            }
            return false;
        } else {
            bool differs = false;
            detail::ForEachMember<M>([&](const auto& member) {
                differs = differs || Differs(a.*member.pointer, b.*member.pointer, inside, kept, dropped);
            });
            return differs;
        }
    }

    // A list, merged as a three-way merge of sequences.
    template <typename E>
    void List(const std::vector<E>* const (&in)[3], std::vector<E>& out)
    {
        const int side = Decide(in);
        if (side >= 0 || !in[kBase]) {
            out = *in[side >= 0 ? side : kOurs];
            return;
        }
        const std::vector<E>& base = *in[kBase];
        std::vector<Run> runs;
        RunsOf(base, *in[kOurs], kOurs, runs);
        RunsOf(base, *in[kTheirs], kTheirs, runs);
        std::stable_sort(runs.begin(), runs.end(),
                         [](const Run& a, const Run& b) { return a.from != b.from ? a.from < b.from : a.to < b.to; });
        std::size_t copied = 0;
        for (std::size_t first = 0, last = 0; first < runs.size(); first = last) {
            // A cluster: the runs that touch one another.
            int sides = 1 << runs[first].side;
            std::size_t to = runs[first].to;
            for (last = first + 1; last < runs.size(); ++last) {
                bool touches = false;
                for (std::size_t k = first; k < last && !touches; ++k)
                    touches = Touch(runs[k], runs[last]);
                if (!touches)
                    break;
                sides |= 1 << runs[last].side;
                to = std::max(to, runs[last].to);
            }
            const std::size_t from = runs[first].from;
            out.insert(out.end(), base.begin() + static_cast<std::ptrdiff_t>(copied),
                       base.begin() + static_cast<std::ptrdiff_t>(from));
            // Each side's span from `from` to `to`.
            std::vector<E> spans[3];
            spans[kBase].assign(base.begin() + static_cast<std::ptrdiff_t>(from),
                                base.begin() + static_cast<std::ptrdiff_t>(to));
            for (const int s : {kOurs, kTheirs}) {
                std::size_t at = from;
                for (std::size_t k = first; k < last; ++k) {
                    const Run& run = runs[k];
                    if (run.side != s)
                        continue;
                    spans[s].insert(spans[s].end(), base.begin() + static_cast<std::ptrdiff_t>(at),
                                    base.begin() + static_cast<std::ptrdiff_t>(run.from));
                    spans[s].insert(spans[s].end(), in[s]->begin() + static_cast<std::ptrdiff_t>(run.at),
                                    in[s]->begin() + static_cast<std::ptrdiff_t>(run.end));
                    at = run.to;
                }
                spans[s].insert(spans[s].end(), base.begin() + static_cast<std::ptrdiff_t>(at),
                                base.begin() + static_cast<std::ptrdiff_t>(to));
            }
            int taken = sides == (1 << kTheirs) ? kTheirs : kOurs;
            if (sides == ((1 << kOurs) | (1 << kTheirs)) && !Same(spans[kOurs], spans[kTheirs])) {
                const std::vector<E>* texts[3] = {&spans[kBase], &spans[kOurs], &spans[kTheirs]};
                const bool removed = spans[kOurs].empty() || spans[kTheirs].empty();
                taken = Record(
                    texts,
                    from == to ? L"both sides added it differently"
                    : removed  ? L"one side removed what the other changed"
                               : L"both sides changed it differently",
                    [](const std::vector<E>& span) { return detail::TextOf(span); }, SpanSegment(from, to));
                m_Spans.back() = MergedSpan{m_Places.Text(), out.size(), spans[taken].size()};
            }
            out.insert(out.end(), spans[taken].begin(), spans[taken].end());
            copied = to;
        }
        out.insert(out.end(), base.begin() + static_cast<std::ptrdiff_t>(copied), base.end());
    }

    const Matching& m_Matching;
    int m_Choice;
    const std::map<std::wstring, int>& m_Choices; // a conflict's place to the side taken there
    int m_From[3] = {kBase, kOurs, kTheirs};      // the input whose objects each side's values are
    std::vector<std::shared_ptr<void>> m_Made[3]; // by identity: the merged object
    std::vector<bool> m_Merged[3];                // by identity: whether its members are merged
    std::uint32_t m_Next[3] = {0, 0, 0};          // see Matching::NumberAfter
    std::uint32_t m_Restored = kNone;             // the base object Restore is writing
    int m_RestoredDropped = kBase;                // the edit that let it go
    detail::PlaceSteps m_Places;
    detail::PlaceSteps::Into m_Record{m_Places, "record"};
};

// ---------------------------------------------------------------------------------------------
// A resolution's value, applied to the merged record as a patch's entry at the conflict's place.

// What the merged record holds at a conflict's place, as a patch's entry gives it (Before), and
// for a list's span the list's text with the span replaced by the value's elements.
struct HeldThere {
    static constexpr bool kLastContainer = false;
    const MergedSpan& span;
    const std::wstring& value;
    const std::wstring& place;
    bool whole;
    detail::PlacesMet met;
    std::wstring held;
    std::wstring spliced;

    template <typename M>
    bool At(const M& v)
    {
        constexpr ValueKind kind = kKindOf<M>;
        if constexpr (kind == ValueKind::List) {
            if (!span.list.empty())
                Splice(v);
        }
        if constexpr (kind == ValueKind::Leaf)
            held = ValueText(v);
        else if (whole && kind != ValueKind::Pointer)
            held = detail::TextOf(v);
        else
            held = detail::JsonTextOf(v, &met, place, true);
        return true;
    }
    bool Empty(std::size_t) { return false; }
    bool NoPlace(std::size_t) { return false; }

    template <typename E>
    void Splice(const std::vector<E>& list)
    {
        const std::size_t open = value.find_first_not_of(L" \t\r\n");
        const std::size_t close = value.find_last_not_of(L" \t\r\n");
        if (open == std::wstring::npos || open == close || value[open] != L'[' || value[close] != L']')
            return;
        spliced = L"[";
        const auto add = [this](const std::wstring& part) {
            if (part.find_first_not_of(L" \t\r\n") == std::wstring::npos)
                return;
            if (spliced.size() > 1)
                spliced += L',';
            spliced += part;
        };
        for (std::size_t i = 0; i < span.at; ++i)
            add(detail::JsonTextOf(list[i]));
        add(value.substr(open + 1, close - open - 1));
        for (std::size_t i = span.at + span.count; i < list.size(); ++i)
            add(detail::JsonTextOf(list[i]));
        spliced += L']';
    }
};

// Puts `value` where the merged record `record` holds conflict `c`, as a patch's entry there: a
// change of the value, an entry removed and added again for a value on some sides only, or a
// change of the whole list for a span.
template <typename T>
bool ResolvedBy(T& record, const Conflict& c, const MergedSpan& span, const std::wstring& value, PatchError& error)
{
    const std::wstring& place = span.list.empty() ? c.Place : span.list;
    std::vector<std::wstring> steps;
    HeldThere there{span, value, place, span.list.empty() && !(c.InBase && c.InOurs && c.InTheirs), {}, {}, {}};
    detail::JsonTextOf(record, &there.met, L"/record");
    const bool found = detail::ReadPlace(place, steps) && detail::Follow<false>(record, steps, 1, there);
    if (!span.list.empty() && there.spliced.empty()) {
        error = {c.Place, L"the value is not a JSON array of the span's elements"};
        return false;
    }
    std::vector<Difference> patch(1);
    patch[0].Place = place;
    if (there.whole) {
        if (found) {
            patch[0].What = Difference::Removed;
            patch[0].Before = there.held;
            patch.emplace_back().Place = place;
        }
        patch.back().What = Difference::Added;
        patch.back().After = value;
    } else {
        patch[0].What = Difference::Changed;
        patch[0].Before = there.held;
        patch[0].After = span.list.empty() ? value : there.spliced;
    }
    if (ApplyDifferences(record, patch, &error))
        return true;
    error.Place = c.Place;
    return false;
}

int SideOf(MergeChoice choice)
{
    return choice == MergeChoice::Base ? kBase : choice == MergeChoice::Theirs ? kTheirs : kOurs;
}

template <typename T>
bool MergeOf(const T& base, const T& ours, const T& theirs, T& merged, const std::vector<Resolution>& resolutions,
             std::vector<Conflict>& conflicts, MergeChoice choice, PatchError* error)
{
    std::map<std::wstring, int> choices;
    const Resolution* twice = nullptr;
    for (const Resolution& r : resolutions) {
        if (!choices.emplace(r.Place, r.HasValue ? SideOf(choice) : SideOf(r.Choice)).second && !twice)
            twice = &r;
    }
    const T* in[3] = {&base, &ours, &theirs};
    Matching matching;
    matching.Walk(in);
    matching.Finish();
    Merger merger(matching, SideOf(choice), choices);
    T result;
    merger.Value(in, result);
    conflicts = std::move(merger.m_Conflicts);
    PatchError refused;
    if (twice) {
        refused = {twice->Place, L"two resolutions of one conflict"};
    } else {
        std::map<std::wstring, std::size_t> at;
        for (std::size_t i = 0; i < conflicts.size(); ++i)
            at.emplace(conflicts[i].Place, i);
        for (const Resolution& r : resolutions) {
            const auto found = at.find(r.Place);
            if (found == at.end()) {
                refused = {r.Place, L"no conflict of the merge is at this place"};
                break;
            }
            if (r.HasValue &&
                !ResolvedBy(result, conflicts[found->second], merger.m_Spans[found->second], r.Value, refused))
                break;
        }
    }
    if (!refused.Message.empty()) {
        if (error)
            *error = std::move(refused);
        return false;
    }
    merged = std::move(result);
    return true;
}

} // namespace

#define KESTREL_MERGE_OF(Record) \
  std::vector<Conflict> Merge(const Record& base, const Record& ours, const Record& theirs, Record& merged, \
                              MergeChoice choice) \
  { \
    std::vector<Conflict> conflicts; \
    MergeOf(base, ours, theirs, merged, {}, conflicts, choice, nullptr); \
    return conflicts; \
  } \
  bool Merge(const Record& base, const Record& ours, const Record& theirs, Record& merged, \
             const std::vector<Resolution>& resolutions, std::vector<Conflict>& conflicts, MergeChoice choice, \
             PatchError* error) \
  { \
    return MergeOf(base, ours, theirs, merged, resolutions, conflicts, choice, error); \
  }

KESTREL_STORED_RECORDS(KESTREL_MERGE_OF)

#undef KESTREL_MERGE_OF

} // namespace kestrel
