#pragma once

// What every subcommand of kestrel-json does with a document: load it from a file or standard
// input, find the record type its envelope names, and read it as that record.

#include <KestrelCore/KestrelCore.h>
#include <KestrelCore/Storage/Internal/JsonText.h>
#include <KestrelCore/Storage/Internal/StoredRecords.h>

#include <string>
#include <string_view>
#include <utility>

namespace kestrel_json {

// A document as loaded; `path` is "-" for standard input, and names it in messages.
struct Document {
    std::string path;
    std::string bytes;
};

// Loads `path` ("-": standard input) into `document`; false, with a message printed, when it
// cannot be read.
bool Load(const std::string& path, Document& document);

// Writes `bytes` to `path` ("-": standard output), replacing it whole; false, with a message
// printed, when it cannot be written.
bool Save(const std::string& path, std::string_view bytes);

// Prints `error` of `document` as "PATH:LINE:COLUMN: error: MESSAGE (at POINTER)", the pointer
// left out where the message names it.
void PrintError(const Document& document, const kestrel::JsonError& error);

// The record type the envelope names in its top-level "type" member, and the byte offset of
// that member's value; an empty name when the document has none that can be found (malformed
// before it, missing, or not a string).
struct EnvelopeType {
    std::string name;
    std::size_t offset = 0;
};
EnvelopeType FindEnvelopeType(std::string_view bytes);

template <typename Record>
struct RecordTag {
    using Type = Record;
};

// Calls `visit(RecordTag<R>())` with the record R of KESTREL_STORED_RECORDS named `name`, and
// returns true; false when no record has that name.
template <typename Visit>
bool VisitRecordType(std::string_view name, Visit&& visit)
{
#define KESTREL_JSON_RECORD(R) \
  if (name == #R) { \
    visit(RecordTag<kestrel::R>()); \
    return true; \
  }
    KESTREL_STORED_RECORDS(KESTREL_JSON_RECORD)
#undef KESTREL_JSON_RECORD
    return false;
}

// Reads `document` as the record its envelope names and calls `use(record)`; returns true, or
// false with the error printed. A document whose type cannot be found is read as a definition, so
// that its error (malformed JSON, another format, ...) is the library's own.
template <typename Use>
bool ReadRecord(const Document& document, Use&& use)
{
    const EnvelopeType type = FindEnvelopeType(document.bytes);
    kestrel::JsonError error;
    bool read = false;
    const bool known = VisitRecordType(type.name.empty() ? "IParameterDefinition" : type.name, [&](auto tag) {
        typename decltype(tag)::Type record;
        read = kestrel::ReadJson(document.bytes, record, &error) && use(record, error);
    });
    if (!known) {
        error = kestrel::JsonError();
        error.message = "\"" + type.name + "\" is not a record type of this library";
        error.pointer = "/type";
        kestrel::detail::LocateJsonError(document.bytes, type.offset, error);
    }
    if (!read)
        PrintError(document, error);
    return read;
}

} // namespace kestrel_json
