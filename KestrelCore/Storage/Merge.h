#pragma once

/// @file
/// Carrying edits between copies of a record: a list of differences applied to a record as a
/// patch, and the three-way merge of two records edited from one base, every conflict named.
///
/// ```cpp
/// kestrel::IEditingProjectComponent merged;
/// std::vector<kestrel::Conflict> conflicts = kestrel::Merge(base, ours, theirs, merged);
/// for (const kestrel::Conflict& conflict : conflicts)
///     std::wcerr << conflict.Place << L": ours " << conflict.Ours << L", theirs " << conflict.Theirs << L'\n';
/// ```

#include <KestrelCore/Library/Export.h>
#include <KestrelCore/Library/Namespace.h>
#include <KestrelCore/Storage/Differences.h>
#include <KestrelCore/Storage/Json.h>
#include <KestrelCore/Storage/RecordTypes.h>

#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

/// Why a patch was refused.
struct PatchError {
    /// The place of the entry that does not apply, as the entry gives it (a JSON Pointer).
    std::wstring Place;
    /// What is wrong there, in English, on one line: for an entry whose Before is not what the
    /// record holds, both values (`holds "Red", the patch expects "Blue"`).
    std::wstring Message;
};

/// @name A patch applied to a record
/// Applies `differences`, a member-by-member list (DifferenceView::MemberByMember) made by
/// GetDifferences from a record A to a record B, to `record`, a record of the same kind. Every
/// entry's Before must be what `record` holds at its place (an Added entry's place must be free);
/// then `record` is replaced by the patched record and true is returned. Applied to A itself, the
/// result's stored form is B's, byte for byte. The result is made of new objects throughout, and
/// shares as the entries say: a parameter bound to a definition of its component stays bound to
/// that definition. Where an entry does not apply, or is not an entry of this kind of record,
/// false is returned, `record` is left exactly as it was and `*error` (when given) says where and
/// why. An Unequal entry (of the equality view) changes nothing but must match too.
///@{
#define KESTREL_DECLARE_APPLY_DIFFERENCES(R) \
  KESTREL_CORE_API bool ApplyDifferences(R& record, const std::vector<Difference>& differences, \
                                         PatchError* error = nullptr);
KESTREL_STORED_RECORDS(KESTREL_DECLARE_APPLY_DIFFERENCES)
#undef KESTREL_DECLARE_APPLY_DIFFERENCES
///@}

/// Writes into `patch` the RFC 6902 JSON Patch from the stored document `before` to `after`, two
/// documents of one kind of record (ReadJson's documents): a JSON array of operations `add`,
/// `remove` and `replace`, each with its `path` (a JSON Pointer) and, but for `remove`, its
/// `value`, one operation a line; `[]` when the two are equal as JSON. Any JSON Patch
/// implementation applied to `before` gives a document equal, as JSON, to `after`: references
/// (`{"$ref": ...}`) are values like any other, so where a shared object's first occurrence moves,
/// the patch replaces what changed at both places. Returns false, with `patch` as it was and
/// `*error` filled as ReadJson fills it (its message saying which document), when either document
/// is refused or the two hold different kinds of record.
KESTREL_CORE_API bool WriteJsonPatch(std::string_view before, std::string_view after, std::string& patch,
                                     JsonError* error = nullptr);

/// What a merge holds at a place where the two edits conflict.
enum class MergeChoice : int {
    Ours = 0,   ///< The first edit's value (git's %A).
    Theirs = 1, ///< The second edit's value (%B).
    Base = 2,   ///< The value both edits started from (%O).
};

/// A place where the two edits of a merge changed one value differently; the merged record holds
/// there what the merge's MergeChoice says.
struct Conflict {
    /// The JSON Pointer of the value in the record's stored form, as Difference::Place gives it.
    std::wstring Place;
    /// The value in the base, as Difference::Before gives a value in the equality view (a text as
    /// it is, a number as the stored form writes it, anything else its compact JSON with shared
    /// objects in full); empty when the base has nothing there (InBase false).
    std::wstring Base;
    std::wstring Ours;    ///< The value in ours, as Base gives it.
    std::wstring Theirs;  ///< The value in theirs, as Base gives it.
    bool InBase = true;   ///< Whether the base has the place (a map entry may be missing).
    bool InOurs = true;   ///< Whether ours has the place.
    bool InTheirs = true; ///< Whether theirs has the place.
    /// Why the values conflict, in English: both changed it differently, one removed what the
    /// other changed, both added it differently, or they share its object differently.
    /// A conflict inside a shared object is at its home, the first place where any of the three
    /// holds it; one in a list is at the span of the base's elements that holds both sides'
    /// changes, its texts the three spans as JSON arrays.
    std::wstring Reason;
};

