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
// `before`; the refused one named, with `error` filled, when either cannot be read. `reading`, when
// given, names the document being read at each moment (None while they are compared), so that a failure
// thrown (out of memory) can name it.
Refused DiffDocuments(std::string_view before, std::string_view after, kestrel::DifferenceView view,
                      std::vector<kestrel::Difference>& differences, kestrel::JsonError& error,
                      Refused* reading = nullptr);

// Which document of a merge was refused.
enum class MergeRefused { None, Base, Ours, Theirs };

// Merges `ours` and `theirs`, two edits of `base`, each read once, `ours` and `theirs` as the
// record type of `base`: the merged record's document in `layout` into `merged`, holding `choice`
// at each conflict, and the conflicts into `conflicts`. The refused one named, with `error` filled
// and `merged` as it was, when a document cannot be read or the merged record cannot be written.
// `reading`, when given, names the document being read at each moment (None while they are merged).
MergeRefused MergeDocuments(std::string_view base, std::string_view ours, std::string_view theirs,
                            kestrel::MergeChoice choice, kestrel::JsonLayout layout, std::string& merged,
                            std::vector<kestrel::Conflict>& conflicts, kestrel::JsonError& error,
                            MergeRefused* reading = nullptr);

// `text` as a JSON string in UTF-8, quotes included: a quote, a backslash, a control character
// and a unit UTF-8 cannot hold (a lone surrogate) escaped, so that it stays on one line.
std::string JsonString(std::wstring_view text);

// The conflicts of the document `file` for people, one line each: "FILE: PLACE: conflict (REASON):
// base VALUE, ours VALUE, theirs VALUE", each value a JSON string ("none" where that side has
// nothing there), the place and the reason escaped as in a JSON string.
std::string ConflictLines(std::string_view file, const std::vector<kestrel::Conflict>& conflicts);

// The conflicts of the document `file` as a JSON document: {"file":FILE,"conflicts":[{"place":...,
// "reason":...,"base":...,"ours":...,"theirs":...},...]}, a value null where that side has nothing
// there.
std::string ConflictReport(std::string_view file, const std::vector<kestrel::Conflict>& conflicts);

// The line that reports `error` in the document `path`: "PATH:LINE:COLUMN: error: PROBLEM (at
// POINTER)" and a line feed, the position given once and a control character escaped, so that
// the report stays one line.
std::string ErrorLine(std::string_view path, const kestrel::JsonError& error);

} // namespace kestrel_json
