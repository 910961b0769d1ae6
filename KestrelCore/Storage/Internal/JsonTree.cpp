#include <KestrelCore/Storage/Internal/JsonTree.h>

#include <KestrelCore/Storage/Internal/JsonText.h>

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include <cstring>
#include <limits>

namespace kestrel {
namespace detail {

namespace {

using InsituStream = rapidjson::InsituStringStream;

// The reader's events, each a node; containers remember where they end.
class TreeBuilder {
public:
    TreeBuilder(JsonTree& tree, InsituStream& stream, int maxDepth)
        : m_Nodes(tree.nodes), m_Stream(stream), m_Base(tree.working.data()), m_MaxDepth(maxDepth)
    {
    }

    bool Null() { return Add(JsonNode::Null, Position() - 4); }
    bool Bool(bool value) { return Add(value ? JsonNode::True : JsonNode::False, Position() - (value ? 4 : 5)); }
    // Numbers arrive as their text only (kParseNumbersAsStringsFlag).
    bool Int(int) { return false; }
    bool Uint(unsigned) { return false; }
    bool Int64(std::int64_t) { return false; }
    bool Uint64(std::uint64_t) { return false; }
    bool Double(double) { return false; }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool)
    {
        return AddText(JsonNode::Number, text, length, Offset(text));
    }
    bool String(const char* text, rapidjson::SizeType length, bool)
    {
        return AddText(JsonNode::String, text, length, Offset(text) - 1);
    }
    bool Key(const char* text, rapidjson::SizeType length, bool)
    {
        return AddText(JsonNode::Key, text, length, Offset(text) - 1);
    }
    bool StartObject() { return Open(JsonNode::Object); }
    bool EndObject(rapidjson::SizeType) { return Close(); }
    bool StartArray() { return Open(JsonNode::Array); }
    bool EndArray(rapidjson::SizeType) { return Close(); }

    bool TooDeep() const { return m_TooDeep; }
    std::uint32_t TooDeepOffset() const { return m_TooDeepOffset; }

    // Ends every open container at the last node, so that a failure can name where it was.
    void CloseAll()
    {
        for (const std::uint32_t index : m_Open)
            m_Nodes[index].end = static_cast<std::uint32_t>(m_Nodes.size());
    }

private:
    std::uint32_t Position() const { return static_cast<std::uint32_t>(m_Stream.Tell()); }
    std::uint32_t Offset(const char* text) const { return static_cast<std::uint32_t>(text - m_Base); }

    bool Add(JsonNode::Type type, std::uint32_t offset)
    {
        JsonNode node;
        node.type = type;
        node.offset = offset;
        node.end = static_cast<std::uint32_t>(m_Nodes.size() + 1);
        m_Nodes.push_back(node);
        return true;
    }

    bool AddText(JsonNode::Type type, const char* text, rapidjson::SizeType length, std::uint32_t offset)
    {
        (void)text; // at `offset`, or just after the quote there
        Add(type, offset);
        m_Nodes.back().length = length;
        return true;
    }

    bool Open(JsonNode::Type type)
    {
        if (m_Open.size() >= static_cast<std::size_t>(m_MaxDepth)) {
            m_TooDeep = true;
            m_TooDeepOffset = Position();
            return false;
        }
        m_Open.push_back(static_cast<std::uint32_t>(m_Nodes.size()));
        return Add(type, Position());
    }

    bool Close()
    {
        m_Nodes[m_Open.back()].end = static_cast<std::uint32_t>(m_Nodes.size());
        m_Open.pop_back();
        return true;
    }

