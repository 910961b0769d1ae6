// kestrel-json: checks documents of the library's stored form, writes them in their canonical
// form, compares two and merges two edits of a third, for a person looking at a stored record, a
// script validating one and git merging one.

#include "Commands.h"
#include "Mergetool.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <ios>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#if defined(_WIN32)
#  include <fcntl.h>
#  include <io.h>
#  include <windows.h>

#  include <shellapi.h>
#endif

namespace kestrel_json {
namespace {

// Run tests the first argument against this list before it parses, so each subcommand added there
// needs its name here too; without it the command is refused as unknown.
const char* const kCommands[] = {"check", "format", "diff", "merge", "git-diff", "git-textconv", "mergetool"};

// The numbers come from the library's macros at compile time, so --version gives the version of
// the library headers the tool was built with.
std::string Version()
{
    return std::to_string(KESTREL_VERSION_MAJOR) + '.' + std::to_string(KESTREL_VERSION_MINOR) + '.' +
           std::to_string(KESTREL_VERSION_PATCH);
}

// Whether standard input is named more than once: it is read once, so a second "-" is refused.
bool NamesStandardInputTwice(const std::vector<std::string>& paths)
{
    // Only an argument that is exactly "-" counts: {"-", "a.json", "-"} gives 2 and is refused,
    // while "./-" is not counted.
    return std::count(paths.begin(), paths.end(), "-") > 1;
}

// Gives back the exit status, so that a caller prints and leaves in one `return`. The wording
// matches the failure message set in Run, so errors found before, during and after parsing look
// alike.
int Usage(const std::string& message)
{
    std::fprintf(stderr, "kestrel-json: %s\nRun with --help for more information.\n", message.c_str());
    return kUsage;
}

} // namespace

// Declares the command line, parses it, then hands over to the one subcommand given, whose return
// value is the exit status. CLI11 keeps references to the local variables bound to options, so
// each must be declared in this scope and outlive the parse; their initial values are the
// defaults. Rules that depend on several values, such as naming standard input once, are tested
// after the parse and before any command runs.
int Run(std::vector<std::string> arguments)
{
    CLI::App app("Checks, formats and compares documents of KestrelCore's stored form. A FILE \"-\" is "
                 "standard input, which may be named once; \"--\" ends the options.",
                 "kestrel-json");
    app.set_version_flag("--version", Version());
    // Exactly one subcommand is accepted, which the chain of parsed() tests at the end relies on.
    app.require_subcommand(1);
    app.allow_windows_style_options(false); // "/x" is a file on Windows too; taken by the subcommands
    // Used for real errors only: CLI11 prints help and version text by itself.
    app.failure_message([](const CLI::App*, const CLI::Error& error) {
        return "kestrel-json: " + std::string(error.what()) + "\nRun with --help for more information.\n";
    });
    app.footer("Exit status: 0 every document good, 1 a document refused (its error printed as "
               "FILE:LINE:COLUMN: error: MESSAGE (at POINTER)), 2 a usage or file error; diff: see its help.");

    std::vector<std::string> files;
    CLI::App* check = app.add_subcommand(
        "check", "Reads each document as the record its envelope names, a few at once, and prints each error on one "
                 "line, in the documents' order; the files after a bad one are still checked.");
    check
        ->add_option("FILE", files,
                     "The documents; a folder stands for its files named *.json, in every folder below it (names "
                     "starting with \".\" passed by)")
        ->required();

    std::string input;
    // "-" stands for standard output here, as it stands for standard input in `input`.
    std::string output = "-";
    bool compact = false;
    bool inPlace = false;
    CLI::App* format = app.add_subcommand("format", "Writes the document in its canonical form, indented unless "
                                                    "--compact; a refused document writes nothing.");
    format->add_option("FILE", input, "The document")->required();
    format->add_flag("--compact", compact, "One line, no blanks");
    CLI::Option* outputOption = format->add_option("-o,--output", output,
                                                   "Where to write it (default: standard "
                                                   "output); replaced whole or not at all");
    // RunFormat takes a single output path, so the two options cannot be honoured together; giving
    // both fails in the parse.
    format->add_flag("--in-place", inPlace, "Replace FILE itself, whole or not at all")->excludes(outputOption);

    std::string before;
    std::string after;
    bool equality = false;
    bool members = false;
    CLI::App* diff = app.add_subcommand(
        "diff", "Prints what differs from BEFORE to AFTER, one line each: member by member unless --equality, so "
                "that two documents differ exactly when their stored forms do. Exit status 0 no differences, 1 "
                "differences, 2 a bad document or a usage or file error.");
    diff->add_option("BEFORE", before, "The first document")->required();
    diff->add_option("AFTER", after, "The second, of the same record type")->required();
    CLI::Option* equalityOption = diff->add_flag(
        "--equality", equality,
        "Compare as the record's == does (numbers within its tolerance, skipped members, a parameter without a "
        "definition unequal to itself): no differences exactly when == is true");
    CLI::Option* membersOption =
        diff->add_flag("--members", members, "Member by member, the default (kept for scripts that give it)")
            ->excludes(equalityOption);
    bool patch = false;
    // RunDiffPatch takes no view, so --patch together with either view flag is refused rather than
    // one of them being ignored.
    diff->add_flag("--patch", patch,
                   "Print the RFC 6902 JSON Patch from BEFORE's document to AFTER's instead, one operation a line")
        ->excludes(equalityOption)
        ->excludes(membersOption);

    std::string base;
    std::string ours;
    std::string theirs;
    // Left empty when -o is not given, which later makes OURS the file to write.
    std::string mergeOutput;
    std::string report;
    std::string name;
    std::string prefer = "ours";
    bool mergeCompact = false;
    CLI::App* merge = app.add_subcommand(
        "merge", "Merges OURS and THEIRS, two edits of BASE, and writes the result over OURS (as a git merge "
                 "driver's %A) unless -o: member by member, a change on one side is taken, the same change on both "
                 "taken once, different changes a conflict, each printed on one line. Exit status 0 a clean merge, 1 "
                 "conflicts (the result holds the --prefer side there), 2 a bad document or a usage or file error, "
                 "which leaves every file as it was.");
    merge->add_option("BASE", base, "The document both edits started from (git's %O)")->required();
    merge->add_option("OURS", ours, "The first edit (%A), replaced by the result unless -o")->required();
    merge->add_option("THEIRS", theirs, "The second edit (%B)")->required();
    merge->add_option("-o,--output", mergeOutput, "Where to write the result instead; replaced whole or not at all");
    // The later choice treats whatever is neither "theirs" nor "base" as ours, so this check is
    // what stops a misspelt side from silently becoming ours.
    merge->add_option("--prefer", prefer, "What the result holds at a conflict (default: ours)")
        ->check(CLI::IsMember({"ours", "theirs", "base"}));
    merge->add_option("--report", report,
                      "Also write the conflicts there as JSON (the file, and each conflict's place, reason, base, "
                      "ours, theirs)");
    merge->add_option("--name", name,
                      "The document's name in the repository (git's %P), which messages, conflict lines and the "
                      "report give in place of the files' names (default: OURS)");
    merge->add_flag("--compact", mergeCompact, "Write the result on one line (default: indented)");

    // Collects every positional argument in order. Only an empty list is refused here; their
    // number and meaning are left to RunGitDiff.
    std::vector<std::string> gitArguments;
    CLI::App* gitDiff = app.add_subcommand(
        "git-diff", "git's diff driver (diff.<driver>.command): shows a changed document member by member, as diff "
                    "does, and an added, removed or unreadable file as git's own text diff; exit status 0 whenever "
                    "its output is written.");
    gitDiff
        ->add_option("ARGUMENTS", gitArguments,
                     "What git gives: PATH OLD-FILE OLD-HEX OLD-MODE NEW-FILE "
                     "NEW-HEX NEW-MODE")
        ->required();

    std::string textconvFile;
    CLI::App* gitTextconv = app.add_subcommand(
        "git-textconv", "git's textconv (diff.<driver>.textconv), for git log -p and git show: a document "
                        "one line per member, PLACE \"VALUE\" as diff writes them, and a file that is no "
                        "document as it is after a one-line note; exit status 0 whenever its output is written.");
    gitTextconv->add_option("FILE", textconvFile, "The file git gives")->required();
    std::string toolBase;
    std::string toolOurs;
    std::string toolTheirs;
    std::string toolMerged;
    bool noOpen = false;
    // The default is taken from MergetoolOptions, but the help text below spells it out as 600, so
    // the two have to be changed together.
    int idle = MergetoolOptions().idleSeconds;
    CLI::App* mergetool = app.add_subcommand(
        "mergetool",
        "Merges OURS and THEIRS, two edits of BASE, as merge does; without a conflict writes MERGED and exits 0. "
        "With conflicts serves a page on 127.0.0.1 (a port the system chooses, a random token in the address) and "
        "opens it in the browser ($BROWSER or xdg-open): each conflict shown with its three sides, taken from one or "
        "typed. Submitting writes MERGED and exits 0; closing the page, Ctrl-C, SIGTERM or the idle time leave "
        "MERGED as it was and exit 1, as git mergetool expects. 2 a bad document or a usage or file error.");
    mergetool->add_option("BASE", toolBase, "The document both edits started from (git's $BASE)")->required();
    mergetool->add_option("OURS", toolOurs, "The first edit ($LOCAL)")->required();
    mergetool->add_option("THEIRS", toolTheirs, "The second edit ($REMOTE)")->required();
    mergetool->add_option("MERGED", toolMerged, "Where the result goes ($MERGED); replaced whole or not at all")
        ->required();
    mergetool->add_flag("--no-open", noOpen, "Print the page's address only; open no browser");
    // Zero and negative times are refused, and the longest is 86400 seconds, one day.
    mergetool
        ->add_option("--idle-timeout", idle,
                     "Seconds without a request from the page after which it ends, MERGED unchanged (default: 600; "
                     "the open page asks every 15 seconds)")
        ->check(CLI::Range(1, 86400));

    // Answered before the parse, with the help on standard error and a failing status, so a script
    // that passes nothing does not take it for success. It also makes arguments[0] below valid.
    if (arguments.empty()) {
        std::cerr << app.help();
        return kUsage;
    }
    // `kestrel-json help` works as --help does, though no subcommand has that name.
    if (arguments[0] == "help")
        arguments[0] = "--help";
    // Words are tested here so that a mistyped command is named in the message; anything that
    // begins with "-" is left to CLI11. An empty first argument counts as an unknown command.
    if (arguments[0].empty() || arguments[0][0] != '-') {
        if (std::find(std::begin(kCommands), std::end(kCommands), arguments[0]) == std::end(kCommands))
            return Usage("unknown command \"" + arguments[0] + "\"");
    }
    try {
        // {"diff", "a", "b"} becomes {"b", "a", "diff"}, and CLI11 consumes it from the back. From
        // here on the vector no longer holds the command line in order.
        std::reverse(arguments.begin(), arguments.end()); // CLI11 takes them last first
        app.parse(arguments);
    } catch (const CLI::ParseError& error) {
        // --help and --version arrive as exceptions too: exit() prints their text on standard
        // output and returns 0, or prints the failure message on standard error and returns
        // another code.
        const int status = app.exit(error);
        // Buffered text may fail only when it is flushed, so the flush comes before the stream is
        // tested; otherwise help lost to a full disk would count as success.
        std::cout.flush();
        if (status == 0 && !std::cout) {
            std::fputs("kestrel-json: standard output: cannot be written\n", stderr);
            return kUsage;
        }
        // CLI11 has its own codes for its kinds of error; they are all reduced to kUsage, so the
        // exit status stays within what the footer documents.
        return status == 0 ? kGood : kUsage;
    }

    // Exactly one parsed() is true at this point, so the order of these tests does not matter.
    if (gitDiff->parsed())
        return RunGitDiff(gitArguments);
    if (gitTextconv->parsed())
        return RunGitTextconv(textconvFile);
    if (check->parsed()) {
        if (NamesStandardInputTwice(files))
            return Usage("check: standard input (\"-\") can be read once; name it once");
        return RunCheck(files);
    }
    if (format->parsed()) {
        if (inPlace && input == "-")
            return Usage("format: --in-place replaces a file; standard input (\"-\") is none");
        const auto layout = compact ? kestrel::JsonLayout::Compact : kestrel::JsonLayout::Indented;
        // With --in-place the input path is passed as the output too; `output` then still holds
        // its default, since -o is excluded.
        return RunFormat(input, inPlace ? input : output, layout);
    }
    if (mergetool->parsed()) {
        // Only the three documents that are read count; MERGED is where the result goes.
        if (NamesStandardInputTwice({toolBase, toolOurs, toolTheirs}))
            return Usage("mergetool: standard input (\"-\") can be read once; name it once");
        MergetoolOptions options;
        options.open = !noOpen;
        options.idleSeconds = idle;
        return RunMergetool(toolBase, toolOurs, toolTheirs, toolMerged, options);
    }
    if (merge->parsed()) {
        if (NamesStandardInputTwice({base, ours, theirs}))
            return Usage("merge: standard input (\"-\") can be read once; name it once");
        // Without -o the result replaces OURS, and standard input is no file to replace. With -o,
        // OURS may be "-".
        if (mergeOutput.empty() && ours == "-")
            return Usage("merge: OURS is standard input (\"-\"), which cannot be replaced; give -o");
        const auto choice = prefer == "theirs" ? kestrel::MergeChoice::Theirs
                            : prefer == "base" ? kestrel::MergeChoice::Base
                                               : kestrel::MergeChoice::Ours;
        // Six strings in a fixed order: base, ours, theirs, output, report, name. Two of them
        // swapped would still compile. `report` and `name` are empty when not given.
        return RunMerge({base, ours, theirs, mergeOutput.empty() ? ours : mergeOutput, report, name}, choice,
                        mergeCompact ? kestrel::JsonLayout::Compact : kestrel::JsonLayout::Indented);
    }
    // No test for diff is needed, as it is the only subcommand left. A new one must be handled
    // above this line, or it would run as a diff of two empty paths.
    if (NamesStandardInputTwice({before, after}))
        return Usage("diff: standard input (\"-\") can be read once; name it once");
    if (patch)
        return RunDiffPatch(before, after);
    return RunDiff(before, after,
                   equality ? kestrel::DifferenceView::Equality : kestrel::DifferenceView::MemberByMember);
}

} // namespace kestrel_json

