// git's drivers. git-diff: the external diff driver (diff.<driver>.command), which shows a changed
// document as the differences of its members, and anything else as git itself shows it.
// git-textconv: the text git's own line diff compares (diff.<driver>.textconv), one line per
// member, so that git log -p and git show, which run no external driver unless told, show a
// changed member as a removed and an added line.

#include "Commands.h"

#include "Files.h"
#include "Handling.h"

#include <KestrelCore/Library/Utf8.h>

#include <rapidjson/document.h>

#include <cerrno>
#include <cstdio>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#if defined(_WIN32)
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

// The document twice, as one parse cannot give both: with its texts as code points, an escape of
// a surrogate that is half of no pair (\udc00) giving that surrogate, which Text keeps as the one
// unit it is; and with its numbers as written (which the parser cannot give beside a change of
// encoding), walked beside the other.
using PointValue = rapidjson::GenericValue<rapidjson::UTF32<char32_t>>;
using PointDocument = rapidjson::GenericDocument<rapidjson::UTF32<char32_t>>;
using NumberValue = rapidjson::Value;
using NumberDocument = rapidjson::Document;

// The parser refuses an escape of a high surrogate with no low one after it (\ud800), which the
// stored form gives a text holding that unit alone. Such an escape is read as one of a code point
// that stands in for it, U+100000 and the surrogate's offset from U+D800, and Text gives the unit
// back.
constexpr char32_t kStandIn = 0x100000;
constexpr char32_t kStandInEnd = kStandIn + 0x400;

bool IsHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Whether `text` holds an escape of a surrogate at `at` (its backslash), one of [first, last]
// (0xD800 and 0xDBFF the high ones), its value in `unit`.
bool SurrogateEscape(const std::string& text, std::size_t at, unsigned first, unsigned last, unsigned& unit)
{
    if (at > text.size() || text.size() - at < 6 || text[at] != '\\' || text[at + 1] != 'u')
        return false;
    unit = 0;
    for (std::size_t i = at + 2; i < at + 6; ++i) {
        if (!IsHex(text[i]))
            return false;
        const char c = text[i];
        unit = unit * 16 + static_cast<unsigned>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    }
    return unit >= first && unit <= last;
}

// `canonical` with each lone high surrogate escape written as the escape of its stand-in, and
// whether there was one; false, with `canonical` as it was, when there is one and the document
// holds a stand-in's code point itself (the bytes F4 80 80-8F), which would pass for one.
bool StandInForLoneHighSurrogates(std::string& canonical, bool& standIns)
{
    std::string out;
    standIns = false;
    for (std::size_t i = 0; i < canonical.size();) {
        unsigned high = 0;
        unsigned low = 0;
        if (canonical[i] != '\\') {
            out += canonical[i++];
        } else if (!SurrogateEscape(canonical, i, 0xD800, 0xDBFF, high)) {
            out.append(canonical, i, 2); // an escape's start: "\\" whole, or "\\u" before its digits
            i += 2;
        } else if (SurrogateEscape(canonical, i + 6, 0xDC00, 0xDFFF, low)) {
            out.append(canonical, i, 12); // a pair
            i += 12;
        } else {
            char escape[16];
            std::snprintf(escape, sizeof escape, "\\udbc0\\u%04x", 0xDC00 + (high - 0xD800));
            out += escape;
            i += 6;
            standIns = true;
        }
    }
    if (!standIns)
        return true;
    for (std::size_t at = canonical.find("\xF4\x80"); at != std::string::npos;
         at = canonical.find("\xF4\x80", at + 1)) {
        const auto third = at + 2 < canonical.size() ? static_cast<unsigned char>(canonical[at + 2]) : 0u;
        if (third >= 0x80 && third <= 0x8F)
            return false;
    }
    canonical.swap(out);
    return true;
}

// A text as the library holds it, in units of wchar_t: with a 16-bit wchar_t a code point past
// U+FFFF is a surrogate pair; with `standIns`, a stand-in is the lone surrogate it stands for.
std::wstring Text(const PointValue& value, bool standIns)
{
    std::wstring text;
    text.reserve(value.GetStringLength());
    for (const char32_t* point = value.GetString(); point != value.GetString() + value.GetStringLength(); ++point) {
        if (standIns && *point >= kStandIn && *point < kStandInEnd) {
            text += static_cast<wchar_t>(0xD800 + (*point - kStandIn));
        } else if (sizeof(wchar_t) == 2 && *point > 0xFFFF) {
            text += static_cast<wchar_t>(0xD800 + ((*point - 0x10000) >> 10));
            text += static_cast<wchar_t>(0xDC00 + ((*point - 0x10000) & 0x3FF));
        } else {
            text += static_cast<wchar_t>(*point);
        }
    }
    return text;
}

// A key as a place writes it: "~" and "/" as "~0" and "~1".
void AppendKey(std::wstring& place, const PointValue& key, bool standIns)
{
    place += L'/';
    for (const wchar_t unit : Text(key, standIns)) {
        if (unit == L'~')
            place += L"~0";
        else if (unit == L'/')
            place += L"~1";
        else
            place += unit;
    }
}