    JsonNodes& m_Nodes;
    InsituStream& m_Stream;
    const char* m_Base;
    int m_MaxDepth;
    std::vector<std::uint32_t> m_Open;
    bool m_TooDeep = false;
    std::uint32_t m_TooDeepOffset = 0;
};

bool IsHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool IsSurrogateEscape(const char* p, const char* end, char first, char last)
{
    // p at the 'u' of an escape: four hex digits, the first 'D'/'d', the second in [first, last].
    if (end - p < 5 || (p[1] != 'D' && p[1] != 'd') || !IsHex(p[3]) || !IsHex(p[4]))
        return false;
    const char second = static_cast<char>(p[2] >= 'a' ? p[2] - 'a' + 'A' : p[2]);
    return second >= first && second <= last;
}

// The parser refuses a high surrogate escape without a low one after it; the stored form gives
// such an escape the one unit it names. Each is replaced in the working copy by an escape the
// parser takes; the strings are decoded from the document itself, so the replacement is never read.
bool MaskLoneHighSurrogateEscapes(std::string& working)
{
    bool masked = false;
    char* const begin = working.data();
    const char* const end = begin + working.size();
    for (char* p = static_cast<char*>(std::memchr(begin, '\\', working.size())); p != nullptr;) {
        // p at a backslash that starts an escape (the scan skips every escape whole).
        if (p + 1 < end && p[1] == 'u' && IsSurrogateEscape(p + 1, end, '8', 'B')) {
            const bool lowFollows =
                end - p >= 12 && p[6] == '\\' && p[7] == 'u' && IsSurrogateEscape(p + 7, end, 'C', 'F');
            if (lowFollows) {
                p += 12;
            } else {
                std::memcpy(p + 2, "FFFD", 4);
                masked = true;
                p += 6;
            }
        } else {
            p += 2;
        }
        if (p >= end)
            break;
        p = static_cast<char*>(std::memchr(p, '\\', static_cast<std::size_t>(end - p)));
    }
    return masked;
}

// Whether the bytes from `offset` to the end are the start of a UTF-8 character cut short.
bool EndsInsideACharacter(std::string_view document, std::size_t offset)
{
    if (offset >= document.size())
        return false;
    const unsigned char lead = static_cast<unsigned char>(document[offset]);
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    if (length == 0 || offset + length <= document.size())
        return false;
    for (std::size_t i = offset + 1; i < document.size(); ++i)
        if ((static_cast<unsigned char>(document[i]) & 0xC0) != 0x80)
            return false;
    return true;
}

} // namespace

bool ParseJsonTree(std::string_view document, int maxDepth, JsonTree& tree, JsonParseFailure& failure)
{
    tree.document = document;
    tree.nodes.clear();
    if (document.size() >= std::numeric_limits<std::uint32_t>::max()) {
        failure.message = "the document is larger than 4 GiB";
        failure.offset = 0;
        return false;
    }
    if (const void* nul = std::memchr(document.data(), '\0', document.size())) {
        failure.message = "a NUL byte, which JSON does not allow";
        failure.offset = static_cast<std::size_t>(static_cast<const char*>(nul) - document.data());
        return false;
    }
    tree.working.assign(document.data(), document.size());
    tree.masked = MaskLoneHighSurrogateEscapes(tree.working);
    // RapidJSON's UTF-8 check takes the continuation bytes of a lead byte without looking for
    // the end: a document cut inside a character would have it read past the terminating NUL.
    // Three more NULs keep it inside the copy (a NUL is no continuation byte, so it stops there).
    tree.working.append(3, '\0');

    InsituStream stream(tree.working.data());
    TreeBuilder builder(tree, stream, maxDepth);
    rapidjson::Reader reader;
    constexpr unsigned kFlags = rapidjson::kParseInsituFlag | rapidjson::kParseValidateEncodingFlag |
                                rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag;
    const rapidjson::ParseResult result = reader.Parse<kFlags>(stream, builder);
    if (result)
        return true;

    builder.CloseAll();
    if (builder.TooDeep()) {
        failure.message = "nesting deeper than " + std::to_string(maxDepth) + " arrays and objects";
        failure.offset = builder.TooDeepOffset();
    } else {
        failure.message = rapidjson::GetParseError_En(result.Code());
        if (!failure.message.empty() && failure.message.back() == '.')
            failure.message.pop_back();
        failure.message = "malformed JSON: " + failure.message;
        failure.offset = result.Offset();
        if (result.Code() == rapidjson::kParseErrorStringInvalidEncoding)
            failure.message = EndsInsideACharacter(document, failure.offset)
                                  ? "truncated document: it ends inside a character"
                                  : "invalid UTF-8 in a string";
        else if (failure.offset < document.size() && static_cast<unsigned char>(document[failure.offset]) < 0x20 &&
                 result.Code() == rapidjson::kParseErrorStringEscapeInvalid)
            failure.message = "malformed JSON: a control character in a string, where JSON needs an escape";
        if (failure.offset >= document.size() && result.Code() != rapidjson::kParseErrorDocumentEmpty)
            failure.message = "truncated document: it ends inside a value";
    }
    if (!tree.nodes.empty())
        failure.pointer = NodePointer(tree, static_cast<std::uint32_t>(tree.nodes.size() - 1));
    tree.nodes.clear();
    return false;
}

void NodeText(const JsonTree& tree, std::uint32_t index, std::wstring& text)
{
    const JsonNode& node = tree.nodes[index];
    if (!tree.masked) {
        DecodeUtf8(tree.working.data() + node.offset + 1, node.length, text);
        return;
    }
    const char* begin = tree.document.data() + node.offset + 1;
    DecodeJsonString(begin, tree.document.data() + tree.document.size(), text);
}

std::wstring NodePointer(const JsonTree& tree, std::uint32_t index)
{
    std::wstring pointer;
    std::wstring segment;
    std::uint32_t at = 0;
    while (at != index && at < tree.nodes.size()) {
        const JsonNode& container = tree.nodes[at];
        if (container.type != JsonNode::Object && container.type != JsonNode::Array)
            break;
        std::uint32_t child = at + 1;
        std::uint32_t position = 0;
        bool found = false;
        while (child < container.end) {
            const std::uint32_t value = container.type == JsonNode::Object ? child + 1 : child;
            const std::uint32_t next = value < tree.nodes.size() ? tree.nodes[value].end : value + 1;
            if (index >= child && index < next) {
                if (container.type == JsonNode::Object) {
                    NodeText(tree, child, segment);
                    AppendPointerSegment(pointer, segment);
                } else {
                    AppendPointerSegment(pointer, std::to_string(position));
                }
                at = index == child ? index : value;
                found = true;
                break;
            }
            child = next;
            ++position;
        }
        if (!found)
            break;
    }
    return pointer;
}

} // namespace detail
} // namespace kestrel
