/*
 * Moves whole documents between memory and files or the standard streams, prints their errors, and
 * finds the record type a document names before it is read as a record. The type search runs a
 * streaming parse whose handler stops the parser as soon as the answer is known, so text after the
 * type is not examined. The handler notes where the key ended, and the search turns that into the
 * offset of the value.
 */
#include "Document.h"

#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>

namespace kestrel_json {
namespace {

// Follows the document's events only as far as the top-level "type" member.
class TypeFinder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, TypeFinder> {
public:
    explicit TypeFinder(const rapidjson::MemoryStream& stream) : m_stream(stream) {}

    // False stops the parse. For {"type": 5} the number arrives while m_atType is set, so name
    // stays empty.
    bool Default() { return !m_atType; } // a value of another kind: no type to find
    bool String(const char* text, rapidjson::SizeType length, bool)
    {
        if (!m_atType)
            return true;
        name.assign(text, length);
        return false;
    }
    // An object as the value of "type" ends the search too; otherwise the depth grows, and the
    // comparison is there to yield true.
    bool StartObject() { return Default() && ++m_depth > 0; }
    bool EndObject(rapidjson::SizeType) { return --m_depth >= 0; }
    bool StartArray() { return Default() && ++m_depth > 0; }
    bool EndArray(rapidjson::SizeType) { return --m_depth >= 0; }
    bool Key(const char* text, rapidjson::SizeType length, bool)
    {
        // Depth 1 is inside the outermost object, so the inner key of {"a": {"type": "X"}}, at
        // depth 2, is passed over. Each key sets the flag afresh.
        m_atType = m_depth == 1 && std::string_view(text, length) == "type";
        // The reader has consumed the closing quote by now. The parse ends at the type's value, so
        // the last position kept is that of its key.
        keyEnd = m_stream.Tell();
        return true;
    }

    std::string name;
    std::size_t keyEnd = 0;

private:
    const rapidjson::MemoryStream& m_stream;
    int m_depth = 0;
    bool m_atType = false;
};

} // namespace

bool Load(const std::string& path, Document& document)
{
    document.path = path;
    if (path == "-") {
        document.bytes.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        return true;
    }
    std::ifstream file(path, std::ios::binary);
    if (file) {
        document.bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        if (!file.bad())
            return true;
    }
    std::cerr << "kestrel-json: " << path << ": cannot be read\n";
    return false;
}

bool Save(const std::string& path, std::string_view bytes)
{
    if (path == "-") {
        std::cout.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Flushing first brings a failed buffered write to light before the stream's state is
        // tested.
        std::cout.flush();
        if (std::cout)
            return true;
    } else {
        // Opening empties the file, so `bytes` must be complete before the call.
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        if (file.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) && file.flush())
            return true;
    }
    std::cerr << "kestrel-json: " << path << ": cannot be written\n";
    return false;
}

void PrintError(const Document& document, const kestrel::JsonError& error)
{
    std::cerr << document.path;
    if (error.line > 0)
        std::cerr << ':' << error.line << ':' << error.column;
    std::cerr << ": error: " << error.message;
    // The library's messages name the member already; the pointer is added where one does not.
    if (!error.pointer.empty() && error.message.find("(at " + error.pointer) == std::string::npos)
        std::cerr << " (at " << error.pointer << ')';
    std::cerr << '\n';
}

EnvelopeType FindEnvelopeType(std::string_view bytes)
{
    rapidjson::MemoryStream stream(bytes.data(), bytes.size());
    TypeFinder finder(stream);
    rapidjson::Reader reader;
    // The result is ignored because stopping early counts as a parse error; finder.name alone
    // tells whether a type was found.
    reader.Parse<rapidjson::kParseValidateEncodingFlag>(stream, finder);
    EnvelopeType type;
    if (finder.name.empty())
        return type;
    type.name = finder.name;
    // The value starts after the key's blanks and colon.
    std::size_t at = finder.keyEnd;
    // In {"type": "X"} the key ends at offset 7; the colon and the blank are skipped, giving 9,
    // the value's opening quote.
    while (at < bytes.size() &&
           (bytes[at] == ' ' || bytes[at] == '\t' || bytes[at] == '\n' || bytes[at] == '\r' || bytes[at] == ':'))
        ++at;
    type.offset = at;
    return type;
}

} // namespace kestrel_json
