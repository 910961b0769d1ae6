#include <KestrelCore/Storage/Internal/JsonTree.h>

#include <KestrelCore/Storage/Internal/JsonText.h>

// RapidJSON scans a string read in place 16 bytes at a time where the compiler says it may
// (SSE2, which GCC and Clang announce on every x86-64 target; NEON on 64-bit ARM); MSVC announces
// neither, so there it scans a byte at a time. This unit is the only one of the library that
// includes RapidJSON's reader, so no other sees its functions defined otherwise.
#if defined(__SSE2__)
#  define RAPIDJSON_SSE2
#elif defined(__ARM_NEON)
#  define RAPIDJSON_NEON
#endif

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace kestrel {
namespace detail {

namespace {

// The NULs after the copy: the parser's scans of 16 aligned bytes at a time stop at the first
// and read no further than the 16th; RapidJSON's UTF-8 check takes the continuation bytes of a
// lead byte without looking for the end, so on a document cut inside a character the first NUL
// stops it (a NUL is no continuation byte); and DecodeUtf8 reads three bytes past a character.
constexpr std::size_t kCopyPadding = 16;

// The reader's events, each a node; containers remember where they end. The parser reads the
// copy through RapidJSON's own in-place stream and decodes each string into it, over the
// string's own bytes.
class TreeBuilder {
public:
    TreeBuilder(JsonTree& tree, rapidjson::InsituStringStream& stream, int maxDepth)
        : m_Nodes(tree.nodes), m_Objects(tree.objects), m_References(tree.references), m_Stream(stream),
          m_MaxDepth(maxDepth)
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
    // A number or string comes with the stream still at its start, a string's opening quote (the
    // parser works on a copy of the stream within each value); a string's text is decoded into
    // the bytes after that quote.
    bool RawNumber(const char*, rapidjson::SizeType length, bool) { return Add(JsonNode::Number, Position(), length); }
    bool String(const char*, rapidjson::SizeType length, bool) { return Add(JsonNode::String, Position(), length); }
    bool Key(const char* text, rapidjson::SizeType length, bool)
    {
        m_References += length == 4 && std::memcmp(text, "$ref", 4) == 0;
        return Add(JsonNode::Key, Position(), length);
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

    bool Add(JsonNode::Type type, std::uint32_t offset, std::uint32_t length = 0)
    {
        const std::uint32_t end = static_cast<std::uint32_t>(m_Nodes.size() + 1);
        JsonNode& node = m_Nodes.emplace_back();
        node.type = type;
        node.offset = offset;
        node.length = length;
        node.end = end;
        return true;
    }

    // The stream is just past the opening bracket. The parser recurses into the container only
    // once this accepts it, so nesting is bounded by `m_MaxDepth`, not by the document.
    bool Open(JsonNode::Type type)
    {
        if (m_Open.size() >= static_cast<std::size_t>(m_MaxDepth)) {
            m_TooDeep = true;
            m_TooDeepOffset = Position() - 1;
            return false;
        }
        m_Open.push_back(static_cast<std::uint32_t>(m_Nodes.size()));
        m_Objects += type == JsonNode::Object;
        return Add(type, Position() - 1);
    }

    bool Close()
    {
        m_Nodes[m_Open.back()].end = static_cast<std::uint32_t>(m_Nodes.size());
        m_Open.pop_back();
        return true;
    }

    JsonNodes& m_Nodes;
    std::size_t& m_Objects;
    std::size_t& m_References;
    rapidjson::InsituStringStream& m_Stream; ///< Not changed (RapidJSON's Tell is not const).
    int m_MaxDepth;
    std::vector<std::uint32_t> m_Open;
    bool m_TooDeep = false;
    std::uint32_t m_TooDeepOffset = 0;
};

// What a parse gave: the parser's result, and where the nesting limit stopped it, if it did.
struct Parsed {
    rapidjson::ParseResult result;
    bool tooDeep = false;
    std::uint32_t tooDeepOffset = 0;
};

// Parses the copy in `tree` with `kFlags` into its nodes; on a refusal, every container still
// open ends at the last node, so that the failure can name where it was.
template <unsigned kFlags>
Parsed Parse(JsonTree& tree, int maxDepth)
{
    rapidjson::InsituStringStream stream(tree.working.data());
    TreeBuilder builder(tree, stream, maxDepth);
    rapidjson::Reader reader;
    Parsed parsed;
    parsed.result = reader.Parse<kFlags>(stream, builder);
    if (!parsed.result) {
        builder.CloseAll();
        parsed.tooDeep = builder.TooDeep();
        parsed.tooDeepOffset = builder.TooDeepOffset();
    }
    return parsed;
}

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
// such an escape the one unit it names. Where the document has one, `working` is made a copy of it
// with each replaced by an escape the parser takes; the strings are decoded from the document
// itself then (NodeText), so the replacement is never read. Whether any was replaced.
bool MaskLoneHighSurrogateEscapes(std::string_view document, std::string& working)
{
    const char* const begin = document.data();
    const char* const end = begin + document.size();
    for (const char* p = static_cast<const char*>(std::memchr(begin, '\\', document.size())); p != nullptr;) {
        // p at a backslash that starts an escape (the scan skips every escape whole).
        if (p + 1 < end && p[1] == 'u' && IsSurrogateEscape(p + 1, end, '8', 'B')) {
            const bool lowFollows =
                end - p >= 12 && p[6] == '\\' && p[7] == 'u' && IsSurrogateEscape(p + 7, end, 'C', 'F');
            if (lowFollows) {
                p += 12;
            } else {
                if (working.empty())
                    working.assign(begin, document.size());
                std::memcpy(working.data() + (p - begin) + 2, "FFFD", 4);
                p += 6;
            }
        } else {
            p += 2;
        }
        if (p >= end)
            break;
        p = static_cast<const char*>(std::memchr(p, '\\', static_cast<std::size_t>(end - p)));
    }
    return !working.empty();
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The end of the JSON number that starts at `at` (a minus or a digit), or `at` itself where
// the bytes from there are no number of JSON's grammar.
std::size_t NumberEnd(const std::string& text, std::size_t at)
{
    const std::size_t size = text.size();
    std::size_t i = at;
    const auto digits = [&] {
        const std::size_t first = i;
        while (i < size && IsDigit(text[i]))
            ++i;
        return i != first;
    };
    if (text[i] == '-')
        ++i;
    if (i < size && text[i] == '0')
        ++i;
    else if (!digits())
        return at;
    if (i < size && text[i] == '.' && (++i, !digits()))
        return at;
    if (i < size && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < size && (text[i] == '+' || text[i] == '-'))
            ++i;
        if (!digits())
            return at;
    }
    return i;
}

// RapidJSON refuses a number whose digits, or whose exponent, take it past what its own reading
// of a double holds, even where the value is in range (a long mantissa with a negative
// exponent) or is zero; its text is all the reader needs, which it takes from the document
// (JsonTree::Text). So from `from`, where the parser refused such a number, each number of five
// bytes or more is given a text of the same length the parser takes ("0.000", "-0.00"); one that
// is no number of JSON's grammar, or that a byte after it could continue, is left as it is, so
// that the parser refuses what it refused. The scan skips strings; what it passes before the
// parser's next refusal is well-formed, so it starts no string where there is none.
void MaskNumbers(std::string& text, std::size_t from)
{
    const std::size_t size = text.size();
    for (std::size_t i = from; i < size;) {
        const char c = text[i];
        if (c == '"') {
            for (++i; i < size && text[i] != '"'; ++i)
                i += text[i] == '\\';
            ++i;
        } else if (c == '-' || IsDigit(c)) {
            const std::size_t end = NumberEnd(text, i);
            if (end == i) {
                ++i;
                continue;
            }
            const bool continued = end < size && std::strchr("0123456789.eE+-", text[end]) != nullptr;
            if (!continued && end - i >= 5) {
                const std::string_view head = c == '-' ? "-0." : "0.";
                std::memcpy(&text[i], head.data(), head.size());
                std::memset(&text[i + head.size()], '0', end - i - head.size());
            }
            i = end;
        } else {
            ++i;
        }
    }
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
    tree.objects = tree.references = 0;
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
    // A document of valid UTF-8 is parsed without checking it again; otherwise the parser checks
    // every string's UTF-8, and so names the first problem where it is.
    const bool valid = IsValidUtf8(document);
    constexpr unsigned kFlags = rapidjson::kParseInsituFlag | rapidjson::kParseNumbersAsStringsFlag;
    // Where numbers are masked from (MaskNumbers): nowhere, unless a first parse was refused at
    // such a number.
    std::size_t numbersFrom = std::string_view::npos;
    Parsed parsed;
    for (;;) {
        tree.nodes.clear();
        tree.working.clear();
        tree.masked = MaskLoneHighSurrogateEscapes(document, tree.working);
        tree.working.reserve(document.size() + kCopyPadding);
        if (!tree.masked)
            tree.working.assign(document.data(), document.size());
        if (numbersFrom != std::string_view::npos)
            MaskNumbers(tree.working, numbersFrom);
        tree.working.append(kCopyPadding, '\0');
        parsed = valid ? Parse<kFlags>(tree, maxDepth)
                       : Parse<kFlags | rapidjson::kParseValidateEncodingFlag>(tree, maxDepth);
        if (parsed.result)
            return true;
        if (parsed.tooDeep || parsed.result.Code() != rapidjson::kParseErrorNumberTooBig ||
            numbersFrom != std::string_view::npos)
            break;
        numbersFrom = parsed.result.Offset(); // parsed once more, with the numbers masked
    }
    const rapidjson::ParseResult& result = parsed.result;

    if (parsed.tooDeep) {
        failure.message = "nesting deeper than " + std::to_string(maxDepth) + " arrays and objects";
        failure.offset = parsed.tooDeepOffset;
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
    // A byte-order mark outside a string is named as what it is, not as an invalid value.
    if (!parsed.tooDeep && document.compare(std::min(failure.offset, document.size()), 3, "\xEF\xBB\xBF") == 0)
        failure.message = "a byte-order mark (U+FEFF), which JSON allows only inside a string";
    // Text after the document is outside every value: it is placed at its own start alone.
    const bool after = !parsed.tooDeep && result.Code() == rapidjson::kParseErrorDocumentRootNotSingular;
    if (after)
        failure.message = "text after the document, which holds one value";
    if (!tree.nodes.empty() && !after)
        failure.pointer = NodePointer(tree, static_cast<std::uint32_t>(tree.nodes.size() - 1));
    tree.nodes.clear();
    return false;
}

void NodeText(const JsonTree& tree, std::uint32_t index, std::wstring& text)
{
    const JsonNode& node = tree.nodes[index];
    if (!tree.masked) {
        const std::string_view bytes = tree.Text(index);
        // What follows the text: the rest of the copy, with its NULs.
        const char* const end = tree.working.data() + tree.working.size();
        DecodeUtf8(bytes.data(), bytes.size(), static_cast<std::size_t>(end - bytes.data()), text);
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
