// One translation unit that writes and parses a small document with RapidJSON: what the library
// costs a build (scripts/json-library-build-cost.sh).
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>

std::string RoundTrip(const std::string& in)
{
    rapidjson::Document document;
    document.Parse<rapidjson::kParseValidateEncodingFlag | rapidjson::kParseFullPrecisionFlag>(in.data(), in.size());
    if (document.HasParseError())
        return std::to_string(document.GetErrorOffset());
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    return buffer.GetString();
}