// Each value of the stored document `value` at `place` with no values inside it, in document
// order, as an Added entry holding it as a difference holds a value: a text as it is, a number as
// written (taken from `number`, the same value in the document read with its numbers as texts),
// "true", "false", "null", and an empty object or array and a reference as their compact JSON.
void AddMembers(const PointValue& value, const NumberValue& number, bool standIns, std::wstring& place,
                std::vector<kestrel::Difference>& members)
{
    const auto add = [&](std::wstring text) {
        kestrel::Difference member;
        member.Place = place;
        member.What = kestrel::Difference::Added;
        member.After = std::move(text);
        members.push_back(std::move(member));
    };
    const std::size_t size = place.size();
    if (value.IsObject() && value.MemberCount() == 1 && value.MemberBegin()->name == U"$ref" &&
        value.MemberBegin()->value.IsString()) {
        std::wstring target;
        if (!kestrel::FromUtf8(JsonString(Text(value.MemberBegin()->value, standIns)), target))
            target = L"\"\"";
        add(L"{\"$ref\":" + target + L'}');
    } else if (value.IsObject() && value.MemberCount() != 0) {
        auto numberMember = number.MemberBegin();
        for (auto member = value.MemberBegin(); member != value.MemberEnd(); ++member, ++numberMember) {
            AppendKey(place, member->name, standIns);
            AddMembers(member->value, numberMember->value, standIns, place, members);
            place.resize(size);
        }
    } else if (value.IsArray() && !value.Empty()) {
        for (rapidjson::SizeType index = 0; index < value.Size(); ++index) {
            place += L'/' + std::to_wstring(index);
            AddMembers(value[index], number[index], standIns, place, members);
            place.resize(size);
        }
    } else if (value.IsObject()) {
        add(L"{}");
    } else if (value.IsArray()) {
        add(L"[]");
    } else if (value.IsString()) {
        add(Text(value, standIns));
    } else if (value.IsNumber()) {
        add(std::wstring(number.GetString(), number.GetString() + number.GetStringLength())); // ASCII
    } else if (value.IsBool()) {
        add(value.GetBool() ? L"true" : L"false");
    } else {
        add(L"null");
    }
}

// The name a note gives the file git hands a textconv: a blob's copy lies in a folder
// "git-blob-XXXXXX" under the document's own file name, which is given alone then.
std::string NoteName(const std::string& file)
{
    const std::size_t slash = file.find_last_of("/\\");
    if (slash == std::string::npos)
        return file;
    const std::size_t folder = file.find_last_of("/\\", slash == 0 ? 0 : slash - 1);
    const std::size_t start = folder == std::string::npos ? 0 : folder + 1;
    return file.compare(start, 9, "git-blob-") == 0 ? file.substr(slash + 1) : file;
}

} // namespace

int RunGitTextconv(const std::string& file)
{
    try {
        std::string bytes;
        const int failure = Read(file, bytes);
        if (failure != 0) {
            Print(FileErrorLine(NoteName(file), "read", failure));
            return kGood;
        }
        // Read once by the library, written again in its canonical form: the places are the
        // stored form's, and a reference names the first occurrence as that form does.
        std::string canonical;
        kestrel::JsonError error;
        if (!FormatDocument(bytes, kestrel::JsonLayout::Compact, canonical, error)) {
            Print(ErrorLine(NoteName(file), error) + bytes);
            return kGood;
        }
        bool standIns = false;
        if (!StandInForLoneHighSurrogates(canonical, standIns)) {
            Print(NoteName(file) +
                  ": note: a text holds a lone surrogate and a character of U+100000 to U+1003FF, which this "
                  "view cannot tell apart; the document as it is\n" +
                  bytes);
            return kGood;
        }
        PointDocument document;
        document.Parse<rapidjson::kParseDefaultFlags, rapidjson::UTF8<>>(canonical.data(), canonical.size());
        NumberDocument numbers;
        numbers.Parse<rapidjson::kParseNumbersAsStringsFlag>(canonical.data(), canonical.size());
        if (document.HasParseError() || numbers.HasParseError()) {
            Print(NoteName(file) + ": note: the document written again does not parse; the document as it is\n" +
                  bytes);
            return kGood;
        }
        std::vector<kestrel::Difference> members;
        std::wstring place;
        AddMembers(document, numbers, standIns, place, members);
        // Each member's line as RenderDifferences writes an added one, less the word: PLACE SP STRING.
        std::string lines;
        if (!kestrel::ToUtf8(kestrel::RenderDifferences(members), lines)) {
            Print(NoteName(file) + ": note: a text that UTF-8 cannot hold; the document as it is\n" + bytes);
            return kGood;
        }
        std::string out;
        out.reserve(lines.size());
        for (std::size_t start = 0; start < lines.size();) {
            const std::size_t space = lines.find(' ', start);
            const std::size_t end = lines.find('\n', space) + 1;
            out.append(lines, start, space + 1 - start);
            out.append(lines, space + 7, end - space - 7); // past " added "
            start = end;
        }
        Print(out);
    } catch (const std::bad_alloc&) {
        ReportFileError(file, "shown", ENOMEM);
    }
    return kGood;
}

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
