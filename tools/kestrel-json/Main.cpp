// kestrel-json: checks documents of the library's stored form and writes them in their canonical
// form, for a person looking at a stored record and a script validating one.

#include "Commands.h"

#include <cstring>
#include <iostream>

#if defined(_WIN32)
#  include <fcntl.h>
#  include <io.h>
#endif

namespace {

using kestrel_json::Arguments;

struct Command {
    const char* name;
    const char* usage;
    const char* summary;
    int (*run)(const Arguments&);
};

// Every subcommand, in the order the help lists them.
const Command kCommands[] = {
    {"check", "check FILE...",
     "reads each document as the record its envelope names; prints each error as "
     "FILE:LINE:COLUMN: error: MESSAGE (at POINTER)",
     kestrel_json::RunCheck},
    {"format", "format [--compact] [-o OUTPUT | --in-place] FILE",
     "writes the document in its canonical form, indented unless --compact, to standard output, OUTPUT or FILE "
     "itself; a refused document writes nothing",
     kestrel_json::RunFormat},
    {"diff", "diff [--members] BEFORE AFTER",
     "prints what differs from BEFORE to AFTER, one line each, as the record's == sees it or, with --members, "
     "member by member; exit status 0 no differences, 1 differences, 2 a bad document",
     kestrel_json::RunDiff},
};

void PrintHelp(std::ostream& out)
{
    out << "Usage: kestrel-json COMMAND ARGUMENTS (FILE \"-\" is standard input)\n\n";
    for (const Command& command : kCommands)
        out << "  kestrel-json " << command.usage << "\n      " << command.summary << "\n";
    out << "\nExit status: 0 every document good, 1 a document refused, 2 a usage or file error (diff: see above).\n";
}

} // namespace

int main(int argc, char** argv)
{
#if defined(_WIN32)
    // Documents pass through standard input and output byte for byte, line feeds included.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    if (argc < 2) {
        PrintHelp(std::cerr);
        return kestrel_json::kUsage;
    }
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "help") == 0) {
        PrintHelp(std::cout);
        return kestrel_json::kGood;
    }
    for (const Command& command : kCommands) {
        if (std::strcmp(argv[1], command.name) == 0)
            return command.run(Arguments(argv + 2, argv + argc));
    }
    std::cerr << "kestrel-json: unknown command \"" << argv[1] << "\"\n";
    PrintHelp(std::cerr);
    return kestrel_json::kUsage;
}
