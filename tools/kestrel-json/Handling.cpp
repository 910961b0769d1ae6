/*
 * Reads, compares and merges stored documents held in memory, and turns the outcome into text for
 * people and scripts. The record type is known only inside the callback given to ReadJsonRecord
 * for the first document, so any further documents are read and worked on there, and the outcome
 * leaves through captured variables. A comparison or merge assigns its results only once its
 * documents have been read. The text half rests on JsonString, whose escaping keeps a value on one
 * line.
 */
#include "Handling.h"

#include <cstdint>
#include <cstdio>
#include <type_traits>

namespace kestrel_json {

bool FormatDocument(std::string_view bytes, kestrel::JsonLayout layout, std::string& formatted,
                    kestrel::JsonError& error)
{
    // The callback returns nothing, so `written` carries WriteJson's answer out of it. `&&` looks
    // at it only after ReadJsonRecord has returned true.
    bool written = false;
    return kestrel::ReadJsonRecord(
               bytes, [&](const auto& record) { written = kestrel::WriteJson(record, formatted, layout, &error); },
               &error) &&
           written;
}

Refused DiffDocuments(std::string_view before, std::string_view after, kestrel::DifferenceView view,
                      std::vector<kestrel::Difference>& differences, kestrel::JsonError& error, Refused* reading)
{
    Refused ignored = Refused::None;
    // `at` refers to a real variable even without `reading`, so the steps below set it without a
    // test for null.
    Refused& at = reading ? *reading : ignored;
    bool afterRead = false;
    at = Refused::Before;
    const bool beforeRead = kestrel::ReadJsonRecord(
        before,
        [&](const auto& first) {
            // decltype(first) is a reference to const, and remove_const does nothing to a
            // reference, so the reference has to come off first. What is left is a writable record
            // of BEFORE's type.
            std::remove_const_t<std::remove_reference_t<decltype(first)>> second;
            at = Refused::After;
            afterRead = kestrel::ReadJson(after, second, &error);
            // Set whether or not AFTER could be read: a refusal shows in the return value, not in
            // `reading`. If ReadJson throws, this line is skipped and `reading` still says After.
            at = Refused::None;
            if (afterRead)
                differences = kestrel::GetDifferences(first, second, view);
        },
        &error);
    // BEFORE is judged first, because `afterRead` is also false when the callback never ran.
    return !beforeRead ? Refused::Before : !afterRead ? Refused::After : Refused::None;
}

MergeRefused MergeDocuments(std::string_view base, std::string_view ours, std::string_view theirs,
                            kestrel::MergeChoice choice, kestrel::JsonLayout layout, std::string& merged,
                            std::vector<kestrel::Conflict>& conflicts, kestrel::JsonError& error, MergeRefused* reading)
{
    MergeRefused ignored = MergeRefused::None;
    MergeRefused& at = reading ? *reading : ignored;
    // Becomes the return value when BASE was read; `at` only tracks progress, for a caller that
    // catches an exception.
    MergeRefused refused = MergeRefused::None;
    at = MergeRefused::Base;
    const bool baseRead = kestrel::ReadJsonRecord(
        base,
        [&](const auto& first) {
            using Record = std::remove_const_t<std::remove_reference_t<decltype(first)>>;
            Record second;
            Record third;
            at = MergeRefused::Ours;
            if (!kestrel::ReadJson(ours, second, &error)) {
                // `return` leaves the callback only, and BASE itself was good, so the refusal has
                // to travel out in `refused`.
                refused = MergeRefused::Ours;
                return;
            }
            at = MergeRefused::Theirs;
            if (!kestrel::ReadJson(theirs, third, &error)) {
                refused = MergeRefused::Theirs;
                return;
            }
            at = MergeRefused::None;
            Record result;
            std::vector<kestrel::Conflict> found = kestrel::Merge(first, second, third, result, choice);
            // Text and conflicts are built in locals and swapped in last, so a failed write leaves
            // both `merged` and `conflicts` as the caller had them.
            std::string written;
            if (!kestrel::WriteJson(result, written, layout, &error)) {
                // MergeRefused has no value for the result, so one that cannot be written comes
                // back as Ours, while `reading` says None.
                refused = MergeRefused::Ours;
                return;
            }
            merged.swap(written);
            conflicts.swap(found);
        },
        &error);
    return baseRead ? refused : MergeRefused::Base;
}

std::string JsonString(std::wstring_view text)
{
    std::string out = "\"";
    std::string piece;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // wchar_t may be signed; as an unsigned value it compares correctly with the ranges below.
        const std::uint32_t unit = static_cast<std::uint32_t>(text[i]);
        char escape[16];
        if (unit == '"' || unit == '\\') {
            out += '\\';
            out += static_cast<char>(unit);
            continue;
        }
        if (unit < 0x20 || unit == 0x7F || unit == 0x2028 || unit == 0x2029) {
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(unit));
            out += escape;
            continue;
        }
        // With 16-bit units U+1F600 arrives as D83D DE00 and both are converted together; with
        // 32-bit units it is one unit, outside this range, and takes the next branch.
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        if (high && kestrel::ToUtf8(text.substr(i, 2), piece)) {
            out += piece; // a surrogate pair, with 16-bit units
            ++i;
        } else if (kestrel::ToUtf8(text.substr(i, 1), piece)) {
            out += piece;
        } else {
            std::snprintf(escape, sizeof escape, "\\u%04lx", static_cast<unsigned long>(unit & 0xFFFF));
            out += escape;
        }
    }
    return out + '"';
}

