#include <KestrelCore/Storage/RecordTypes.h>

#include <KestrelCore/KestrelCore.h>
#include <KestrelCore/Storage/Internal/JsonRead.h>
#include <KestrelCore/Storage/Internal/JsonText.h>
#include <KestrelCore/Storage/Internal/JsonTree.h>

#include <cstdint>
#include <string>

namespace kestrel {
namespace {

// The node of the envelope's "type" value when it is a string, else 0 (the root is no string).
std::uint32_t TypeNode(const detail::JsonTree& tree)
{
    const detail::JsonNode& root = tree.nodes[0];
    if (root.type != detail::JsonNode::Object)
        return 0;
    for (std::uint32_t key = 1; key < root.end; key = tree.nodes[key + 1].end) {
        if (tree.Text(key) == "type")
            return tree.nodes[key + 1].type == detail::JsonNode::String ? key + 1 : 0;
    }
    return 0;
}

} // namespace

bool ReadJsonUntyped(std::string_view document, JsonRecordUse use, void* context, JsonError* error)
{
    detail::JsonTree tree;
    if (!detail::ParseJsonDocument(document, tree, error))
        return false;
    const std::uint32_t typeNode = TypeNode(tree);
    std::wstring type;
    if (typeNode != 0)
        detail::NodeText(tree, typeNode, type);
    const std::string name = detail::ToUtf8(type);
    bool known = false;
    bool used = false;
    bool read = false;
    VisitRecordType(name, [&](auto tag) {
        known = true;
        typename decltype(tag)::Type record;
        read = detail::ReadJsonTree(document, tree, record, error);
        used = read && use(context, name, &record);
    });
    if (used)
        return true;
    if (known && !read)
        return false;
    JsonError envelope;
    if (!known) {
        // A document of no known type is read as the first record: whatever is wrong before its
        // type (another format, a missing or misspelt member) is reported as ReadJson reports it.
        IParameterDefinition first;
        if (detail::ReadJsonTree(document, tree, first, &envelope) || typeNode == 0 ||
            envelope.offset != tree.nodes[typeNode].offset) {
            if (error)
                *error = std::move(envelope);
            return false;
        }
    }
    detail::ReportJsonError(error, document, tree.nodes[typeNode].offset, detail::NodePointer(tree, typeNode),
                            "\"" + name + "\" is not a record type of this library");
    return false;
}

} // namespace kestrel
