// One translation unit that parses a small document with simdjson (it has no writer): what the
// library costs a build (scripts/json-library-build-cost.sh).
#include <simdjson.h>

#include <string>

std::string RoundTrip(const std::string& in)
{
    simdjson::dom::parser parser;
    simdjson::dom::element document;
    if (parser.parse(in).get(document) != simdjson::SUCCESS)
        return "error";
    return simdjson::minify(document);
}
