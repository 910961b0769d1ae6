#include <KestrelCore/Storage/Merge.h>

#include <KestrelCore/KestrelCore.h>
#include <KestrelCore/Library/Internal/RecordTable.h>
#include <KestrelCore/Storage/Internal/JsonText.h>
#include <KestrelCore/Storage/Internal/JsonWriter.h>
#include <KestrelCore/Storage/Internal/StoredRecords.h>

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

template <typename T>
struct IsPointer : std::false_type {
};
template <typename T>
struct IsPointer<std::shared_ptr<T>> : std::true_type {
};
template <typename T>
struct IsList : std::false_type {
};
template <typename T>
struct IsList<std::vector<T>> : std::true_type {
};
template <typename T>
struct IsMap : std::false_type {
};
template <typename Key, typename T>
struct IsMap<std::map<Key, T>> : std::true_type {
};

using TextPair = std::pair<std::wstring, std::wstring>;

// Whether two values hold the same stored bytes, sharing aside: every member, every text exactly
// and every double bit for bit.
template <typename M>
bool Same(const M& a, const M& b)
{
    if constexpr (std::is_same_v<M, double>) {
        return detail::BitsOf(a) == detail::BitsOf(b);
    } else if constexpr (std::is_arithmetic_v<M> || std::is_same_v<M, std::wstring>) {
        return a == b;
    } else if constexpr (IsPointer<M>::value) {
        if (!a || !b)
            return !a && !b;
        return a == b || Same(*a, *b);
    } else if constexpr (IsList<M>::value) {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (!Same(a[i], b[i]))
                return false;
        }
        return true;
    } else if constexpr (IsMap<M>::value) {
        if (a.size() != b.size())
            return false;
        for (auto l = a.begin(), r = b.begin(); l != a.end(); ++l, ++r) {
            if (l->first != r->first || !Same(l->second, r->second))
                return false;
        }
        return true;
    } else if constexpr (std::is_same_v<M, TextPair>) {
        return a == b;
    } else {
        bool same = true;
        detail::ForEachMember<M>(
            [&](const auto& member) { same = same && Same(a.*member.pointer, b.*member.pointer); });
        return same;
    }
}

// A value's text, as a conflict gives it.
template <typename M>
std::wstring ValueText(const M& value)
{
    if constexpr (std::is_same_v<M, std::wstring>)
        return value;
    else if constexpr (std::is_same_v<M, bool>)
        return detail::BoolText(value);
    else if constexpr (std::is_same_v<M, double>)
        return detail::DoubleText(value);
    else if constexpr (std::is_integral_v<M>)
        return std::to_wstring(value);
    else
        return detail::TextOf(value);
}

// One step of a place: a member name, a map key or a list index; spelled out only when a place
// is named (a conflict, a refusal), so that a walk costs no text where nothing happens.
struct Step {
    const char* name = nullptr;
    const std::wstring* key = nullptr;
    long long number = 0;
};

class Places {
public:
    Places() { m_Steps.push_back(Step{"record", nullptr, 0}); }

    class Into {
    public:
        Into(Places& places, const char* name) : m_Places(places)
        {
            m_Places.m_Steps.push_back(Step{name, nullptr, 0});
        }
        Into(Places& places, const std::wstring& key) : m_Places(places)
        {
            m_Places.m_Steps.push_back(Step{nullptr, &key, 0});
        }
        Into(Places& places, long long number) : m_Places(places)
        {
            m_Places.m_Steps.push_back(Step{nullptr, nullptr, number});
        }
        Into(const Into&) = delete;
        Into& operator=(const Into&) = delete;
        ~Into() { m_Places.m_Steps.pop_back(); }

    private:
        Places& m_Places;
    };

    std::wstring Place() const
    {
        std::wstring place;
        for (const Step& step : m_Steps) {
            if (step.name)
                detail::AppendPointerSegment(place, std::string_view(step.name));
            else if (step.key)
                detail::AppendPointerSegment(place, *step.key);
            else
                detail::AppendPointerSegment(place, std::to_string(step.number));
        }
        return place;
    }

private:
    std::vector<Step> m_Steps;
};

