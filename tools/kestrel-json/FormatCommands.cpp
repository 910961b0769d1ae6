// check and format: the subcommands that read one document at a time and write it back.

#include "Commands.h"
#include "Document.h"

#include <iostream>

namespace kestrel_json {

int RunCheck(const Arguments& arguments)
{
    if (arguments.empty()) {
        std::cerr << "kestrel-json check: no document given\n";
        return kUsage;
    }
    int status = kGood;
    for (const std::string& path : arguments) {
        Document document;
        if (!Load(path, document)) {
            // An unreadable file does not end the run: the remaining documents are still checked.
            status = kUsage;
            continue;
        }
        // A document is good when it reads, and what it holds can be written again.
        const bool good = ReadRecord(document, [](const auto& record, kestrel::JsonError& error) {
            // The text is thrown away; only whether the writing succeeds counts.
            std::string written;
            return kestrel::WriteJson(record, written, kestrel::JsonLayout::Compact, &error);
        });
        // The worst status wins: a refused document raises 0 to 1 but never lowers the 2 of an
        // unreadable file, whatever their order.
        if (!good && status == kGood)
            status = kRefused;
    }
    return status;
}

int RunFormat(const Arguments& arguments)
{
    auto layout = kestrel::JsonLayout::Indented;
    std::string input;
    std::string output = "-";
    bool inPlace = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--compact") {
            layout = kestrel::JsonLayout::Compact;
        } else if (argument == "--in-place") {
            inPlace = true;
        } else if (argument == "-o" && i + 1 < arguments.size()) {
            // Takes the next argument as it stands, even one with a leading dash. A trailing -o
            // has none and ends in the error branch.
            output = arguments[++i];
        } else if (input.empty() && (argument == "-" || argument.rfind('-', 0) != 0)) {
            // Only the first path lands here; a second one is reported as unexpected.
            input = argument;
        } else {
            std::cerr << "kestrel-json format: unexpected argument \"" << argument << "\"\n";
            return kUsage;
        }
    }
    // Standard input has no file to write back to, and --in-place excludes another output path.
    if (input.empty() || (inPlace && (input == "-" || output != "-"))) {
        std::cerr << "kestrel-json format: give one document, and either -o OUTPUT or --in-place on a file\n";
        return kUsage;
    }
    if (inPlace)
        output = input;

    Document document;
    if (!Load(input, document))
        return kUsage;
    // The whole text is built in memory before Save opens the output. With --in-place that is the
    // input file itself, so a refused document leaves it untouched.
    std::string formatted;
    if (!ReadRecord(document, [&](const auto& record, kestrel::JsonError& error) {
            return kestrel::WriteJson(record, formatted, layout, &error);
        }))
        return kRefused;
    // A failed write is a file error, not a refusal.
    return Save(output, formatted) ? kGood : kUsage;
}

} // namespace kestrel_json
