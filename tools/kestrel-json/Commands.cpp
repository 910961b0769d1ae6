// check, format, diff and merge, each reading its documents once.

#include "Commands.h"

#include "Files.h"
#include "Handling.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>

namespace kestrel_json {
namespace {

void Report(const std::string& path, const kestrel::JsonError& error)
{
    std::fputs(ErrorLine(path, error).c_str(), stderr);
}

} // namespace

namespace {

namespace fs = std::filesystem;

// The documents a name stands for: a folder its files named *.json, in every folder below it, in
// name order (each named as FOLDER/PATH, "/" between the parts) (names starting with "." passed by, links to folders not followed), or an error
// message; anything else itself.
bool Expand(const std::string& name, std::vector<std::string>& documents, std::string& message)
{
    std::error_code status;
    const fs::path folder = fs::u8path(name);
    if (name == "-" || !fs::is_directory(folder, status)) {
        documents.push_back(name);
        return true;
    }
    std::vector<std::string> found;
    const bool separated = name.back() == '/' || name.back() == fs::path::preferred_separator;
    const std::string prefix = separated ? name : name + '/';
    fs::recursive_directory_iterator walk(folder, status);
    for (; !status && walk != fs::recursive_directory_iterator(); walk.increment(status)) {
        const fs::path& entry = walk->path();
        const std::string file = entry.filename().u8string();
        if (!file.empty() && file[0] == '.') {
            if (walk->is_directory(status))
                walk.disable_recursion_pending();
            continue;
        }
        // Named as the folder was, then by the path below it with "/" on every system.
        if (entry.extension() == ".json" && !walk->is_directory(status))
            found.push_back(prefix + entry.lexically_relative(folder).generic_u8string());
    }
    if (status) {
        message = FileErrorLine(name, "read", status.value());
        return false;
    }
    std::sort(found.begin(), found.end());
    documents.insert(documents.end(), found.begin(), found.end());
    return true;
}

// Checks one document: its status and what it prints (nothing when it is good).
int CheckDocument(const std::string& path, std::string& message)
{
    try {
        std::string bytes;
        if (const int error = Read(path, bytes); error != 0) {
            message = FileErrorLine(path == "-" ? "standard input" : path, "read", error);
            return kUsage;
        }
        // A document is good when it reads, and what it holds can be written again.
        std::string written;
        kestrel::JsonError error;
        if (FormatDocument(bytes, kestrel::JsonLayout::Compact, written, error))
            return kGood;
        message = ErrorLine(path, error);
        return kRefused;
    } catch (const std::bad_alloc&) {
        // Read whole but too large to parse: the next file may fit.
        message = FileErrorLine(path, "read", ENOMEM);
        return kUsage;
    }
}

} // namespace

int RunCheck(const std::vector<std::string>& names)
{
    std::vector<std::string> files;
    int status = kGood;
    for (const std::string& name : names) {
        std::string message;
        if (!Expand(name, files, message)) {
            std::fputs(message.c_str(), stderr);
            status = kUsage;
        }
    }
    // Each document read by one of a few threads; the messages printed in the documents' order,
    // each as soon as those before it are done.
    struct Result {
        bool done = false;
        int status = kGood;
        std::string message;
    };
    std::vector<Result> results(files.size());
    std::mutex lock;
    std::condition_variable finished;
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < files.size(); i = next++) {
            std::string message;
            const int checked = CheckDocument(files[i], message);
            const std::lock_guard<std::mutex> held(lock);
            results[i].status = checked;
            results[i].message.swap(message);
            results[i].done = true;
            finished.notify_one();
        }
    };
    const std::size_t wanted = std::min<std::size_t>(
        {files.size() > 0 ? files.size() - 1 : 0, std::max(1u, std::thread::hardware_concurrency()) - 1, 7});
    std::vector<std::thread> workers;
    for (std::size_t i = 0; i < wanted; ++i) {
        try {
            workers.emplace_back(work);
        } catch (const std::system_error&) {
            break; // fewer threads, the same work
        }
    }
    std::thread printer;
    std::size_t printed = 0;
    const auto print = [&] {
        std::unique_lock<std::mutex> held(lock);
        for (; printed < results.size(); ++printed) {
            finished.wait(held, [&] { return results[printed].done; });
            Result& r = results[printed];
            if (!r.message.empty())
                std::fputs(r.message.c_str(), stderr);
            status = std::max(status, r.status);
            std::string().swap(r.message);
        }
    };
    if (workers.empty()) {
        work();
        print();
    } else {
        try {
            printer = std::thread(print);
        } catch (const std::system_error&) {
        }
        work();
        for (std::thread& worker : workers)
            worker.join();
        if (printer.joinable())
            printer.join();
        else
            print();
    }
    return status;
}

namespace {

// The verb and the name of a failure thrown (out of memory) in a command: what it was doing, and
// with which file.
struct Doing {
    const char* what = "read";
    std::string name;
};

int OutOfMemory(const Doing& doing)
{
    ReportFileError(doing.name, doing.what, ENOMEM);
    return kUsage;
}

} // namespace

int RunFormat(const std::string& input, const std::string& output, kestrel::JsonLayout layout)
{
    Doing doing{"read", input == "-" ? "standard input" : input};
    try {
        std::string bytes;
        if (!Load(input, bytes))
            return kUsage;
        std::string formatted;
        kestrel::JsonError error;
        if (!FormatDocument(bytes, layout, formatted, error)) {
            Report(input, error);
            return kRefused;
        }
        std::string().swap(bytes);
        doing = {"written", output == "-" ? "standard output" : output};
        return Save(output, formatted) ? kGood : kUsage;
    } catch (const std::bad_alloc&) {
        return OutOfMemory(doing);
    }
}

