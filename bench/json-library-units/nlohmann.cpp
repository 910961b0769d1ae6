// One translation unit that writes and parses a small document with nlohmann/json: what the
// library costs a build (scripts/json-library-build-cost.sh).
#include <nlohmann/json.hpp>

#include <string>

std::string RoundTrip(const std::string& in)
{
    const nlohmann::json document = nlohmann::json::parse(in, nullptr, false);
    return document.is_discarded() ? "error" : document.dump();
}
