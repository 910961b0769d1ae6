// kestrel-json: checks documents of the library's stored form, writes them in their canonical
// form and compares two, for a person looking at a stored record and a script validating one.

#include "Commands.h"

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

const char* const kCommands[] = {"check", "format", "diff"};

std::string Version()
{
    return std::to_string(KESTREL_VERSION_MAJOR) + '.' + std::to_string(KESTREL_VERSION_MINOR) + '.' +
           std::to_string(KESTREL_VERSION_PATCH);
}

// Whether standard input is named more than once: it is read once, so a second "-" is refused.
bool NamesStandardInputTwice(const std::vector<std::string>& paths)
{
    return std::count(paths.begin(), paths.end(), "-") > 1;
}

int Usage(const std::string& message)
{
    std::fprintf(stderr, "kestrel-json: %s\nRun with --help for more information.\n", message.c_str());
    return kUsage;
}

} // namespace

int Run(std::vector<std::string> arguments)
{
    CLI::App app("Checks, formats and compares documents of KestrelCore's stored form. A FILE \"-\" is "
                 "standard input, which may be named once; \"--\" ends the options.",
                 "kestrel-json");
    app.set_version_flag("--version", Version());
    app.require_subcommand(1);
    app.allow_windows_style_options(false); // "/x" is a file on Windows too; taken by the subcommands
    app.failure_message([](const CLI::App*, const CLI::Error& error) {
        return "kestrel-json: " + std::string(error.what()) + "\nRun with --help for more information.\n";
    });
    app.footer("Exit status: 0 every document good, 1 a document refused (its error printed as "
               "FILE:LINE:COLUMN: error: MESSAGE (at POINTER)), 2 a usage or file error; diff: see its help.");

    std::vector<std::string> files;
    CLI::App* check = app.add_subcommand("check", "Reads each document as the record its envelope names and prints "
                                                  "each error; the files after a bad one are still checked.");
    check->add_option("FILE", files, "The documents")->required();

    std::string input;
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
    diff->add_flag("--members", members, "Member by member, the default (kept for scripts that give it)")
        ->excludes(equalityOption);

    if (arguments.empty()) {
        std::cerr << app.help();
        return kUsage;
    }
    if (arguments[0] == "help")
        arguments[0] = "--help";
    if (arguments[0].empty() || arguments[0][0] != '-') {
        if (std::find(std::begin(kCommands), std::end(kCommands), arguments[0]) == std::end(kCommands))
            return Usage("unknown command \"" + arguments[0] + "\"");
    }
    try {
        std::reverse(arguments.begin(), arguments.end()); // CLI11 takes them last first
        app.parse(arguments);
    } catch (const CLI::ParseError& error) {
        const int status = app.exit(error);
        std::cout.flush();
        if (status == 0 && !std::cout) {
            std::fputs("kestrel-json: standard output: cannot be written\n", stderr);
            return kUsage;
        }
        return status == 0 ? kGood : kUsage;
    }

    if (check->parsed()) {
        if (NamesStandardInputTwice(files))
            return Usage("check: standard input (\"-\") can be read once; name it once");
        return RunCheck(files);
    }
    if (format->parsed()) {
        if (inPlace && input == "-")
            return Usage("format: --in-place replaces a file; standard input (\"-\") is none");
        const auto layout = compact ? kestrel::JsonLayout::Compact : kestrel::JsonLayout::Indented;
        return RunFormat(input, inPlace ? input : output, layout);
    }
    if (NamesStandardInputTwice({before, after}))
        return Usage("diff: standard input (\"-\") can be read once; name it once");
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
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide)
        return false;
    bool converted = true;
    for (int i = 1; i < count && converted; ++i) {
        arguments.emplace_back();
        converted = kestrel::ToUtf8(wide[i], arguments.back());
    }
    LocalFree(wide);
    return converted;
#else
    arguments.assign(argv + 1, argv + argc);
    return true;
#endif
}

} // namespace

int main(int argc, char** argv)
{
#if defined(_WIN32)
    // Documents pass through standard input and output byte for byte, line feeds included.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    // What the standard library may throw ends here as a message and an exit status.
    try {
        std::vector<std::string> arguments;
        if (!Arguments(argc, argv, arguments)) {
            std::fputs("kestrel-json: an argument is no Unicode text (a lone surrogate)\n", stderr);
            return kestrel_json::kUsage;
        }
        return kestrel_json::Run(std::move(arguments));
    } catch (const std::bad_alloc&) {
        std::fputs("kestrel-json: out of memory\n", stderr);
    } catch (const std::ios_base::failure& failure) {
        std::fprintf(stderr, "kestrel-json: input or output failed: %s\n", failure.what());
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "kestrel-json: %s\n", failure.what());
    }
    return kestrel_json::kUsage;
}
