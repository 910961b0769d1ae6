#include <KestrelCore/Storage/Merge.h>

#include <KestrelCore/KestrelCore.h>
#include <KestrelCore/Storage/Internal/JsonText.h>
#include <KestrelCore/Storage/Internal/JsonTree.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>

namespace kestrel {

namespace {

// The JSON Patch of two parsed documents, value by value: a member or element on both sides is
// compared inside, one on one side only is added or removed, values of other kinds or other
// scalars are replaced. Arrays keep their common start; the tail of the longer is removed from
// its end backwards, or added in order, so that each operation's index is valid when it applies.
class PatchWriter {
public:
    PatchWriter(const detail::JsonTree& before, const detail::JsonTree& after, std::string& out)
        : m_Before(before), m_After(after), m_Out(out)
    {
    }

    void Value(std::uint32_t a, std::uint32_t b)
    {
        const detail::JsonNode& x = m_Before.nodes[a];
        const detail::JsonNode& y = m_After.nodes[b];
        if (x.type == detail::JsonNode::Object && y.type == detail::JsonNode::Object) {
            Object(a, b);
        } else if (x.type == detail::JsonNode::Array && y.type == detail::JsonNode::Array) {
            Array(a, b);
        } else if (!Equal(a, b)) {
            Operation("replace");
            m_Out += ",\"value\":";
            Write(m_After, b);
            m_Out += '}';
        }
    }

private:
    std::wstring KeyText(const detail::JsonTree& tree, std::uint32_t key) const
    {
        std::wstring text;
        detail::NodeText(tree, key, text);
        return text;
    }

    // Whether two values are equal as JSON: numbers by their text, texts by their characters,
    // objects whatever the order of their members.
    bool Equal(std::uint32_t a, std::uint32_t b) const
    {
        const detail::JsonNode& x = m_Before.nodes[a];
        const detail::JsonNode& y = m_After.nodes[b];
        if (x.type != y.type)
            return false;
        switch (x.type) {
        case detail::JsonNode::Number:
            return m_Before.Text(a) == m_After.Text(b);
        case detail::JsonNode::String:
            return KeyText(m_Before, a) == KeyText(m_After, b);
        case detail::JsonNode::Array: {
            std::uint32_t i = a + 1;
            std::uint32_t j = b + 1;
            for (; i < x.end && j < y.end; i = m_Before.nodes[i].end, j = m_After.nodes[j].end) {
                if (!Equal(i, j))
                    return false;
            }
            return i == x.end && j == y.end;
        }
        case detail::JsonNode::Object: {
            const auto members = Members(m_After, b);
            std::size_t count = 0;
            for (std::uint32_t k = a + 1; k < x.end; k = m_Before.nodes[k + 1].end, ++count) {
                const auto found = members.find(KeyText(m_Before, k));
                if (found == members.end() || !Equal(k + 1, found->second))
                    return false;
            }
            return count == members.size();
        }
        default:
            return true;
        }
    }

    // The members of an object by key, each the index of its value.
    static std::map<std::wstring, std::uint32_t> Members(const detail::JsonTree& tree, std::uint32_t object)
    {
        std::map<std::wstring, std::uint32_t> members;
        for (std::uint32_t k = object + 1; k < tree.nodes[object].end; k = tree.nodes[k + 1].end) {
            std::wstring key;
            detail::NodeText(tree, k, key);
            members[key] = k + 1;
        }
        return members;
    }

    void Object(std::uint32_t a, std::uint32_t b)
    {
        const auto theirs = Members(m_After, b);
        const auto ours = Members(m_Before, a);
        for (const auto& member : ours) {
            const std::size_t at = m_Path.size();
            detail::AppendPointerSegment(m_Path, member.first);
            const auto found = theirs.find(member.first);
            if (found == theirs.end()) {
                Operation("remove");
                m_Out += '}';
            } else {
                Value(member.second, found->second);
            }
            m_Path.resize(at);
        }
        for (const auto& member : theirs) {
            if (ours.count(member.first) != 0)
                continue;
            const std::size_t at = m_Path.size();
            detail::AppendPointerSegment(m_Path, member.first);
            Operation("add");
            m_Out += ",\"value\":";
            Write(m_After, member.second);
            m_Out += '}';
            m_Path.resize(at);
        }
    }

