#pragma once

/// @file
/// The stored form of every record: a JSON document (UTF-8) that names the format, its version
/// and the record type, then holds the record with its members named as in the headers.
/// docs/stored-form.md describes the documents, member by member, with the default a missing
/// member takes.
///
/// Writing is canonical: one record gives the same bytes on every platform and build. Objects
/// that a record shares (definitions, parameters, specifications, legends held through
/// std::shared_ptr) are written in full at their first occurrence and as
/// `{"$ref": "<JSON Pointer>"}` afterwards, so a record read back shares exactly where its source
/// did.
///
/// Reading refuses every document that is not a well-formed stored form of the asked record type
/// and then leaves the target exactly as it was; only std::bad_alloc escapes, and the target is
/// unchanged then too. Nothing here throws otherwise.
///
/// A document whose record type is known only once it is read: ReadJsonRecord, in
/// Storage/RecordTypes.h.

#include <KestrelCore/Library/Export.h>
#include <KestrelCore/Library/Namespace.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace kestrel {

/// The version of the stored form that WriteJson writes and the newest that ReadJson reads.
inline constexpr int kJsonFormatVersion = 1;

/// The deepest nesting of arrays and objects ReadJson accepts; a deeper document is refused
/// before any of it is read into a record. The format itself never nests deeper than 8
/// (a definition's EnumValues in a parameter of a component's specification).
inline constexpr int kJsonMaxDepth = 64;

/// How WriteJson lays out a document. Both are canonical; Indented puts every member and array
/// element on its own line, indented by four spaces, and ends the document with a line feed.
enum class JsonLayout { Compact, Indented };

/// What went wrong when a document could not be written or read.
struct KESTREL_CORE_API JsonError {
    /// What went wrong and where (the member's JSON Pointer and, when reading, the line and
    /// column), in English (UTF-8), on one line; empty after a success. A key, text or number
    /// longer than 64 characters is cut after them there, its length given
    /// (`duplicate key "kkk..." (10485760 characters)`).
    std::string message;
    /// JSON Pointer of the member concerned ("" for the whole document), in UTF-8, whole: `~` and
    /// `/` in a key as `~0` and `~1`, and a backslash, a control character (U+0000 to U+001F,
    /// U+007F to U+009F), U+2028, U+2029 and a surrogate that is not half of a pair as JSON escapes
    /// them (`\\`, `\n`, `\u0085`, `\u2028`, `\ud800`), so that it is one line and two keys never
    /// share one (a unit past U+10FFFF, which only a 32-bit wchar_t holds, is `\U` and its eight
    /// hex digits).
    std::string pointer;
    std::size_t line = 0;   ///< 1-based line of the position in the document; 0 when writing.
    std::size_t column = 0; ///< 1-based column of the position, counted in bytes; 0 when writing.
    std::size_t offset = 0; ///< Byte offset of the position from the document's start; 0 when writing.
};

/// @name The stored form of each record
/// WriteJson replaces `document` with the record's stored form and returns true, or returns
/// false, leaves `document` as it was and fills `*error` (when given) naming the member whose text
/// the format cannot hold (only with a 32-bit wchar_t: a unit past U+10FFFF, or a high surrogate
/// unit followed by a low one). ReadJson reads `document` into `record` and returns true, or
/// returns false, leaves `record` as it was and fills `*error` (when given).
///@{
#define KESTREL_DECLARE_JSON(R) \
  KESTREL_CORE_API bool WriteJson(const R& record, std::string& document, JsonLayout layout = JsonLayout::Compact, \
                                  JsonError* error = nullptr); \
  KESTREL_CORE_API bool ReadJson(std::string_view document, R& record, JsonError* error = nullptr);
KESTREL_STORED_RECORDS(KESTREL_DECLARE_JSON)
#undef KESTREL_DECLARE_JSON
///@}

} // namespace kestrel
