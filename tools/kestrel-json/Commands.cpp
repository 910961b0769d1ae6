// check, format and diff, each reading its documents once.

#include "Commands.h"

#include "Files.h"
#include "Handling.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <new>
#include <string>

namespace kestrel_json {
namespace {

void Report(const std::string& path, const kestrel::JsonError& error)
{
    std::fputs(ErrorLine(path, error).c_str(), stderr);
}

} // namespace

int RunCheck(const std::vector<std::string>& files)
{
    int status = kGood;
    for (const std::string& path : files) {
        std::string bytes;
        if (!Load(path, bytes)) {
            status = kUsage;
            continue;
        }
        // A document is good when it reads, and what it holds can be written again.
        std::string written;
        kestrel::JsonError error;
        try {
            if (!FormatDocument(bytes, kestrel::JsonLayout::Compact, written, error)) {
                Report(path, error);
                status = std::max(status, kRefused);
            }
        } catch (const std::bad_alloc&) {
            // Read whole but too large to parse: the next file may fit.
            ReportFileError(path, "read", ENOMEM);
            status = kUsage;
        }
    }
    return status;
}

int RunFormat(const std::string& input, const std::string& output, kestrel::JsonLayout layout)
{
    std::string bytes;
    if (!Load(input, bytes))
        return kUsage;
    std::string formatted;
    kestrel::JsonError error;
    if (!FormatDocument(bytes, layout, formatted, error)) {
        Report(input, error);
        return kRefused;
    }
    return Save(output, formatted) ? kGood : kUsage;
}

int RunDiff(const std::string& before, const std::string& after, kestrel::DifferenceView view)
{
    std::string beforeBytes;
    std::string afterBytes;
    if (!Load(before, beforeBytes) || !Load(after, afterBytes))
        return kUsage;
    std::vector<kestrel::Difference> differences;
    kestrel::JsonError error;
    const Refused refused = DiffDocuments(beforeBytes, afterBytes, view, differences, error);
    if (refused != Refused::None) {
        Report(refused == Refused::Before ? before : after, error);
        return kUsage;
    }
    // The rendering escapes every unit UTF-8 cannot hold, so the conversion fails only on a fault.
    std::string lines;
    if (!kestrel::ToUtf8(kestrel::RenderDifferences(differences), lines)) {
        std::fputs("kestrel-json: the differences hold a text that UTF-8 cannot hold\n", stderr);
        return kUsage;
    }
    if (!Print(lines))
        return kUsage;
    return differences.empty() ? kGood : kRefused;
}

} // namespace kestrel_json
