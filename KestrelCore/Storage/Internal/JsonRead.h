#pragma once

// The reader of the stored form in its two steps, the parse and the read of a record from the
// parsed tree, for the reads that choose the record from the tree. Internal to KestrelCore; not
// installed.

#include <KestrelCore/Storage/Internal/JsonTree.h>
#include <KestrelCore/Storage/Internal/StoredRecords.h>
#include <KestrelCore/Storage/Json.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

// The objects outside a value read at a place (ReadJsonValueAt) that its references may name.
class JsonObjectsOutside {
public:
    struct Object {
        const void* kind = nullptr; ///< KindOf the object's record.
        const char* name = nullptr; ///< The record's name.
        std::shared_ptr<void> object;
    };
    // The object at the place `pointer` (a JSON Pointer); false where there is none.
    virtual bool Find(const std::wstring& pointer, Object& found) = 0;

protected:
    ~JsonObjectsOutside() = default;
};

// Reads the JSON value `json` (UTF-8) into `into` at the place `segments` (from the one after
// "record"), which is made there as detail::Follow makes a place, as the stored form reads a
// member there: a value that ReadJson accepts in a document at that place is read alike. Its
// references name a place inside the value itself, `place` (the value's JSON Pointer) followed by
// the place in it, or else an object that `outside` finds. False, with `*problem` saying what and
// `*inside` the JSON Pointer in the value where, for anything else.
#define KESTREL_JSON_VALUE_AT(T) \
  bool ReadJsonValueAt(std::string_view json, const std::wstring& place, const std::vector<std::wstring>& segments, \
                       T& into, JsonObjectsOutside& outside, std::string* problem, std::wstring* inside);
KESTREL_STORED_RECORDS(KESTREL_JSON_VALUE_AT)
#undef KESTREL_JSON_VALUE_AT

// Fills `*error` (when given) with `problem` at `offset` of `document` and the member `pointer`,
// in the form of every reading error.
void ReportJsonError(JsonError* error, std::string_view document, std::size_t offset, std::wstring pointer,
                     std::string problem);

} // namespace detail
} // namespace kestrel
