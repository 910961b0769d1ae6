#pragma once

/// @file
/// The records that have a stored form (KESTREL_STORED_RECORDS, in Library/Namespace.h), by the
/// name a document's envelope gives them, and the read of a document whose record type is known
/// only once it is read.
///
/// ```cpp
/// kestrel::JsonError error;
/// bool read = kestrel::ReadJsonRecord(document, [](auto& record) {
///     std::string indented;
///     kestrel::WriteJson(record, indented, kestrel::JsonLayout::Indented);
/// }, &error);
/// ```

#include <KestrelCore/Library/Export.h>
#include <KestrelCore/Library/Namespace.h>
#include <KestrelCore/Storage/Json.h>

#include <memory>
#include <string_view>
#include <type_traits>

namespace kestrel {

/// Stands for the record type `Record` where a value of it is not wanted (VisitRecordType).
template <typename Record>
struct RecordType {
    using Type = Record; ///< The record.
};

/// Calls `visitor(RecordType<R>())` for the record R of KESTREL_STORED_RECORDS named `name`
/// (exactly, as in an envelope's "type") and returns true; returns false, calling nothing, when
/// no record has that name.
template <typename Visitor>
bool VisitRecordType(std::string_view name, Visitor&& visitor)
{
#define KESTREL_VISIT_RECORD_TYPE(R) \
  if (name == #R) { \
    visitor(RecordType<R>()); \
    return true; \
  }
    KESTREL_STORED_RECORDS(KESTREL_VISIT_RECORD_TYPE)
#undef KESTREL_VISIT_RECORD_TYPE
    return false;
}

/// What ReadJsonUntyped hands a record to: `record` points to a record of the type named `type`,
/// which lives until the call returns (it may be moved from). Returns false when the caller
/// knows no record of that name (a library newer than the caller's headers).
using JsonRecordUse = bool (*)(void* context, std::string_view type, void* record);

/// The untyped read behind ReadJsonRecord, which is what a caller uses: reads `document` as the
/// record its envelope names, parsing it once, and calls `use(context, type, &record)`. Returns
/// true after that call, or returns false, calling nothing, with `*error` (when given) filled as
/// ReadJson fills it: the same messages and positions, nesting past kJsonMaxDepth refused, and
/// for a type that is no record's (or that `use` refuses) "\"NAME\" is not a record type of this
/// library" at "/type". What `use` throws passes through; the read throws only std::bad_alloc.
KESTREL_CORE_API bool ReadJsonUntyped(std::string_view document, JsonRecordUse use, void* context,
                                      JsonError* error = nullptr);

/// Reads `document` as whichever record its envelope names, parsing it once, and calls
/// `visitor(record)` with that record (an lvalue of its type, which the visitor may move from);
/// `visitor` must take every record of KESTREL_STORED_RECORDS, a generic lambda for example.
/// Returns true after that call, or false, calling nothing, with `*error` filled as
/// ReadJsonUntyped says.
template <typename Visitor>
bool ReadJsonRecord(std::string_view document, Visitor&& visitor, JsonError* error = nullptr)
{
    using Held = std::remove_reference_t<Visitor>;
    const JsonRecordUse use = [](void* context, std::string_view type, void* record) {
        return VisitRecordType(type, [&](auto tag) {
            using Record = typename decltype(tag)::Type;
            (*static_cast<Held*>(context))(*static_cast<Record*>(record));
        });
    };
    return ReadJsonUntyped(document, use, const_cast<void*>(static_cast<const void*>(std::addressof(visitor))), error);
}

} // namespace kestrel
