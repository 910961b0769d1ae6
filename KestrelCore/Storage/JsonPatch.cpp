#include <KestrelCore/Storage/Merge.h>

#include <KestrelCore/KestrelCore.h>
#include <KestrelCore/Storage/Internal/JsonText.h>
#include <KestrelCore/Storage/Internal/JsonTree.h>
#include <KestrelCore/Storage/Internal/JsonWriter.h>
#include <KestrelCore/Storage/Internal/Walk.h>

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
    using Out = detail::JsonOut<std::string, false>;

    // The operations go into `out`, an array started there, one a line.
    PatchWriter(const detail::JsonTree& before, const detail::JsonTree& after, Out& out)
        : m_Before(before), m_After(after), m_Out(out)
    {
    }

    void Value(std::uint32_t a, std::uint32_t b)
    {
        const detail::JsonNode& x = m_Before.nodes[a];
        const detail::JsonNode& y = m_After.nodes[b];
        if (Bytes(m_Before, a) == Bytes(m_After, b)) {
            // The same bytes up to the next value (or the end) start with the same value.
        } else if (x.type == detail::JsonNode::Object && y.type == detail::JsonNode::Object) {
            Object(a, b);
        } else if (x.type == detail::JsonNode::Array && y.type == detail::JsonNode::Array) {
            Array(a, b);
        } else if (!Equal(a, b)) {
            Operation("replace");
            Write(m_After, b);
            m_Out.EndObject();
        }
    }

private:
    // The bytes of the document from the value `index` to the next value after it, or the end.
    static std::string_view Bytes(const detail::JsonTree& tree, std::uint32_t index)
    {
        const std::uint32_t next = tree.nodes[index].end;
        const std::size_t end = next < tree.nodes.size() ? tree.nodes[next].offset : tree.document.size();
        return tree.document.substr(tree.nodes[index].offset, end - tree.nodes[index].offset);
    }

    std::wstring KeyText(const detail::JsonTree& tree, std::uint32_t key) const
    {
        std::wstring text;
        detail::NodeText(tree, key, text);
        return text;
    }

    // Whether two values, not both objects or both arrays, are equal as JSON: numbers by their
    // text, texts by their characters.
    bool Equal(std::uint32_t a, std::uint32_t b) const
    {
        const detail::JsonNode::Type type = m_Before.nodes[a].type;
        if (type != m_After.nodes[b].type)
            return false;
        if (type == detail::JsonNode::Number)
            return m_Before.Text(a) == m_After.Text(b);
        return type != detail::JsonNode::String || KeyText(m_Before, a) == KeyText(m_After, b);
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
            const Into into(m_Place, member.first);
            const auto found = theirs.find(member.first);
            if (found == theirs.end()) {
                Operation("remove");
                m_Out.EndObject();
            } else {
                Value(member.second, found->second);
            }
        }
        for (const auto& member : theirs) {
            if (ours.count(member.first) != 0)
                continue;
            const Into into(m_Place, member.first);
            Operation("add");
            Write(m_After, member.second);
            m_Out.EndObject();
        }
    }

    void Array(std::uint32_t a, std::uint32_t b)
    {
        std::uint32_t i = a + 1;
        std::uint32_t j = b + 1;
        long long index = 0;
        for (; i < m_Before.nodes[a].end && j < m_After.nodes[b].end;
             i = m_Before.nodes[i].end, j = m_After.nodes[j].end, ++index) {
            const Into into(m_Place, index);
            Value(i, j);
        }
        long long extra = 0;
        for (std::uint32_t k = i; k < m_Before.nodes[a].end; k = m_Before.nodes[k].end)
            ++extra;
        for (long long last = index + extra; last > index; --last) {
            const Into into(m_Place, last - 1);
            Operation("remove");
            m_Out.EndObject();
        }
        for (; j < m_After.nodes[b].end; j = m_After.nodes[j].end, ++index) {
            const Into into(m_Place, index);
            Operation("add");
            Write(m_After, j);
            m_Out.EndObject();
        }
    }

    // Starts an operation at the current path, on a line of its own: `{"op":"<op>","path":"<path>"`,
    // then `,"value":` but for a removal.
    template <std::size_t N>
    void Operation(const char (&op)[N])
    {
        m_Out.Break();
        m_Empty = false;
        m_Out.StartObject();
        m_Out.Name("op");
        m_Out.Raw(std::string("\"") + op + '"');
        m_Out.Name("path");
        m_Out.Text(m_Place.Text(), nullptr, false);
        if (std::string_view(op) != "remove")
            m_Out.Name("value");
    }

    // A value of `tree`, compactly.
    void Write(const detail::JsonTree& tree, std::uint32_t index)
    {
        const detail::JsonNode& node = tree.nodes[index];
        switch (node.type) {
        case detail::JsonNode::Null:
            m_Out.Null();
            break;
        case detail::JsonNode::True:
        case detail::JsonNode::False:
            m_Out.Bool(node.type == detail::JsonNode::True);
            break;
        case detail::JsonNode::Number:
            m_Out.Raw(tree.Text(index));
            break;
        case detail::JsonNode::String:
        case detail::JsonNode::Key:
            m_Out.Text(KeyText(tree, index), nullptr, node.type == detail::JsonNode::Key);
            break;
        case detail::JsonNode::Array:
            m_Out.StartArray();
            for (std::uint32_t i = index + 1; i < node.end; i = tree.nodes[i].end)
                Write(tree, i);
            m_Out.EndArray();
            break;
        case detail::JsonNode::Object:
            m_Out.StartObject();
            for (std::uint32_t k = index + 1; k < node.end; k = tree.nodes[k + 1].end) {
                Write(tree, k);
                Write(tree, k + 1);
            }
            m_Out.EndObject();
            break;
        }
    }

public:
    bool Empty() const { return m_Empty; }

private:
    using Into = detail::PlaceSteps::Into;

    const detail::JsonTree& m_Before;
    const detail::JsonTree& m_After;
    Out& m_Out;
    detail::PlaceSteps m_Place;
    bool m_Empty = true;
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
    std::string written;
    PatchWriter::Out out(written);
    out.StartArray();
    PatchWriter writer(a, b, out);
    writer.Value(0, 0);
    if (!writer.Empty())
        out.Break();
    out.EndArray();
    out.Break();
    out.Finish();
    patch.swap(written);
    if (error)
        *error = JsonError();
    return true;
}

} // namespace kestrel