// ---------------------------------------------------------------------------------------------
// The three-way merge. Each input is given at each place as a pointer to its value there, null
// where that input has no such place (a map entry it lacks, or what lies below one). The walk
// goes member by member, map entry by map entry, in the order of the stored form; a value of one
// piece (a scalar, a text, a list) and a map entry present on some sides only are decided by the
// rule of three; a record is merged member by member.

enum Side : int { kBase = 0, kOurs = 1, kTheirs = 2 };

class Merger {
public:
    explicit Merger(MergeChoice choice) : m_Choice(SideOf(choice)) {}

    // The resolutions by place, each taken where its conflict is met. A conflict resolved by a
    // value takes `valueSide` there (or, for a map entry, a side without it), and is noted in
    // `valued` as a map entry or not.
    void Resolve(const std::map<std::wstring, const Resolution*>* resolutions, int valueSide,
                 std::map<std::wstring, bool>* valued)
    {
        m_Resolutions = resolutions;
        m_ValueSide = valueSide;
        m_Valued = valued;
    }

    static int SideOf(MergeChoice choice)
    {
        return choice == MergeChoice::Base ? kBase : choice == MergeChoice::Theirs ? kTheirs : kOurs;
    }

    std::vector<Conflict> Take() { return std::move(m_Conflicts); }

    template <typename M>
    void Value(const M* const (&in)[3], M& out)
    {
        if constexpr (IsPointer<M>::value) {
            Pointer(in, out);
        } else if constexpr (IsMap<M>::value) {
            Map(in, out);
        } else if constexpr (std::is_same_v<M, TextPair>) {
            {
                const Places::Into into(m_Places, "first");
                const std::wstring* parts[3] = {Part(in[0], &TextPair::first), Part(in[1], &TextPair::first),
                                                Part(in[2], &TextPair::first)};
                Value(parts, out.first);
            }
            const Places::Into into(m_Places, "second");
            const std::wstring* parts[3] = {Part(in[0], &TextPair::second), Part(in[1], &TextPair::second),
                                            Part(in[2], &TextPair::second)};
            Value(parts, out.second);
        } else if constexpr (detail::IsRecord<M>::value) {
            detail::ForEachMember<M>([&](const auto& member) {
                using Member = std::decay_t<decltype(out.*member.pointer)>;
                const Member* parts[3] = {Part(in[0], member.pointer), Part(in[1], member.pointer),
                                          Part(in[2], member.pointer)};
                const Places::Into into(m_Places, member.name);
                Value(parts, out.*member.pointer);
            });
        } else {
            // A scalar, a text or a list: one value.
            Decision decision = Decide(in, [](const M& a, const M& b) { return Same(a, b); });
            if (decision.conflict)
                decision.side = Record(in, L"both sides changed it differently");
            if (const M* from = Chosen(in, decision.side))
                out = *from;
        }
    }

private:
    struct Decision {
        int side = kOurs;
        bool conflict = false;
    };

    // The member of an input, or nothing where the input has nothing here.
    template <typename Owner, typename Member>
    static auto Part(const Owner* owner, Member member) -> const std::decay_t<decltype(owner->*member)>*
    {
        return owner ? &(owner->*member) : nullptr;
    }

    // The rule of three: the same on both edits, taken once; one edit the same as the base, the
    // other's; otherwise a conflict, decided by the merge's choice. Absent equals absent only.
    template <typename M, typename Equal>
    Decision Decide(const M* const (&in)[3], Equal equal) const
    {
        if (m_Active != kAllSides)
            return Taken(in);
        const auto eq = [&equal](const M* a, const M* b) { return a && b ? equal(*a, *b) : !a && !b; };
        if (eq(in[kOurs], in[kTheirs]))
            return {kOurs, false};
        if (eq(in[kBase], in[kOurs]))
            return {kTheirs, false};
        if (eq(in[kBase], in[kTheirs]))
            return {kOurs, false};
        return {m_Choice, true};
    }

    // Inside a value taken from some sides, which hold it alike: the first of them.
    template <typename M>
    Decision Taken(const M* const (&in)[3]) const
    {
        for (const int s : {kOurs, kTheirs, kBase}) {
            if ((m_Active & (1 << s)) && in[s])
                return {s, false};
        }
        return {kOurs, false};
    }