/// @name The three-way merge of two edits
/// Merges `ours` and `theirs`, two edits of `base`, into `merged` (replaced whole) and returns the
/// conflicts, in the order of the places of the stored form. The records are graphs of objects
/// (docs/merging.md): an object shared by several places is one object, its members changed at its
/// home (where the stored form writes it in full), and an edit's objects are matched to the base's
/// by the places that hold them, not by address. At each place a value changed on one side only is
/// that side's, changed the same way on both sides is taken once, changed differently is a conflict,
/// and `merged` holds there what `choice` says. A pointer's value is the object it is bound to: a
/// place bound to another object, to a new object (unsharing) or to nothing is a change of that
/// place, an edit of the object is not, and a change of sharing on one side against any change of
/// the same pointer on the other is a conflict. Map entries go by key: removed on one side and
/// changed on the other (the entry's own members, or its binding), a conflict; removed where the
/// other side edited the entry's object that the removing side still reaches elsewhere, removed,
/// the object edited where it lives on. Lists (text lists, a curve's points and coefficients) merge
/// element by element as a three-way merge of sequences; a conflict there is at the span of the
/// base that holds both sides' changes (`/record/Points/3`, `/record/Points/3-5`), its texts the
/// three spans. The conflicts are the same whatever `choice`, and every change of one side at a
/// place without conflict is in `merged`. `merged` is made of new objects throughout (none is an
/// object of the three inputs) and shares where its places are bound to one object: in a merged
/// IEditingProjectComponent a parameter is bound to the merged component's own definition wherever
/// it is bound to a definition of the component. The three inputs are not changed; `merged` may not
/// be one of them.
///@{
#define KESTREL_DECLARE_MERGE(R) \
  KESTREL_CORE_API std::vector<Conflict> Merge(const R& base, const R& ours, const R& theirs, R& merged, \
                                               MergeChoice choice = MergeChoice::Ours);
KESTREL_STORED_RECORDS(KESTREL_DECLARE_MERGE)
#undef KESTREL_DECLARE_MERGE
///@}

/// How a merge resolves one conflict.
struct Resolution {
    std::wstring Place;                     ///< The conflict's Place.
    MergeChoice Choice = MergeChoice::Ours; ///< The side taken there, unless HasValue.
    bool HasValue = false;                  ///< Whether Value is taken instead of a side.
    std::wstring Value;                     ///< The value, as the conflict's texts write a value there.
};

/// @name The three-way merge, each conflict resolved as a resolution says
/// Merges as the Merge above does, and fills `conflicts` with the same list. A conflict named by
/// one of `resolutions` takes its Choice there, or with HasValue its Value, read at the conflict's
/// place as ApplyDifferences reads an entry's After (a list's span: a JSON array of its elements); a
/// conflict not named takes `choice`. Returns false, `merged` as it was and `*error` (when given)
/// naming the resolution's place and what is wrong, where a resolution's place is no conflict's
/// place, two resolutions name one place, or a Value does not read at its place.
///@{
#define KESTREL_DECLARE_RESOLVED_MERGE(R) \
  KESTREL_CORE_API bool Merge(const R& base, const R& ours, const R& theirs, R& merged, \
                              const std::vector<Resolution>& resolutions, std::vector<Conflict>& conflicts, \
                              MergeChoice choice = MergeChoice::Ours, PatchError* error = nullptr);
KESTREL_STORED_RECORDS(KESTREL_DECLARE_RESOLVED_MERGE)
#undef KESTREL_DECLARE_RESOLVED_MERGE
///@}

} // namespace kestrel
