// One translation unit that writes and parses a small document with Boost.JSON: what the library
// costs a build (scripts/json-library-build-cost.sh).
#include <boost/json.hpp>

#include <string>

std::string RoundTrip(const std::string& in)
{
    boost::system::error_code error;
    const boost::json::value document = boost::json::parse(in, error);
    return error ? error.message() : boost::json::serialize(document);
}