namespace {

// The two documents of a comparison and what differs between them.
struct Pair {
    std::string beforeBytes;
    std::string afterBytes;
    std::vector<kestrel::Difference> differences;
};

// Reads `pair`; false, with the message printed and `status` set, when a file or a document is
// refused. `doing` follows it.
bool ReadPair(const std::string& before, const std::string& after, kestrel::DifferenceView view, Pair& pair,
              int& status, Doing& doing)
{
    std::string& beforeBytes = pair.beforeBytes;
    std::string& afterBytes = pair.afterBytes;
    std::vector<kestrel::Difference>& differences = pair.differences;
    status = kUsage;
    doing.name = before;
    if (!Load(before, beforeBytes))
        return false;
    doing.name = after;
    if (!Load(after, afterBytes))
        return false;
    kestrel::JsonError error;
    Refused reading = Refused::None;
    try {
        const Refused refused = DiffDocuments(beforeBytes, afterBytes, view, differences, error, &reading);
        if (refused != Refused::None) {
            Report(refused == Refused::Before ? before : after, error);
            return false;
        }
    } catch (const std::bad_alloc&) {
        doing = reading == Refused::None ? Doing{"compared", before + " and " + after}
                                         : Doing{"read", reading == Refused::Before ? before : after};
        throw;
    }
    doing = {"compared", before + " and " + after};
    return true;
}

} // namespace

int RunDiff(const std::string& before, const std::string& after, kestrel::DifferenceView view)
{
    Doing doing;
    try {
        Pair pair;
        int status = kGood;
        if (!ReadPair(before, after, view, pair, status, doing))
            return status;
        const std::vector<kestrel::Difference>& differences = pair.differences;
        // The rendering escapes every unit UTF-8 cannot hold, so the conversion fails only on a fault.
        std::string lines;
        if (!kestrel::ToUtf8(kestrel::RenderDifferences(differences), lines)) {
            std::fputs("kestrel-json: the differences hold a text that UTF-8 cannot hold\n", stderr);
            return kUsage;
        }
        if (!Print(lines))
            return kUsage;
        return differences.empty() ? kGood : kRefused;
    } catch (const std::bad_alloc&) {
        return OutOfMemory(doing);
    }
}

int RunDiffPatch(const std::string& before, const std::string& after)
{
    Doing doing;
    try {
        std::string beforeBytes;
        std::string afterBytes;
        doing.name = before;
        if (!Load(before, beforeBytes))
            return kUsage;
        doing.name = after;
        if (!Load(after, afterBytes))
            return kUsage;
        // The patch reads both documents itself, and its message names the one it refused.
        doing = {"compared", before + " and " + after};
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
    } catch (const std::bad_alloc&) {
        return OutOfMemory(doing);
    }
}

int RunMerge(const MergeFiles& files, kestrel::MergeChoice choice, kestrel::JsonLayout layout)
{
    // Named as the repository knows the document, when git gives its name: each input then by its
    // side, never by git's temporary name.
    const std::string& name = files.name.empty() ? files.ours : files.name;
    const auto shown = [&](const std::string& path, const char* side) {
        return files.name.empty() ? path : files.name + " (" + side + ")";
    };
    const std::string base = shown(files.base, "base");
    const std::string ours = shown(files.ours, "ours");
    const std::string theirs = shown(files.theirs, "theirs");
    Doing doing{"read", base};
    try {
        std::string baseBytes;
        std::string oursBytes;
        std::string theirsBytes;
        if (!Load(files.base, baseBytes, base))
            return kUsage;
        doing.name = ours;
        if (!Load(files.ours, oursBytes, ours))
            return kUsage;
        doing.name = theirs;
        if (!Load(files.theirs, theirsBytes, theirs))
            return kUsage;
        std::string merged;
        std::vector<kestrel::Conflict> conflicts;
        kestrel::JsonError error;
        MergeRefused reading = MergeRefused::None;
        MergeRefused refused = MergeRefused::None;
        try {
            refused =
                MergeDocuments(baseBytes, oursBytes, theirsBytes, choice, layout, merged, conflicts, error, &reading);
        } catch (const std::bad_alloc&) {
            doing = reading == MergeRefused::None ? Doing{"merged", name}
                                                  : Doing{"read", reading == MergeRefused::Base   ? base
                                                                  : reading == MergeRefused::Ours ? ours
                                                                                                  : theirs};
            throw;
        }
        if (refused != MergeRefused::None) {
            Report(refused == MergeRefused::Base ? base : refused == MergeRefused::Ours ? ours : theirs, error);
            return kUsage;
        }
        // Every output made whole before any is replaced, OURS last: a failure anywhere leaves
        // each file as it was.
        doing = {"written", files.output};
        StagedFile result;
        if (!result.Stage(files.output, merged))
            return kUsage;
        StagedFile report;
        if (!files.report.empty()) {
            doing = {"written", files.report};
            if (!report.Stage(files.report, ConflictReport(name, conflicts)))
                return kUsage;
        }
        doing = {"written", "standard output"};
        if (!Print(ConflictLines(name, conflicts)) || !report.Commit() || !result.Commit())
            return kUsage;
        return conflicts.empty() ? kGood : kRefused;
    } catch (const std::bad_alloc&) {
        return OutOfMemory(doing);
    }
}

} // namespace kestrel_json
