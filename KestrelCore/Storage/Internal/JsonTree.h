#pragma once

// A JSON document parsed into a flat tree of its values, each with its byte offset, so that the
// reader of the records can say where a problem is. Internal to KestrelCore; not installed.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {
namespace detail {

struct JsonNode {
    enum Type : std::uint8_t { Null, False, True, Number, String, Key, Object, Array };
    Type type = Null;
    std::uint32_t offset = 0; ///< Byte offset of the value's first character (a string's quote).
    std::uint32_t length = 0; ///< A number's text length; a string's or key's decoded length.
    std::uint32_t end = 0;    ///< Index of the node after this value and everything in it.
};

// The nodes of a tree, in blocks of 4,096 (64 KiB): the heap's own blocks, which it hands out
// again from one document to the next, rather than one mapping that a large document would have
// made, faulted in page by page and unmade on every read.
class JsonNodes {
public:
    const JsonNode& operator[](std::size_t index) const { return m_Blocks[index >> kBits][index & kMask]; }
    JsonNode& operator[](std::size_t index) { return m_Blocks[index >> kBits][index & kMask]; }
    std::size_t size() const { return m_Size; }
    bool empty() const { return m_Size == 0; }
    JsonNode& back() { return (*this)[m_Size - 1]; }

    // A new node at the end, to be filled in where it lies: a node made apart and copied in whole
    // would be loaded at once from the narrower stores that made it, which the processor cannot
    // forward, and waits for them.
    JsonNode& emplace_back()
    {
        if ((m_Size & kMask) == 0) {
            m_Blocks.emplace_back();
            m_Blocks.back().reserve(kMask + 1);
        }
        ++m_Size;
        return m_Blocks.back().emplace_back();
    }

    void clear()
    {
        m_Blocks.clear();
        m_Size = 0;
    }

private:
    static constexpr std::size_t kBits = 12;
    static constexpr std::size_t kMask = (std::size_t(1) << kBits) - 1;
    std::vector<std::vector<JsonNode>> m_Blocks;
    std::size_t m_Size = 0;
};

// The values in document order: an object's node is followed by its members, each a Key node
// and then its value; an array's by its elements. Node 0 is the root.
struct JsonTree {
    std::string_view document; ///< The document as given.
    /// The copy the parser reads, ending in NULs, each string decoded into it over its own bytes.
    /// In a document with a lone high surrogate escape (`masked`), each such escape is masked in
    /// the copy (see Text); in one with a number the parser cannot hold as a double, each number
    /// from there is masked.
    std::string working;
    JsonNodes nodes;
    std::size_t objects = 0;    ///< The Object nodes among them.
    std::size_t references = 0; ///< The keys "$ref" among them.
    bool masked = false;

    /// A number's text, from the document itself (the copy may hold it masked), or a string's or
    /// key's text as the parser decoded it (a lone high surrogate escape masked: NodeText gives
    /// the true text).
    std::string_view Text(std::uint32_t index) const
    {
        const JsonNode& node = nodes[index];
        if (node.type == JsonNode::Number)
            return {document.data() + node.offset, node.length};
        return {working.data() + node.offset + 1, node.length};
    }
};

struct JsonParseFailure {
    std::string message;
    std::size_t offset = 0;
    std::wstring pointer; ///< Of the innermost member open at the failure.
};

// Parses `document` into `tree`. False, with `failure` filled, for anything that is not one
// well-formed JSON value of valid UTF-8 nested at most `maxDepth` deep.
bool ParseJsonTree(std::string_view document, int maxDepth, JsonTree& tree, JsonParseFailure& failure);

// The decoded text of the String or Key node `index`.
void NodeText(const JsonTree& tree, std::uint32_t index, std::wstring& text);

// The JSON Pointer of node `index` (of a Key node: of its value).
std::wstring NodePointer(const JsonTree& tree, std::uint32_t index);

} // namespace detail
} // namespace kestrel
