// check, format, diff and merge, each reading its documents once.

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

namespace {

// Reads the two documents of a comparison and what differs between them; false, with the
// message printed and `status` set, when a file or a document is refused.
bool ReadPair(const std::string& before, const std::string& after, kestrel::DifferenceView view,
              std::string& beforeBytes, std::string& afterBytes, std::vector<kestrel::Difference>& differences,
              int& status)
{
    status = kUsage;
    if (!Load(before, beforeBytes) || !Load(after, afterBytes))
        return false;
    kestrel::JsonError error;
    const Refused refused = DiffDocuments(beforeBytes, afterBytes, view, differences, error);
    if (refused != Refused::None) {
        Report(refused == Refused::Before ? before : after, error);
        return false;
    }
    return true;
}

} // namespace

int RunDiff(const std::string& before, const std::string& after, kestrel::DifferenceView view)
{
    std::string beforeBytes;
    std::string afterBytes;
    std::vector<kestrel::Difference> differences;
    int status = kGood;
    if (!ReadPair(before, after, view, beforeBytes, afterBytes, differences, status))
        return status;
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

int RunDiffPatch(const std::string& before, const std::string& after)
{
    std::string beforeBytes;
    std::string afterBytes;
    if (!Load(before, beforeBytes) || !Load(after, afterBytes))
        return kUsage;
    // The patch reads both documents itself; its message names the one refused.
    std::string patch;
    kestrel::JsonError error;
    if (!kestrel::WriteJsonPatch(beforeBytes, afterBytes, patch, &error)) {
        static const std::string kFirst = "the first document: ";
        const bool first = error.message.compare(0, kFirst.size(), kFirst) == 0;
        error.message.erase(0, first ? kFirst.size() : error.message.find(": ") + 2);
        Report(first ? before : after, error);
        return kUsage;
    }
    if (!Print(patch))
        return kUsage;
    return patch == "[]\n" ? kGood : kRefused;
}

int RunMerge(const std::string& base, const std::string& ours, const std::string& theirs, const std::string& output,
             const std::string& report, kestrel::MergeChoice choice, kestrel::JsonLayout layout)
{
    std::string baseBytes;
    std::string oursBytes;
    std::string theirsBytes;
    if (!Load(base, baseBytes) || !Load(ours, oursBytes) || !Load(theirs, theirsBytes))
        return kUsage;
    std::string merged;
    std::vector<kestrel::Conflict> conflicts;
    kestrel::JsonError error;
    const MergeRefused refused =
        MergeDocuments(baseBytes, oursBytes, theirsBytes, choice, layout, merged, conflicts, error);
    if (refused != MergeRefused::None) {
        Report(refused == MergeRefused::Base ? base : refused == MergeRefused::Ours ? ours : theirs, error);
        return kUsage;
    }
    if (!Save(output, merged))
        return kUsage;
    if (!report.empty() && !Save(report, ConflictReport(conflicts)))
        return kUsage;
    if (!Print(ConflictLines(conflicts)))
        return kUsage;
    return conflicts.empty() ? kGood : kRefused;
}

} // namespace kestrel_json