namespace {

// The command line as UTF-8: on Windows from its wide form, whatever the ANSI code page holds.
bool Arguments(int argc, char** argv, std::vector<std::string>& arguments)
{
#if defined(_WIN32)
    (void)argc;
    (void)argv;
    int count = 0;
    // Allocates the array together with its strings as one block, which belongs to this function
    // until LocalFree.
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide)
        return false;
    bool converted = true;
    // Starts at 1 to pass over the program's name. A failed conversion ends the loop instead of
    // returning, so that the block is still freed below.
    for (int i = 1; i < count && converted; ++i) {
        arguments.emplace_back();
        converted = kestrel::ToUtf8(wide[i], arguments.back());
    }
    LocalFree(wide);
    return converted;
#else
    // The program's name is left out, so arguments[0] is the command; the bytes are taken as they
    // come, with no check that they are UTF-8.
    arguments.assign(argv + 1, argv + argc);
    return true;
#endif
}

} // namespace

// Prepares the streams, collects the arguments and returns what Run returns; an exception that
// gets this far ends in kUsage.
int main(int argc, char** argv)
{
#if defined(_WIN32)
    // Documents pass through standard input and output byte for byte, line feeds included.
    _setmode(_fileno(stdin), _O_BINARY);
    // In text mode the C runtime would write each line feed as a carriage return and a line feed.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    // What the standard library may throw ends here as a message and an exit status.
    try {
        // Declared inside the try block, so running out of memory while the arguments are copied
        // is reported as well.
        std::vector<std::string> arguments;
        if (!Arguments(argc, argv, arguments)) {
            std::fputs("kestrel-json: an argument is no Unicode text (a lone surrogate)\n", stderr);
            return kestrel_json::kUsage;
        }
        return kestrel_json::Run(std::move(arguments));
    } catch (const std::bad_alloc&) {
        // The handlers go from special to general: bad_alloc and ios_base::failure both derive
        // from std::exception and would never be reached after it. A fixed text is enough here and
        // needs no string built when memory is short.
        std::fputs("kestrel-json: out of memory\n", stderr);
    } catch (const std::ios_base::failure& failure) {
        std::fprintf(stderr, "kestrel-json: input or output failed: %s\n", failure.what());
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "kestrel-json: %s\n", failure.what());
    }
    // Reached only from the handlers above, since the try block returns on each of its own paths.
    return kestrel_json::kUsage;
}
