// kestrel-json's handling of documents on arbitrary bytes, as its commands run it: the input is
// one document, or two split at the first NUL, compared. No crash, no sanitizer report; a
// document formats exactly when it checks, its canonical forms format to themselves, it never
// differs from itself or its canonical form member by member, and a refusal is reported on one
// line with its position once.

#include "Handling.h"

#include "FuzzInput.h"

#include <KestrelCore/KestrelCore.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

using kestrel::DifferenceView;
using kestrel::JsonError;
using kestrel::JsonLayout;
using kestrel_fuzz::Require;
using kestrel_json::Refused;

// Checks a refusal of a document of `size` bytes both as a record and as the text ErrorLine
// prints. The offset may equal `size`, so a refusal at the very end of the input passes.
void RequireOneLine(const JsonError& error, std::size_t size)
{
    Require(!error.message.empty() && error.offset <= size, "a refusal says what and where");
    const std::string line = kestrel_json::ErrorLine("doc.json", error);
    // One newline in all, and that one last: a line break carried into the message from the
    // document would make the count two.
    Require(!line.empty() && line.back() == '\n' && std::count(line.begin(), line.end(), '\n') == 1,
            "a refusal is reported on one line");
    // With a line of 0 the error has no position to look for, so only the checks above apply.
    if (error.line > 0) {
        const std::string at =
            "doc.json:" + std::to_string(error.line) + ':' + std::to_string(error.column) + ": error: ";
        Require(line.rfind(at, 0) == 0, "a refusal's line starts with its file, line and column");
        const std::string twice =
            ", line " + std::to_string(error.line) + ", column " + std::to_string(error.column) + ")\n";
        // The size test must come first: on a shorter line the subtraction would wrap and compare
        // would throw std::out_of_range.
        Require(line.size() < twice.size() || line.compare(line.size() - twice.size(), twice.size(), twice) != 0,
                "a refusal's line gives its position once");
    }
}

// Both texts must be ones that check, since a refusal ends the run here. The differences are
// rendered whatever the view, so a call whose result is dropped still tests the printing.
bool Differ(std::string_view before, std::string_view after, DifferenceView view)
{
    std::vector<kestrel::Difference> differences;
    JsonError error;
    const Refused refused = kestrel_json::DiffDocuments(before, after, view, differences, error);
    Require(refused == Refused::None, "a document that checks is compared with its own forms");
    std::string lines;
    Require(kestrel::ToUtf8(kestrel::RenderDifferences(differences), lines), "the differences print as UTF-8");
    return !differences.empty();
}

void FuzzOne(std::string_view document)
{
    // A marker rather than an empty string, so that a refusal that cleared the output would be
    // told from one that left it alone.
    std::string compact = "kept";
    JsonError error;
    const bool good = kestrel_json::FormatDocument(document, JsonLayout::Compact, compact, error);
    std::string indented = "kept";
    JsonError indentedError;
    Require(kestrel_json::FormatDocument(document, JsonLayout::Indented, indented, indentedError) == good,
            "a document formats in both layouts or in neither");
    if (!good) {
        Require(compact == "kept" && indented == "kept", "a refused document writes nothing");
        Require(error.message == indentedError.message, "a refusal is the same whatever the layout");
        RequireOneLine(error, document.size());
        std::vector<kestrel::Difference> differences;
        JsonError diffError;
        // The same document stands on both sides, so both are bad, and BEFORE must be the one
        // named.
        Require(kestrel_json::DiffDocuments(document, document, DifferenceView::MemberByMember, differences,
                                            diffError) == Refused::Before &&
                    diffError.message == error.message,
                "diff refuses BEFORE as check refuses it");
        return;
    }
    std::string again;
    Require(kestrel_json::FormatDocument(compact, JsonLayout::Compact, again, error) && again == compact,
            "the compact form formats to itself");
    Require(kestrel_json::FormatDocument(indented, JsonLayout::Indented, again, error) && again == indented,
            "the indented form formats to itself");
    // Ties the two layouts together: the checks above would still pass if indenting lost a member,
    // this one would not.
    Require(kestrel_json::FormatDocument(indented, JsonLayout::Compact, again, error) && again == compact,
            "the indented form compacts to the compact one");
    Require(!Differ(document, document, DifferenceView::MemberByMember), "a document never differs from itself");
    Require(!Differ(document, indented, DifferenceView::MemberByMember),
            "a document never differs from its canonical form");
    // No answer is required under this view, only that comparing and rendering succeed.
    Differ(document, compact, DifferenceView::Equality);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    if (split == std::string_view::npos) {
        FuzzOne(input);
        return 0;
    }
    // Only the first NUL splits; later ones stay in `after`. A NUL as the last byte leaves `after`
    // empty, as substr accepts a start equal to the size.
    const std::string_view before = input.substr(0, split);
    const std::string_view after = input.substr(split + 1);
    FuzzOne(before);
    FuzzOne(after);
    std::string formatted;
    JsonError beforeError;
    const bool beforeGood = kestrel_json::FormatDocument(before, JsonLayout::Compact, formatted, beforeError);
    std::vector<kestrel::Difference> differences;
    JsonError error;
    const Refused refused =
        kestrel_json::DiffDocuments(before, after, DifferenceView::MemberByMember, differences, error);
    // Holds both ways, so when both documents are bad the refusal must name BEFORE.
    Require((refused == Refused::Before) == !beforeGood, "diff refuses BEFORE exactly when check does");
    // The offset counts within the refused document, so it is that one's size that bounds it.
    if (refused != Refused::None)
        RequireOneLine(error, (refused == Refused::Before ? before : after).size());
    return 0;
}
