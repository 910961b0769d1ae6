// Merges and patches: a component decoded from the bytes and two edits of copies of it, merged
// and patched, checked for the rules every merge and patch must keep, whatever the input.

#include <KestrelCore/KestrelCore.h>

#include "ComponentInput.h"
#include "FuzzInput.h"
#include "Support/ReachableObjects.h"
#include "Support/RecordEdits.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

using kestrel::IEditingProjectComponent;
using kestrel_fuzz::FuzzInput;
using kestrel_fuzz::Require;

// Gives the JSON text by which this target compares records, so equal strings stand for equal
// records. A failed write gives an empty string, whatever WriteJson had put in the buffer by then;
// callers must test for empty before comparing, as two failures would compare equal.
std::string Stored(const IEditingProjectComponent& c)
{
    std::string document;
    if (!kestrel::WriteJson(c, document))
        document.clear();
    return document;
}

// Copies the base and applies zero to three edits to the copy. The count and the edits both come
// from the shared input, so each call moves it on and a second call on the same base can give a
// different record.
IEditingProjectComponent Edited(const IEditingProjectComponent& base, FuzzInput& in)
{
    IEditingProjectComponent edited = base;
    kestrel_test::Edits edits(in);
    for (std::size_t n = in.Below(4); n > 0; --n)
        edits.Component(edited);
    return edited;
}

// Compares addresses, not contents: equal objects at different addresses still count as disjoint,
// and an empty set is disjoint from everything.
bool Disjoint(const std::set<const void*>& a, const std::set<const void*>& b)
{
    for (const void* object : a) {
        if (b.count(object) != 0)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput in(data, size);
    // These three draw from one input in turn, so reordering them changes what a saved input
    // decodes to.
    const IEditingProjectComponent base = kestrel_fuzz::ComponentFrom(in);
    const IEditingProjectComponent ours = Edited(base, in);
    const IEditingProjectComponent theirs = Edited(base, in);
    const std::string storedBase = Stored(base);
    const std::string storedOurs = Stored(ours);
    const std::string storedTheirs = Stored(theirs);
    // Every check below compares stored texts, so an input with a record that cannot be written is
    // passed over, not reported.
    if (storedBase.empty() || storedOurs.empty() || storedTheirs.empty())
        return 0;

    IEditingProjectComponent patched = base;
    Require(kestrel::ApplyDifferences(patched,
                                      kestrel::GetDifferences(base, ours, kestrel::DifferenceView::MemberByMember)),
            "a patch of its own differences applies");
    Require(Stored(patched) == storedOurs, "a patch gives the second record byte for byte");
    Require(Stored(base) == storedBase, "a patch leaves its source as it was");

    IEditingProjectComponent merged;
    // The && makes the merge run before its output is stored. The same output record serves all
    // four merges, so each result is checked before the next call.
    Require(kestrel::Merge(base, ours, base, merged).empty() && Stored(merged) == storedOurs, "merge(b, x, b) = x");
    Require(kestrel::Merge(base, base, theirs, merged).empty() && Stored(merged) == storedTheirs, "merge(b, b, y) = y");
    // The third argument is a separate copy, so the two sides are equal in content without being
    // the same object.
    Require(kestrel::Merge(base, ours, IEditingProjectComponent(ours), merged).empty() && Stored(merged) == storedOurs,
            "merge(b, x, x) = x");
    const auto conflicts = kestrel::Merge(base, ours, theirs, merged);
    const std::string stored = Stored(merged);
    IEditingProjectComponent read;
    Require(!stored.empty() && kestrel::ReadJson(stored, read) && Stored(read) == stored,
            "the merged record reads and writes as a valid stored form");
    // The inputs are still alive here, so an address found in both sets means a shared object, not
    // reused memory.
    const auto objects = kestrel_test::ObjectsOf(merged);
    for (const IEditingProjectComponent* input : {&base, &ours, &theirs})
        Require(Disjoint(objects, kestrel_test::ObjectsOf(*input)), "the merged record is made of new objects");
    IEditingProjectComponent swapped;
    const auto swappedConflicts = kestrel::Merge(base, theirs, ours, swapped);
    Require(conflicts.size() == swappedConflicts.size(), "the two orders of the sides conflict alike");
    if (conflicts.empty())
        Require(Stored(swapped) == stored, "without conflicts, merge(b, x, y) = merge(b, y, x)");
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    for (const kestrel::Conflict& c : conflicts)
        Require(!c.Reason.empty() && c.Place.rfind(L"/record/", 0) == 0, "a conflict names its place and reason");
    // The conflicts are the same whatever the choice; each conflict resolved by name as the choice
    // would give the same record.
    std::vector<kestrel::Resolution> resolutions;
    // Several conflicts may name one place, but each place gets one resolution: conflicts at P, P
    // and Q give two.
    std::set<std::wstring> places;
    for (const kestrel::Conflict& c : conflicts) {
        if (!places.insert(c.Place).second)
            continue;
        resolutions.emplace_back();
        resolutions.back().Place = c.Place;
        resolutions.back().Choice = kestrel::MergeChoice::Theirs;
    }
    for (const kestrel::MergeChoice choice : {kestrel::MergeChoice::Theirs, kestrel::MergeChoice::Base}) {
        const auto others = kestrel::Merge(base, ours, theirs, swapped, choice);
        // The sizes are compared first because the loop indexes both lists; it then requires the
        // same order too.
        Require(others.size() == conflicts.size(), "the conflicts do not depend on the choice");
        for (std::size_t i = 0; i < others.size(); ++i)
            Require(others[i].Place == conflicts[i].Place && others[i].Ours == conflicts[i].Ours &&
                        others[i].Theirs == conflicts[i].Theirs && others[i].Base == conflicts[i].Base,
                    "the conflicts do not depend on the choice");
    }
    IEditingProjectComponent theirsChosen;
    kestrel::Merge(base, ours, theirs, theirsChosen, kestrel::MergeChoice::Theirs);
    IEditingProjectComponent resolved;
    std::vector<kestrel::Conflict> again;
    // Resolved conflicts are still expected in the list, so its size must match the unresolved
    // merge. Without conflicts the resolutions are empty, and the result must still equal the
    // merge that takes theirs.
    Require(kestrel::Merge(base, ours, theirs, resolved, resolutions, again) && again.size() == conflicts.size() &&
                Stored(resolved) == Stored(theirsChosen),
            "each conflict resolved to theirs by name gives the merge that takes theirs");
    return 0;
}