    void Array(std::uint32_t a, std::uint32_t b)
    {
        std::uint32_t i = a + 1;
        std::uint32_t j = b + 1;
        std::size_t index = 0;
        for (; i < m_Before.nodes[a].end && j < m_After.nodes[b].end;
             i = m_Before.nodes[i].end, j = m_After.nodes[j].end, ++index) {
            const std::size_t at = m_Path.size();
            detail::AppendPointerSegment(m_Path, std::to_string(index));
            Value(i, j);
            m_Path.resize(at);
        }
        std::size_t extra = 0;
        for (std::uint32_t k = i; k < m_Before.nodes[a].end; k = m_Before.nodes[k].end)
            ++extra;
        for (std::size_t last = index + extra; last > index; --last) {
            const std::size_t at = m_Path.size();
            detail::AppendPointerSegment(m_Path, std::to_string(last - 1));
            Operation("remove");
            m_Out += '}';
            m_Path.resize(at);
        }
        for (; j < m_After.nodes[b].end; j = m_After.nodes[j].end, ++index) {
            const std::size_t at = m_Path.size();
            detail::AppendPointerSegment(m_Path, std::to_string(index));
            Operation("add");
            m_Out += ",\"value\":";
            Write(m_After, j);
            m_Out += '}';
            m_Path.resize(at);
        }
    }

    // Starts an operation at the current path: `{"op":"<op>","path":"<path>"`.
    void Operation(const char* op)
    {
        m_Out += m_First ? "\n" : ",\n";
        m_First = false;
        m_Out += "{\"op\":\"";
        m_Out += op;
        m_Out += "\",\"path\":";
        detail::AppendJsonString(m_Out, m_Path, nullptr);
    }

    // A value of `tree`, compactly.
    void Write(const detail::JsonTree& tree, std::uint32_t index)
    {
        const detail::JsonNode& node = tree.nodes[index];
        switch (node.type) {
        case detail::JsonNode::Null:
            m_Out += "null";
            break;
        case detail::JsonNode::True:
            m_Out += "true";
            break;
        case detail::JsonNode::False:
            m_Out += "false";
            break;
        case detail::JsonNode::Number:
            m_Out += tree.Text(index);
            break;
        case detail::JsonNode::String:
        case detail::JsonNode::Key: {
            std::wstring text;
            detail::NodeText(tree, index, text);
            detail::AppendJsonString(m_Out, text, nullptr);
            break;
        }
        case detail::JsonNode::Array: {
            m_Out += '[';
            for (std::uint32_t i = index + 1; i < node.end; i = tree.nodes[i].end) {
                if (i != index + 1)
                    m_Out += ',';
                Write(tree, i);
            }
            m_Out += ']';
            break;
        }
        case detail::JsonNode::Object: {
            m_Out += '{';
            for (std::uint32_t k = index + 1; k < node.end; k = tree.nodes[k + 1].end) {
                if (k != index + 1)
                    m_Out += ',';
                Write(tree, k);
                m_Out += ':';
                Write(tree, k + 1);
            }
            m_Out += '}';
            break;
        }
        }
    }

public:
    bool Empty() const { return m_First; }

private:
    const detail::JsonTree& m_Before;
    const detail::JsonTree& m_After;
    std::string& m_Out;
    std::wstring m_Path;
    bool m_First = true;
};

} // namespace

bool WriteJsonPatch(std::string_view before, std::string_view after, std::string& patch, JsonError* error)
{
    // Both must be stored forms of one kind of record; each is read as ReadJson reads it.
    JsonError problem;
    bool afterRead = false;
    const bool beforeRead = ReadJsonRecord(
        before,
        [&](const auto& first) {
            std::remove_const_t<std::remove_reference_t<decltype(first)>> second;
            afterRead = ReadJson(after, second, &problem);
        },
        &problem);
    if (!beforeRead || !afterRead) {
        if (error) {
            *error = problem;
            error->message = (beforeRead ? "the second document: " : "the first document: ") + error->message;
        }
        return false;
    }
    detail::JsonTree a;
    detail::JsonTree b;
    detail::JsonParseFailure failure;
    if (!detail::ParseJsonTree(before, kJsonMaxDepth, a, failure) ||
        !detail::ParseJsonTree(after, kJsonMaxDepth, b, failure)) {
        if (error)
            error->message = failure.message; // read above, so not reached
        return false;
    }
    std::string out = "[";
    PatchWriter writer(a, b, out);
    writer.Value(0, 0);
    out += writer.Empty() ? "]\n" : "\n]\n";
    patch.swap(out);
    if (error)
        *error = JsonError();
    return true;
}

} // namespace kestrel
