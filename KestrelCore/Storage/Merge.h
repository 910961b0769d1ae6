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
KESTREL_CORE_API bool ApplyDifferences(IParameterDefinition& record, const std::vector<Difference>& differences,
                                       PatchError* error = nullptr);
KESTREL_CORE_API bool ApplyDifferences(IParameter& record, const std::vector<Difference>& differences,
                                       PatchError* error = nullptr);
KESTREL_CORE_API bool ApplyDifferences(ISpecification& record, const std::vector<Difference>& differences,
                                       PatchError* error = nullptr);
KESTREL_CORE_API bool ApplyDifferences(IComponent& record, const std::vector<Difference>& differences,
                                       PatchError* error = nullptr);
KESTREL_CORE_API bool ApplyDifferences(IPublicComponent& record, const std::vector<Difference>& differences,
                                       PatchError* error = nullptr);
KESTREL_CORE_API bool ApplyDifferences(IProjectComponent& record, const std::vector<Difference>& differences,
                                       PatchError* error = nullptr);
KESTREL_CORE_API bool ApplyDifferences(ProjectComponentExistingCheck& record,
                                       const std::vector<Difference>& differences, PatchError* error = nullptr);
KESTREL_CORE_API bool ApplyDifferences(IDetailedProjectComponent& record, const std::vector<Difference>& differences,
                                       PatchError* error = nullptr);
KESTREL_CORE_API bool ApplyDifferences(IEditingProjectComponent& record, const std::vector<Difference>& differences,
                                       PatchError* error = nullptr);
KESTREL_CORE_API bool ApplyDifferences(ILegend& record, const std::vector<Difference>& differences,
                                       PatchError* error = nullptr);
KESTREL_CORE_API bool ApplyDifferences(ICategory& record, const std::vector<Difference>& differences,
                                       PatchError* error = nullptr);
KESTREL_CORE_API bool ApplyDifferences(ICategoryMapping& record, const std::vector<Difference>& differences,
                                       PatchError* error = nullptr);
KESTREL_CORE_API bool ApplyDifferences(ICategoryProperty& record, const std::vector<Difference>& differences,
                                       PatchError* error = nullptr);
KESTREL_CORE_API bool ApplyDifferences(IAxis& record, const std::vector<Difference>& differences,
                                       PatchError* error = nullptr);
KESTREL_CORE_API bool ApplyDifferences(ICoefficientDefinition& record, const std::vector<Difference>& differences,
                                       PatchError* error = nullptr);
KESTREL_CORE_API bool ApplyDifferences(ICoefficient& record, const std::vector<Difference>& differences,
                                       PatchError* error = nullptr);
KESTREL_CORE_API bool ApplyDifferences(IConditionDefinition& record, const std::vector<Difference>& differences,
                                       PatchError* error = nullptr);
KESTREL_CORE_API bool ApplyDifferences(ICondition& record, const std::vector<Difference>& differences,
                                       PatchError* error = nullptr);
KESTREL_CORE_API bool ApplyDifferences(IXYPoint& record, const std::vector<Difference>& differences,
                                       PatchError* error = nullptr);
KESTREL_CORE_API bool ApplyDifferences(ILimit& record, const std::vector<Difference>& differences,
                                       PatchError* error = nullptr);
KESTREL_CORE_API bool ApplyDifferences(IPerformanceCurveDefinition& record, const std::vector<Difference>& differences,
                                       PatchError* error = nullptr);
KESTREL_CORE_API bool ApplyDifferences(IPerformanceCurve& record, const std::vector<Difference>& differences,
                                       PatchError* error = nullptr);
KESTREL_CORE_API bool ApplyDifferences(IProject& record, const std::vector<Difference>& differences,
                                       PatchError* error = nullptr);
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

