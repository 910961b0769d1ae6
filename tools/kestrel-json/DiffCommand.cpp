// diff: what differs between two documents of one record type, one line per difference.

#include "Commands.h"
#include "Document.h"

#include <cstdint>
#include <iostream>
#include <string>
#include <type_traits>
#include <vector>

namespace kestrel_json {
namespace {

// `text` as UTF-8, a character past U+FFFF from one unit (32-bit wchar_t) or a surrogate pair
// (16-bit); a unit that is no character (a lone surrogate) as U+FFFD.
std::string Utf8(const std::wstring& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t c = static_cast<std::uint32_t>(text[i]);
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<std::uint32_t>(text[++i]) - 0xDC00);
        else if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
            c = 0xFFFD;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

} // namespace

int RunDiff(const Arguments& arguments)
{
    auto view = kestrel::DifferenceView::Equality;
    std::vector<std::string> paths;
    bool unknownOption = false;
    for (const std::string& argument : arguments) {
        if (argument == "--members")
            view = kestrel::DifferenceView::MemberByMember;
        else if (argument == "-" || argument.rfind('-', 0) != 0)
            paths.push_back(argument);
        else
            unknownOption = true;
    }
    if (unknownOption || paths.size() != 2) {
        std::cerr << "kestrel-json diff: give two documents, and --members to compare member by member\n";
        return kUsage;
    }
    Document before;
    Document after;
    if (!Load(paths[0], before) || !Load(paths[1], after))
        return kUsage;
    // The second document is read as the record type of the first: another type is refused.
    std::vector<kestrel::Difference> differences;
    bool afterRead = true;
    const bool beforeRead = ReadRecord(before, [&](const auto& first, kestrel::JsonError&) {
        std::remove_const_t<std::remove_reference_t<decltype(first)>> second;
        kestrel::JsonError error;
        afterRead = kestrel::ReadJson(after.bytes, second, &error);
        if (!afterRead)
            PrintError(after, error);
        else
            differences = kestrel::GetDifferences(first, second, view);
        return true;
    });
    if (!beforeRead || !afterRead)
        return kUsage;
    std::cout << Utf8(kestrel::RenderDifferences(differences));
    return differences.empty() ? kGood : kRefused;
}

} // namespace kestrel_json
