// git-diff: git's external diff driver (diff.<driver>.command), which shows a changed document as
// the differences of its members, and anything else as git itself shows it.

#include "Commands.h"

#include "Files.h"
#include "Handling.h"

#include <cerrno>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#if defined(_WIN32)
#  include <KestrelCore/Library/Utf8.h>

#  include <stdio.h>
#else
#  include <spawn.h>
#  include <sys/wait.h>
#  include <unistd.h>

extern char** environ;
#endif

namespace kestrel_json {
namespace {

constexpr const char* kNoFile = "/dev/null"; // git's name for the side of an added or removed file

// Runs git's own text diff of the files `before` and `after`, and gives its output in `text`;
// false when git cannot be run.
bool GitTextDiff(const std::string& before, const std::string& after, std::string& text)
{
    const std::vector<std::string> command = {
        "git", "diff", "--no-index", "--no-ext-diff", "--no-textconv", "--color=never", "--", before, after};
#if defined(_WIN32)
    std::string line;
    for (const std::string& word : command) {
        line += line.empty() ? "\"" : " \"";
        line += word + '"';
    }
    std::wstring wide;
    if (!kestrel::FromUtf8(line, wide))
        return false;
    std::FILE* pipe = _wpopen(wide.c_str(), L"rb");
    if (!pipe)
        return false;
    char block[65536];
    for (std::size_t got; (got = std::fread(block, 1, sizeof block, pipe)) > 0;)
        text.append(block, got);
    return _pclose(pipe) >= 0;
#else
    int ends[2];
    if (pipe(ends) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, ends[0]);
    posix_spawn_file_actions_addclose(&actions, ends[1]);
    std::vector<char*> arguments;
    for (const std::string& word : command)
        arguments.push_back(const_cast<char*>(word.c_str()));
    arguments.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, "git", &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    if (spawned == 0) {
        char block[65536];
        for (ssize_t got; (got = read(ends[0], block, sizeof block)) != 0;) {
            if (got > 0)
                text.append(block, static_cast<std::size_t>(got));
            else if (errno != EINTR)
                break;
        }
    }
    close(ends[0]);
    int status = 0;
    if (spawned != 0 || waitpid(child, &status, 0) != child)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) <= 1; // 1: the files differ
#endif
}

// The names of a change as the repository knows them: the path before and after (a rename
// changes it), and what git says of a rename or copy ("similarity index ...", "rename from ...").
struct Names {
    std::string before;
    std::string after;
    std::string renamed;

    std::string Header() const { return "diff --git a/" + before + " b/" + after + '\n' + renamed; }
};

// git's text diff of the two sides, its header naming the document as the repository does, not by
// the temporary files git gave.
bool ShowAsText(const Names& names, const std::string& before, const std::string& after)
{
    std::string text;
    if (!GitTextDiff(before, after, text))
        return Print("kestrel-json: " + names.after + ": git could not be run to show the text\n");
    std::string out;
    bool header = true;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        std::string line = text.substr(start, end - start);
        start = end;
        if (header && (line.rfind("@@", 0) == 0 || line.rfind("Binary files", 0) == 0))
            header = false;
        if (header) {
            if (line.rfind("diff --git ", 0) == 0)
                line = names.Header();
            else if (line.rfind("--- ", 0) == 0 && before != kNoFile)
                line = "--- a/" + names.before + '\n';
            else if (line.rfind("+++ ", 0) == 0 && after != kNoFile)
                line = "+++ b/" + names.after + '\n';
        }
        out += line;
    }
    return Print(out);
}

} // namespace

int RunGitDiff(const std::vector<std::string>& arguments)
{
    // git gives the path alone for a path that is unmerged, and seven or nine arguments otherwise:
    // PATH OLD-FILE OLD-HEX OLD-MODE NEW-FILE NEW-HEX NEW-MODE [NEW-PATH HEADER].
    if (arguments.size() == 1)
        return Print("* Unmerged path " + arguments[0] + '\n') ? kGood : kUsage;
    if (arguments.size() != 7 && arguments.size() != 9) {
        std::fputs("kestrel-json: git-diff: git gives 1, 7 or 9 arguments (see git's diff.<driver>.command)\n", stderr);
        return kUsage;
    }
    const std::string& path = arguments[0];
    const std::string& before = arguments[1];
    const std::string& after = arguments[4];
    Names names{path, arguments.size() == 9 ? arguments[7] : path, arguments.size() == 9 ? arguments[8] : ""};
    if (!names.renamed.empty() && names.renamed.back() != '\n')
        names.renamed += '\n';
    // Whatever happens below, git goes on: it stops the whole diff at a driver that fails.
    try {
        if (before == kNoFile || after == kNoFile) {
            ShowAsText(names, before, after); // an added or removed file, whole
            return kGood;
        }
        std::string beforeBytes;
        std::string afterBytes;
        std::vector<kestrel::Difference> differences;
        kestrel::JsonError error;
        Refused refused = Refused::Before;
        if (Load(before, beforeBytes, path + " (before)") && Load(after, afterBytes, path + " (after)"))
            refused =
                DiffDocuments(beforeBytes, afterBytes, kestrel::DifferenceView::MemberByMember, differences, error);
        if (refused != Refused::None) {
            // Not a document of the stored form: a one-line note, then the text as git shows it.
            if (!error.message.empty())
                Print(ErrorLine(path + (refused == Refused::Before ? " (before)" : " (after)"), error));
            ShowAsText(names, before, after);
            return kGood;
        }
        std::string out = names.Header();
        if (arguments[3] != arguments[6])
            out += "old mode " + arguments[3] + "\nnew mode " + arguments[6] + '\n';
        std::string lines;
        if (!kestrel::ToUtf8(kestrel::RenderDifferences(differences), lines))
            lines = "kestrel-json: the differences hold a text that UTF-8 cannot hold\n";
        Print(out + lines);
    } catch (const std::bad_alloc&) {
        ReportFileError(path, "compared", ENOMEM);
    }
    return kGood;
}

} // namespace kestrel_json
