// diff: what differs between two documents of one record type, one line per difference.

#include "Commands.h"
#include "Document.h"

#include <KestrelCore/Storage/Internal/JsonText.h>

#include <iostream>
#include <string>
#include <type_traits>
#include <vector>

namespace kestrel_json {

int RunDiff(const Arguments& arguments)
{
    auto view = kestrel::DifferenceView::Equality;
    std::vector<std::string> paths;
    bool unknownOption = false;
    for (const std::string& argument : arguments) {
        // An unknown option is only noted here, so the loop finishes and one message covers both a
        // bad option and a wrong number of paths. A lone "-" counts as a path.
        if (argument == "--members")
            view = kestrel::DifferenceView::MemberByMember;
        else if (argument == "-" || argument.rfind('-', 0) != 0)
            paths.push_back(argument);
        else
            unknownOption = true;
    }
    if (unknownOption || paths.size() != 2) {
        std::cerr << "kestrel-json diff: give two documents, and --members to compare member by member\n";
        return kUsage;
    }
    Document before;
    Document after;
    if (!Load(paths[0], before) || !Load(paths[1], after))
        return kUsage;
    // The second document is read as the record type of the first: another type is refused.
    std::vector<kestrel::Difference> differences;
    // Stays true when the first document is refused, as the lambda then never runs; beforeRead
    // reports that case.
    bool afterRead = true;
    const bool beforeRead = ReadRecord(before, [&](const auto& first, kestrel::JsonError&) {
        // The reference has to come off before the const: remove_const leaves a reference type as
        // it is.
        std::remove_const_t<std::remove_reference_t<decltype(first)>> second;
        kestrel::JsonError error;
        afterRead = kestrel::ReadJson(after.bytes, second, &error);
        if (!afterRead)
            PrintError(after, error);
        else
            differences = kestrel::GetDifferences(first, second, view);
        // True even when the second document failed: false would make ReadRecord print an error
        // under the first document's path.
        return true;
    });
    if (!beforeRead || !afterRead)
        return kUsage;
    std::cout << kestrel::detail::ToUtf8(kestrel::RenderDifferences(differences));
    // kRefused here means that differences were found; a refused document has already returned
    // kUsage.
    return differences.empty() ? kGood : kRefused;
}

} // namespace kestrel_json