namespace {

// Needs at least the two quotes, which JsonString writes even for empty text: `""` gives an empty
// string.
std::string Unquoted(const std::string& quoted)
{
    return quoted.substr(1, quoted.size() - 2);
}

// `none` goes in without quotes, so an absent side (none) differs from a side whose text is
// "none", and from one that is present but empty ("").
std::string SideValue(bool present, const std::wstring& value, const char* none)
{
    return present ? JsonString(value) : std::string(none);
}

} // namespace

std::string ConflictLines(std::string_view file, const std::vector<kestrel::Conflict>& conflicts)
{
    std::string out;
    for (const kestrel::Conflict& c : conflicts) {
        out += file;
        out += ": " + Unquoted(JsonString(c.Place)) + ": conflict (" + Unquoted(JsonString(c.Reason)) + "): base " +
               SideValue(c.InBase, c.Base, "none") + ", ours " + SideValue(c.InOurs, c.Ours, "none") + ", theirs " +
               SideValue(c.InTheirs, c.Theirs, "none") + '\n';
    }
    return out;
}

std::string ConflictReport(std::string_view file, const std::vector<kestrel::Conflict>& conflicts)
{
    std::wstring name;
    std::string out = "{\"file\":";
    // A name that is no UTF-8 is written as its bytes would read in Latin-1, which JSON can hold.
    if (!kestrel::FromUtf8(file, name)) {
        name.clear();
        // Through unsigned char byte E9 becomes U+00E9; a signed char would be extended to a
        // negative value first.
        for (const char c : file)
            name += static_cast<wchar_t>(static_cast<unsigned char>(c));
    }
    out += JsonString(name);
    out += ",\"conflicts\":[";
    for (std::size_t i = 0; i < conflicts.size(); ++i) {
        const kestrel::Conflict& c = conflicts[i];
        // The comma leads each entry but the first, so none trails; without conflicts the array is
        // just a line feed between its brackets.
        out += i == 0 ? "\n" : ",\n";
        out += "{\"place\":" + JsonString(c.Place) + ",\"reason\":" + JsonString(c.Reason) +
               ",\"base\":" + SideValue(c.InBase, c.Base, "null") + ",\"ours\":" + SideValue(c.InOurs, c.Ours, "null") +
               ",\"theirs\":" + SideValue(c.InTheirs, c.Theirs, "null") + '}';
    }
    return out + "\n]}\n";
}

std::string ErrorLine(std::string_view path, const kestrel::JsonError& error)
{
    std::string line(path);
    std::string message = error.message;
    // Without a line number above 0 the report has no position: "PATH: error: MESSAGE".
    if (error.line > 0) {
        const std::string lineColumn = std::to_string(error.line) + ':' + std::to_string(error.column);
        line += ':' + lineColumn;
        // The library's message ends with its line and column, which lead the report instead.
        const std::string position =
            ", line " + std::to_string(error.line) + ", column " + std::to_string(error.column) + ")";
        if (message.size() >= position.size() &&
            message.compare(message.size() - position.size(), position.size(), position) == 0)
            message.replace(message.size() - position.size(), position.size(), ")");
    }
    line += ": error: ";
    // Compared as unsigned, so that the bytes of UTF-8 text from 0x80 up pass through and are not
    // taken for control characters.
    for (const char c : message) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
            line += escape;
        } else {
            line += c;
        }
    }
    line += '\n';
    return line;
}

} // namespace kestrel_json
