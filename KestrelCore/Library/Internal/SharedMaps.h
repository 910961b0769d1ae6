#pragma once

// The two walks over maps of shared elements that the records share: a deep clone entry by
// entry, and a comparison by the content of what the entries point at. Internal; not installed.

namespace kestrel {
namespace detail {

// Replaces `target` with the entries of `source` under the same keys, each set element passed
// through `cloneOne` and each empty pointer kept empty; `stored` sees each source entry with the
// entry made from it. The source is walked in ascending key order, so every entry goes in at the end.
template <typename Map, typename CloneOne, typename Stored>
void CloneEntriesInto(const Map& source, Map& target, CloneOne cloneOne, Stored stored)
{
    target.clear();
    for (const auto& entry : source) {
        const auto made = target.emplace_hint(target.end(), entry.first,
                                              entry.second ? cloneOne(*entry.second) : typename Map::mapped_type());
        stored(entry, *made);
    }
}

template <typename Map, typename CloneOne>
void CloneEntriesInto(const Map& source, Map& target, CloneOne cloneOne)
{
    CloneEntriesInto(source, target, cloneOne, [](const auto&, const auto&) {});
}

// True when both maps hold the same keys and, under each key, either two empty pointers or two
// elements whose operator!= gives false. Addresses are never compared. Maps of one size are
// walked side by side: both are ordered, so a key present on one side only shows up as a key
// mismatch at the first place they differ.
template <typename Map>
bool EntriesEqualByContent(const Map& left, const Map& right)
{
    if (left.size() != right.size())
        return false;
    auto r = right.begin();
    for (auto l = left.begin(); l != left.end(); ++l, ++r) {
        if (l->first != r->first)
            return false;
        if (!l->second || !r->second) {
            if (l->second || r->second)
                return false;
            continue;
        }
        if (*l->second != *r->second)
            return false;
    }
    return true;
}

} // namespace detail
} // namespace kestrel