    // The input a decision takes; where a conflict's choice has no value there (an entry the
    // chosen side removed), nothing.
    template <typename M>
    static const M* Chosen(const M* const (&in)[3], int side)
    {
        return in[side];
    }

    // `whole`: a map entry on some sides only, its values written as the differences write such
    // an entry (a text as a JSON string). Gives the side the merge takes there.
    template <typename M>
    int Record(const M* const (&in)[3], const wchar_t* reason, bool whole = false)
    {
        const auto text = [whole](const M& value) { return whole ? detail::TextOf(value) : ValueText(value); };
        Conflict& c = m_Conflicts.emplace_back();
        c.Place = m_Places.Place();
        c.InBase = in[kBase] != nullptr;
        c.InOurs = in[kOurs] != nullptr;
        c.InTheirs = in[kTheirs] != nullptr;
        if (in[kBase])
            c.Base = text(*in[kBase]);
        if (in[kOurs])
            c.Ours = text(*in[kOurs]);
        if (in[kTheirs])
            c.Theirs = text(*in[kTheirs]);
        c.Reason = reason;
        if (!m_Resolutions)
            return m_Choice;
        const auto found = m_Resolutions->find(c.Place);
        if (found == m_Resolutions->end())
            return m_Choice;
        if (!found->second->HasValue)
            return SideOf(found->second->Choice);
        m_Valued->emplace(c.Place, whole);
        if (whole) {
            for (const int s : {kOurs, kTheirs, kBase}) {
                if (!in[s])
                    return s;
            }
        }
        return m_ValueSide;
    }

