#pragma once

// What kestrel-json does with a document's bytes, apart from files and the command line, so that
// a fuzzer drives the very code the commands run. Only the library's public API is used.

#include <KestrelCore/KestrelCore.h>

#include <string>
#include <string_view>
#include <vector>

namespace kestrel_json {

// Reads `bytes` as the record its envelope names, once, and writes that record in `layout` into
// `formatted`; false, with `error` filled and `formatted` as it was, when the document is refused
// (or its record cannot be written again).
bool FormatDocument(std::string_view bytes, kestrel::JsonLayout layout, std::string& formatted,
                    kestrel::JsonError& error);

// Which document of a comparison was refused.
enum class Refused { None, Before, After };

// What differs from `before` to `after` in `view`, each read once, `after` as the record type of
// `before`; the refused one named, with `error` filled, when either cannot be read.
Refused DiffDocuments(std::string_view before, std::string_view after, kestrel::DifferenceView view,
                      std::vector<kestrel::Difference>& differences, kestrel::JsonError& error);

// The line that reports `error` in the document `path`: "PATH:LINE:COLUMN: error: PROBLEM (at
// POINTER)" and a line feed, the position given once and a control character escaped, so that
// the report stays one line.
std::string ErrorLine(std::string_view path, const kestrel::JsonError& error);

} // namespace kestrel_json
