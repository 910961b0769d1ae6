#pragma once

// The reader of the stored form in its two steps, the parse and the read of a record from the
// parsed tree, for the reads that choose the record from the tree. Internal to KestrelCore; not
// installed.

#include <KestrelCore/Storage/Internal/JsonTree.h>
#include <KestrelCore/Storage/Internal/StoredRecords.h>
#include <KestrelCore/Storage/Json.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace kestrel {
namespace detail {

// Parses `document` into `tree` as ReadJson does (nesting at most kJsonMaxDepth); false, with
// `*error` filled as ReadJson fills it, when it is no well-formed JSON.
bool ParseJsonDocument(std::string_view document, JsonTree& tree, JsonError* error);

// Reads the parsed `tree` of `document` into `record`, as ReadJson does after its parse.
#define KESTREL_JSON_TREE_RECORD(T) \
  bool ReadJsonTree(std::string_view document, const JsonTree& tree, T& record, JsonError* error);
KESTREL_STORED_RECORDS(KESTREL_JSON_TREE_RECORD)
#undef KESTREL_JSON_TREE_RECORD

// Fills `*error` (when given) with `problem` at `offset` of `document` and the member `pointer`,
// in the form of every reading error.
void ReportJsonError(JsonError* error, std::string_view document, std::size_t offset, std::wstring pointer,
                     std::string problem);

} // namespace detail
} // namespace kestrel