    // Maps by key, the three walked side by side in key order.
    template <typename Key, typename V>
    void Map(const std::map<Key, V>* const (&in)[3], std::map<Key, V>& out)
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
            Entry(values, current, out);
        }
    }

    template <typename Key, typename V>
    void Entry(const V* const (&values)[3], const Key& key, std::map<Key, V>& out)
    {
        const Places::Into into = IntoKey(key);
        if (values[kBase] && values[kOurs] && values[kTheirs]) {
            Value(values, out.emplace_hint(out.end(), key, V())->second);
            return;
        }
        // On some sides only: added, removed, or a conflict of the two.
        Decision decision = Decide(values, [](const V& a, const V& b) { return Same(a, b); });
        if (decision.conflict) {
            const bool removed = values[kBase] && (!values[kOurs] || !values[kTheirs]);
            decision.side =
                Record(values,
                       removed ? L"one side removed what the other changed" : L"both sides added it differently", true);
        }
        const V* chosen = values[decision.side];
        if (!chosen)
            return;
        // The value taken, walked with every input that holds the same, so that the objects
        // they hold are known to be the merged ones.
        const V* same[3] = {nullptr, nullptr, nullptr};
        int active = 0;
        for (int s = 0; s < 3; ++s) {
            if (values[s] && (m_Active & (1 << s)) && (s == decision.side || Same(*values[s], *chosen))) {
                same[s] = values[s];
                active |= 1 << s;
            }
        }
        const int outer = m_Active;
        m_Active = active;
        Value(same, out.emplace_hint(out.end(), key, V())->second);
        m_Active = outer;
    }

    Places::Into IntoKey(const std::wstring& key) { return Places::Into(m_Places, key); }
    Places::Into IntoKey(int key) { return Places::Into(m_Places, static_cast<long long>(key)); }

    // How one input holds a pointer at a place: nothing there, an empty pointer, an object met
    // first here, or an object met before at the place numbered `ordinal`, merged into `result`.
    struct Held {
        enum Kind { Absent, Empty, First, Met } kind = Absent;
        std::size_t ordinal = 0;
        const std::shared_ptr<void>* result = nullptr;
    };
    struct Meeting {
        std::size_t ordinal;
        std::shared_ptr<void> result;
    };

    template <typename T>
    void Pointer(const std::shared_ptr<T>* const (&in)[3], std::shared_ptr<T>& out)
    {
        const std::size_t ordinal = ++m_Ordinal;
        Held held[3];
        bool allFirst = true;
        bool allEmpty = true;
        bool oneMeeting = true;
        std::size_t meeting = 0;
        bool anyMet = false;
        for (int s = 0; s < 3; ++s) {
            if (!in[s])
                continue;
            Held& h = held[s];
            if (!*in[s]) {
                h.kind = Held::Empty;
            } else {
                const auto found = m_Met[s].find(in[s]->get());
                if (found == m_Met[s].end()) {
                    h.kind = Held::First;
                } else {
                    h.kind = Held::Met;
                    h.ordinal = found->second.ordinal;
                    h.result = &found->second.result;
                }
            }
            allFirst = allFirst && h.kind == Held::First;
            allEmpty = allEmpty && h.kind == Held::Empty;
            if (h.kind == Held::Met) {
                oneMeeting = oneMeeting && (!anyMet || h.ordinal == meeting);
                meeting = h.ordinal;
                anyMet = true;
            } else {
                oneMeeting = false;
            }
        }
        if (allEmpty) {
            out = nullptr;
            return;
        }
        if (oneMeeting) {
            for (const Held& h : held) {
                if (h.kind == Held::Met) {
                    out = std::static_pointer_cast<T>(*h.result);
                    return;
                }
            }
        }
        const T* objects[3] = {nullptr, nullptr, nullptr};
        if (allFirst) {
            for (int s = 0; s < 3; ++s)
                objects[s] = in[s] ? in[s]->get() : nullptr;
            out = Object(objects, ordinal);
            return;
        }
        // The sides hold or share it differently: the pointer is one value.
        const auto equal = [&held, &in](int a, int b) {
            if (held[a].kind != held[b].kind)
                return false;
            if (held[a].kind == Held::Met)
                return held[a].ordinal == held[b].ordinal;
            if (held[a].kind == Held::First)
                return Same(**in[a], **in[b]);
            return true;
        };
        Decision decision;
        if (m_Active != kAllSides)
            decision = Taken(in);
        else if (equal(kOurs, kTheirs))
            decision = {kOurs, false};
        else if (equal(kBase, kOurs))
            decision = {kTheirs, false};
        else if (equal(kBase, kTheirs))
            decision = {kOurs, false};
        else
            decision = {m_Choice, true};
        if (decision.conflict) {
            const bool shared =
                held[kOurs].kind == Held::Met || held[kTheirs].kind == Held::Met || held[kBase].kind == Held::Met;
            decision.side = Record(in, shared ? L"the two sides share its object differently"
                                              : L"both sides changed it differently");
        }
        const Held& chosen = held[decision.side];
        if (chosen.kind == Held::Met) {
            out = std::static_pointer_cast<T>(*chosen.result);
        } else if (chosen.kind == Held::First) {
            for (int s = 0; s < 3; ++s)
                objects[s] = held[s].kind == Held::First && equal(s, decision.side) ? in[s]->get() : nullptr;
            out = Object(objects, ordinal);
        } else {
            out = nullptr;
        }
    }

    // A new object merged from the objects given, each of which is known from now on to be it.
    template <typename T>
    std::shared_ptr<T> Object(const T* const (&objects)[3], std::size_t ordinal)
    {
        auto object = std::make_shared<T>();
        int active = 0;
        for (int s = 0; s < 3; ++s) {
            if (objects[s]) {
                m_Met[s].emplace(objects[s], Meeting{ordinal, object});
                active |= 1 << s;
            }
        }
        // Merged from the three, or taken from those that hold it alike.
        const int outer = m_Active;
        m_Active = active;
        Value(objects, *object);
        m_Active = outer;
        return object;
    }

    static constexpr int kAllSides = 7;

    int m_Choice;
    const std::map<std::wstring, const Resolution*>* m_Resolutions = nullptr;
    int m_ValueSide = kOurs;
    std::map<std::wstring, bool>* m_Valued = nullptr;
    // The sides the walk decides between (a bit per side): all three, or inside a value taken
    // from some sides, those that hold it alike.
    int m_Active = kAllSides;
    Places m_Places;
    std::vector<Conflict> m_Conflicts;
    std::size_t m_Ordinal = 0;
    // For each input: each object met, with the place it was first met at and what it merged into.
    std::unordered_map<const void*, Meeting> m_Met[3];
};

