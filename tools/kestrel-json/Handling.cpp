#include "Handling.h"

#include <cstdio>
#include <type_traits>

namespace kestrel_json {

bool FormatDocument(std::string_view bytes, kestrel::JsonLayout layout, std::string& formatted,
                    kestrel::JsonError& error)
{
    bool written = false;
    return kestrel::ReadJsonRecord(
               bytes, [&](const auto& record) { written = kestrel::WriteJson(record, formatted, layout, &error); },
               &error) &&
           written;
}

Refused DiffDocuments(std::string_view before, std::string_view after, kestrel::DifferenceView view,
                      std::vector<kestrel::Difference>& differences, kestrel::JsonError& error)
{
    bool afterRead = false;
    const bool beforeRead = kestrel::ReadJsonRecord(
        before,
        [&](const auto& first) {
            std::remove_const_t<std::remove_reference_t<decltype(first)>> second;
            afterRead = kestrel::ReadJson(after, second, &error);
            if (afterRead)
                differences = kestrel::GetDifferences(first, second, view);
        },
        &error);
    return !beforeRead ? Refused::Before : !afterRead ? Refused::After : Refused::None;
}

std::string ErrorLine(std::string_view path, const kestrel::JsonError& error)
{
    std::string line(path);
    std::string message = error.message;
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