/// How a merge resolves one conflict.
struct Resolution {
    std::wstring Place;                     ///< The conflict's Place.
    MergeChoice Choice = MergeChoice::Ours; ///< The side taken there, unless HasValue.
    bool HasValue = false;                  ///< Whether Value is taken instead of a side.
    std::wstring Value;                     ///< The value, as the conflict's texts write a value there.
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
KESTREL_CORE_API std::vector<Conflict> Merge(const IParameterDefinition& base, const IParameterDefinition& ours,
                                             const IParameterDefinition& theirs, IParameterDefinition& merged,
                                             MergeChoice choice = MergeChoice::Ours);
KESTREL_CORE_API std::vector<Conflict> Merge(const IParameter& base, const IParameter& ours, const IParameter& theirs,
                                             IParameter& merged, MergeChoice choice = MergeChoice::Ours);
KESTREL_CORE_API std::vector<Conflict> Merge(const ISpecification& base, const ISpecification& ours,
                                             const ISpecification& theirs, ISpecification& merged,
                                             MergeChoice choice = MergeChoice::Ours);
KESTREL_CORE_API std::vector<Conflict> Merge(const IComponent& base, const IComponent& ours, const IComponent& theirs,
                                             IComponent& merged, MergeChoice choice = MergeChoice::Ours);
KESTREL_CORE_API std::vector<Conflict> Merge(const IPublicComponent& base, const IPublicComponent& ours,
                                             const IPublicComponent& theirs, IPublicComponent& merged,
                                             MergeChoice choice = MergeChoice::Ours);
KESTREL_CORE_API std::vector<Conflict> Merge(const IProjectComponent& base, const IProjectComponent& ours,
                                             const IProjectComponent& theirs, IProjectComponent& merged,
                                             MergeChoice choice = MergeChoice::Ours);
KESTREL_CORE_API std::vector<Conflict> Merge(const ProjectComponentExistingCheck& base,
                                             const ProjectComponentExistingCheck& ours,
                                             const ProjectComponentExistingCheck& theirs,
                                             ProjectComponentExistingCheck& merged,
                                             MergeChoice choice = MergeChoice::Ours);
KESTREL_CORE_API std::vector<Conflict> Merge(const IDetailedProjectComponent& base,
                                             const IDetailedProjectComponent& ours,
                                             const IDetailedProjectComponent& theirs, IDetailedProjectComponent& merged,
                                             MergeChoice choice = MergeChoice::Ours);
KESTREL_CORE_API std::vector<Conflict> Merge(const IEditingProjectComponent& base, const IEditingProjectComponent& ours,
                                             const IEditingProjectComponent& theirs, IEditingProjectComponent& merged,
                                             MergeChoice choice = MergeChoice::Ours);
KESTREL_CORE_API std::vector<Conflict> Merge(const ILegend& base, const ILegend& ours, const ILegend& theirs,
                                             ILegend& merged, MergeChoice choice = MergeChoice::Ours);
KESTREL_CORE_API std::vector<Conflict> Merge(const ICategory& base, const ICategory& ours, const ICategory& theirs,
                                             ICategory& merged, MergeChoice choice = MergeChoice::Ours);
KESTREL_CORE_API std::vector<Conflict> Merge(const ICategoryMapping& base, const ICategoryMapping& ours,
                                             const ICategoryMapping& theirs, ICategoryMapping& merged,
                                             MergeChoice choice = MergeChoice::Ours);
KESTREL_CORE_API std::vector<Conflict> Merge(const ICategoryProperty& base, const ICategoryProperty& ours,
                                             const ICategoryProperty& theirs, ICategoryProperty& merged,
                                             MergeChoice choice = MergeChoice::Ours);
KESTREL_CORE_API std::vector<Conflict> Merge(const IAxis& base, const IAxis& ours, const IAxis& theirs, IAxis& merged,
                                             MergeChoice choice = MergeChoice::Ours);
KESTREL_CORE_API std::vector<Conflict> Merge(const ICoefficientDefinition& base, const ICoefficientDefinition& ours,
                                             const ICoefficientDefinition& theirs, ICoefficientDefinition& merged,
                                             MergeChoice choice = MergeChoice::Ours);
KESTREL_CORE_API std::vector<Conflict> Merge(const ICoefficient& base, const ICoefficient& ours,
                                             const ICoefficient& theirs, ICoefficient& merged,
                                             MergeChoice choice = MergeChoice::Ours);
KESTREL_CORE_API std::vector<Conflict> Merge(const IConditionDefinition& base, const IConditionDefinition& ours,
                                             const IConditionDefinition& theirs, IConditionDefinition& merged,
                                             MergeChoice choice = MergeChoice::Ours);
KESTREL_CORE_API std::vector<Conflict> Merge(const ICondition& base, const ICondition& ours, const ICondition& theirs,
                                             ICondition& merged, MergeChoice choice = MergeChoice::Ours);
KESTREL_CORE_API std::vector<Conflict> Merge(const IXYPoint& base, const IXYPoint& ours, const IXYPoint& theirs,
                                             IXYPoint& merged, MergeChoice choice = MergeChoice::Ours);
KESTREL_CORE_API std::vector<Conflict> Merge(const ILimit& base, const ILimit& ours, const ILimit& theirs,
                                             ILimit& merged, MergeChoice choice = MergeChoice::Ours);
KESTREL_CORE_API std::vector<Conflict> Merge(const IPerformanceCurveDefinition& base,
                                             const IPerformanceCurveDefinition& ours,
                                             const IPerformanceCurveDefinition& theirs,
                                             IPerformanceCurveDefinition& merged,
                                             MergeChoice choice = MergeChoice::Ours);
KESTREL_CORE_API std::vector<Conflict> Merge(const IPerformanceCurve& base, const IPerformanceCurve& ours,
                                             const IPerformanceCurve& theirs, IPerformanceCurve& merged,
                                             MergeChoice choice = MergeChoice::Ours);
KESTREL_CORE_API std::vector<Conflict> Merge(const IProject& base, const IProject& ours, const IProject& theirs,
                                             IProject& merged, MergeChoice choice = MergeChoice::Ours);
///@}

/// @name The three-way merge of two edits, resolved conflict by conflict
/// Merges as the Merge above does, and fills `conflicts` with the same list, but resolves each
/// conflict a Resolution names by its Place: the side its Choice says, or its Value, read as the
/// stored form's reader reads a value at that place. The conflicts no resolution names hold what
/// `choice` says. Returns false, with `merged` untouched and `*error` (when given) naming the place
/// as ApplyDifferences names one, when a resolution names no conflict's place, two name one place,
/// or a Value does not read at its place.
///@{
#define KESTREL_DECLARE_RESOLVED_MERGE(Record) \
  KESTREL_CORE_API bool Merge(const Record& base, const Record& ours, const Record& theirs, Record& merged, \
                              const std::vector<Resolution>& resolutions, std::vector<Conflict>& conflicts, \
                              MergeChoice choice = MergeChoice::Ours, PatchError* error = nullptr);
KESTREL_STORED_RECORDS(KESTREL_DECLARE_RESOLVED_MERGE)
#undef KESTREL_DECLARE_RESOLVED_MERGE
///@}

} // namespace kestrel