template <typename T>
std::vector<Conflict> MergeOf(const T& base, const T& ours, const T& theirs, T& merged, MergeChoice choice)
{
    Merger merger(choice);
    T result;
    const T* in[3] = {&base, &ours, &theirs};
    merger.Value(in, result);
    merged = std::move(result);
    return merger.Take();
}

// The merge with resolutions: a conflict resolved by a value is merged once taking ours there and
// once taking theirs, so that the differences of the two name what the merged record holds at
// the place; the value is then applied there as a patch, read by the patch's reader.
template <typename T>
bool ResolvedMergeOf(const T& base, const T& ours, const T& theirs, T& merged,
                     const std::vector<Resolution>& resolutions, std::vector<Conflict>& conflicts, MergeChoice choice,
                     PatchError* error)
{
    const auto refuse = [error](const std::wstring& place, const wchar_t* message) {
        if (error) {
            error->Place = place;
            error->Message = message;
        }
        return false;
    };
    std::map<std::wstring, const Resolution*> byPlace;
    bool twice = false;
    std::wstring twicePlace;
    for (const Resolution& r : resolutions) {
        if (!byPlace.emplace(r.Place, &r).second && !twice) {
            twice = true;
            twicePlace = r.Place;
        }
    }
    const T* in[3] = {&base, &ours, &theirs};
    std::map<std::wstring, bool> valued;
    Merger merger(choice);
    merger.Resolve(&byPlace, kOurs, &valued);
    T result;
    merger.Value(in, result);
    conflicts = merger.Take();
    if (twice)
        return refuse(twicePlace, L"two resolutions name this place");
    for (const Resolution& r : resolutions) {
        bool found = false;
        for (const Conflict& c : conflicts)
            found = found || c.Place == r.Place;
        if (!found)
            return refuse(r.Place, L"no conflict of the merge is at this place");
    }
    if (!valued.empty()) {
        std::vector<Difference> toOther;
        bool anyInPlace = false;
        for (const auto& entry : valued)
            anyInPlace = anyInPlace || !entry.second;
        if (anyInPlace) {
            std::map<std::wstring, bool> ignored;
            Merger other(choice);
            other.Resolve(&byPlace, kTheirs, &ignored);
            T second;
            other.Value(in, second);
            toOther = GetDifferences(result, second, DifferenceView::MemberByMember);
        }
        std::vector<Difference> patch;
        for (const auto& [place, whole] : valued) {
            Difference& d = patch.emplace_back();
            d.Place = place;
            d.After = byPlace.at(place)->Value;
            if (whole) {
                d.What = Difference::Added;
                continue;
            }
            // Ours is what the first merge holds there: as the conflict writes it, or, where
            // the stored form writes a reference there, as the differences write that.
            d.What = Difference::Changed;
            for (const Conflict& c : conflicts) {
                if (c.Place == place)
                    d.Before = c.Ours;
            }
            for (const Difference& o : toOther) {
                if (o.Place == place && o.What == Difference::Changed)
                    d.Before = o.Before;
            }
        }
        if (!ApplyDifferences(result, patch, error))
            return false;
    }
    merged = std::move(result);
    return true;
}

} // namespace

#define KESTREL_RESOLVED_MERGE_OF(Record) \
  bool Merge(const Record& base, const Record& ours, const Record& theirs, Record& merged, \
             const std::vector<Resolution>& resolutions, std::vector<Conflict>& conflicts, MergeChoice choice, \
             PatchError* error) \
  { \
    return ResolvedMergeOf(base, ours, theirs, merged, resolutions, conflicts, choice, error); \
  }

KESTREL_STORED_RECORDS(KESTREL_RESOLVED_MERGE_OF)

#undef KESTREL_RESOLVED_MERGE_OF

#define KESTREL_MERGE_OF(Record) \
  std::vector<Conflict> Merge(const Record& base, const Record& ours, const Record& theirs, Record& merged, \
                              MergeChoice choice) \
  { \
    return MergeOf(base, ours, theirs, merged, choice); \
  }

KESTREL_STORED_RECORDS(KESTREL_MERGE_OF)

#undef KESTREL_MERGE_OF

} // namespace kestrel
