#pragma once

// What the merge suites share: a list of conflicts as lines, and a merge that gives its record and
// its conflicts together.

#include <KestrelCore/KestrelCore.h>

#include "Support/StoredRecords.h"

#include <string>
#include <utility>
#include <vector>

namespace kestrel_test {

inline std::wstring Render(const std::vector<kestrel::Conflict>& conflicts)
{
    std::wstring out;
    for (const kestrel::Conflict& c : conflicts)
        out +=
            c.Place + L": base " + c.Base + L", ours " + c.Ours + L", theirs " + c.Theirs + L" (" + c.Reason + L")\n";
    return out;
}

template <typename T>
std::pair<T, std::vector<kestrel::Conflict>> Merged(const T& base, const T& ours, const T& theirs,
                                                    kestrel::MergeChoice choice = kestrel::MergeChoice::Ours)
{
    T merged;
    std::vector<kestrel::Conflict> conflicts = kestrel::Merge(base, ours, theirs, merged, choice);
    return {std::move(merged), std::move(conflicts)};
}

} // namespace kestrel_test
