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
    std::wstring Reason;
};

/// @name The three-way merge of two edits
/// Merges `ours` and `theirs`, two edits of `base`, into `merged` (replaced whole) and returns the
/// conflicts, ordered by place. At each place of the stored form: a value changed on one side
/// only is that side's, changed the same way on both sides (the same stored bytes) is taken once,
/// changed differently is a conflict, and `merged` holds there what `choice` says. Map entries go
/// by key: added on one side, added; removed on one side and unchanged on the other, removed;
/// removed on one side and changed on the other, a conflict. A list (enumeration values are a map;
/// text lists and curve points are lists) is one value. Sharing follows the places: an object
/// shared in the base stays shared where neither side unshared it, and a pointer that one side
/// bound to another object is a change of that pointer. `merged` is made of new objects
/// throughout (none is an object of the three inputs), and in a merged IEditingProjectComponent a
/// parameter is bound to the merged component's own definition wherever the side it comes from
/// bound it to its component's. The three inputs are not changed; `merged` may not be one of them.
/// No conflict is resolved without its entry in the list.
///@{
#define KESTREL_DECLARE_MERGE(R) \
  KESTREL_CORE_API std::vector<Conflict> Merge(const R& base, const R& ours, const R& theirs, R& merged, \
                                               MergeChoice choice = MergeChoice::Ours);
KESTREL_STORED_RECORDS(KESTREL_DECLARE_MERGE)
#undef KESTREL_DECLARE_MERGE
///@}

} // namespace kestrel
