#pragma once

/// @file
/// The differences between two records of one kind: where they differ, how, and the values on
/// either side, as the record's own equality sees them or member by member.

#include <KestrelCore/Library/Export.h>
#include <KestrelCore/Library/Namespace.h>

#include <string>
#include <vector>

namespace kestrel {

/// How GetDifferences looks at two records.
enum class DifferenceView : int {
    /// What the record's operator== compares, with its rules: a "Double" or "Integer" parameter
    /// value that compares equal is no difference, the members == skips are skipped, parameters
    /// are compared through their definitions, and a parameter without a definition differs even
    /// from itself (an Unequal entry at its ParameterDefinition). For a record with ==, the list
    /// is empty exactly when == gives true. A record without == is compared member by member,
    /// except that sharing is not looked at.
    Equality = 0,
    /// Every member, every text exactly and every double bit for bit, and sharing: where one
    /// record has two pointers at one object and the other two distinct objects, that is a
    /// difference. The list is empty exactly when the two records' stored forms (WriteJson) are
    /// the same bytes.
    MemberByMember = 1,
};

/// One difference between two records.
struct Difference {
    enum Kind : int {
        Added = 0,   ///< The place is only in the second record (a map entry, a list element).
        Removed = 1, ///< The place is only in the first record.
        Changed = 2, ///< The place is in both, with different values.
        /// The place is in both with the same value, which the record's operator== still finds
        /// unequal (only in the Equality view); Reason says why.
        Unequal = 3,
    };

    /// Where: the JSON Pointer of the member in the record's stored form, the document WriteJson
    /// writes (L"/record/Specifications/FP-34/Parameters/Angle/Value"; "~" and "/" in a key are
    /// written "~0" and "~1"). Inside an object the stored form writes as a reference (a shared
    /// one met before), the place names the member as if the object were written there in full.
    std::wstring Place;
    Kind What = Changed; ///< What happened at the place.
    /// The value in the first record, as text: a text as it is, a number as the stored form writes
    /// it (a double in its shortest exact form, "NaN", "Infinity"), "true" or "false", "null" for
    /// an empty pointer, and for anything else (a record behind a pointer empty on the other side,
    /// a map entry or list element on one side only) its compact JSON as the stored form writes
    /// it, with map entries in the map's order and every code unit other than a quote, a
    /// backslash or a control character as it is (a lone surrogate included). In the equality
    /// view shared objects are written in full; member by member, sharing is written as the stored
    /// form writes it: an object of that record met before (at an earlier place, or earlier in the
    /// same value) is `{"$ref":"<place first met>"}`, so that the list says everything that
    /// ApplyDifferences needs. Empty when What is Added.
    std::wstring Before;
    /// The value in the second record, as Before gives it. Empty when What is Removed.
    std::wstring After;
    /// For a parameter's Value, what IParameter::GetDisplayValue shows for it in the first
    /// record; empty for every other place.
    std::wstring DisplayBefore;
    std::wstring DisplayAfter; ///< As DisplayBefore, in the second record.
    /// Why an Unequal place differs, in English; empty for every other kind. The one such place is
    /// the ParameterDefinition of a parameter that has none on either side (Before and After are
    /// "null"): "a parameter without a definition equals no parameter, itself included".
    std::wstring Reason;
};

/// @name The differences of two records
/// Each gives what changed from `before` to `after`, seen as `view` says, ordered by place:
/// record members in declaration order (as the stored form writes them), map entries in the
/// map's order, list elements by index. A map entry or a list element present on one side only
/// is one entry (Added or Removed) holding its whole value; a pointer empty on one side only is
/// one Changed entry. Neither record is changed.
///@{
#define KESTREL_DECLARE_DIFFERENCES(R) \
  KESTREL_CORE_API std::vector<Difference> GetDifferences(const R& before, const R& after, \
                                                          DifferenceView view = DifferenceView::Equality);
KESTREL_STORED_RECORDS(KESTREL_DECLARE_DIFFERENCES)
#undef KESTREL_DECLARE_DIFFERENCES
///@}

/// The differences for logs, people and scripts, one line per entry and one entry per line, each
/// ending in a newline, in this grammar (`SP` a space):
///
///     line    = place SP entry [SP "(shown" SP string SP "->" SP string ")"] LF
///     entry   = "added" SP string                       ; After
///             | "removed" SP string                     ; Before
///             | "changed" SP string SP "->" SP string   ; Before, After
///             | "unequal" SP string SP "because" SP string   ; Before (= After), Reason
///     string  = a JSON string: quotes, and within them the units as below
///     place   = Place, the units as within a string, and a space written `\u0020`
///
/// Every value is a string, a number's or a record's text included (`"1.5"`, `"{\"Id\":3}"`), so
/// that the text of a value can never pass for another kind of value. Within a string and a place,
/// a quote, a backslash, a control character (U+0000 to U+001F, U+007F to U+009F), a line or
/// paragraph separator (U+2028, U+2029) and a surrogate unit that is not half of a pair are written
/// as JSON escapes them (`\"`, `\\`, `\n`, `\u0085`, `\u2028`, `\ud800`), a unit past U+10FFFF
/// (only with a 32-bit wchar_t) as `\U` and its eight hex digits; every other unit as it is. The
/// place ends at the line's first space, and each string reads back, as JSON reads it, to the
/// entry's text. The part in parentheses is written for a parameter's Value unless both shown
/// values are empty (DisplayBefore, DisplayAfter). Empty for no differences.
KESTREL_CORE_API std::wstring RenderDifferences(const std::vector<Difference>& differences);

} // namespace kestrel
