#pragma once

// What the merge suites share: a record's stored form, a list of conflicts as lines, and a merge
// that gives its record and its conflicts together.

#include <KestrelCore/KestrelCore.h>

#include <string>
#include <utility>
#include <vector>

namespace kestrel_test {

// The record's compact stored form; empty when it has none (a text the format cannot hold).
template <typename T>
std::string StoredForm(const T& record)
{
    std::string document;
    if (!kestrel::WriteJson(record, document))
        document.clear();
    return document;
}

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
