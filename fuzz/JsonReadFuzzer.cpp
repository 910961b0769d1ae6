// The stored form's reader on arbitrary bytes, read as a component, a definition and a curve:
// no crash, no leak, no sanitizer report. A refusal must say what and where, and leave the target
// untouched: the same pointers to objects equal, member by member, to a twin built alike. A
// document read must write back and read again to the same record.

#include <KestrelCore/Storage/Json.h>

#include "ComponentInput.h"
#include "FuzzInput.h"
#include "SameRecords.h"

#include <string>
#include <string_view>

namespace {

using kestrel::IEditingProjectComponent;
using kestrel::IParameterDefinition;
using kestrel::IPerformanceCurve;
using kestrel::JsonError;
using kestrel_fuzz::FuzzInput;
using kestrel_fuzz::Require;

// The bytes the targets are decoded from: definitions shared by parameters, an empty entry,
// legends, a curve with a NaN; every target starts as a record with something in each member.
const std::uint8_t kTarget[] = {
    0x03, 0x41, 0x42, 0x43, 0x07, 0x02, 0x01, 0x02, 0x00, 0x01, 0x03, 0x02, 0x01, 0x00, 0x04, 0x00, 0x01,
    0x02, 0x00, 0x01, 0x01, 0x05, 0x01, 0x03, 0x01, 0x02, 0x01, 0x01, 0x01, 0x02, 0x00, 0x03, 0x01, 0x02,
    0x04, 0x01, 0x01, 0x01, 0x00, 0x02, 0x03, 0x01, 0x01, 0x04, 0x03, 0x02, 0x01, 0x02, 0x7f, 0xf8, 0x12,
    0x34, 0x56, 0x78, 0x9a, 0xbc, 0x02, 0x41, 0x42, 0x80, 0x3f, 0xf0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01,
};

struct Targets {
    Targets() : Targets(FuzzInput(kTarget, sizeof kTarget)) {}
    explicit Targets(FuzzInput in)
        : component(kestrel_fuzz::ComponentFrom(in)), curve(kestrel_fuzz::CurveFrom(in)),
          definition(*kestrel_fuzz::DecodeDefinition(in))
    {
    }
    IEditingProjectComponent component;
    IPerformanceCurve curve;
    IParameterDefinition definition;
};

void RequireWellPlaced(const JsonError& error, std::string_view document)
{
    Require(!error.message.empty(), "a refusal says what went wrong");
    Require(error.pointer.empty() || error.pointer[0] == '/', "a refusal names a JSON Pointer");
    // No control character (C0, DEL, C1 as C2 80 to C2 9F) nor U+2028 or U+2029 (E2 80 A8, A9).
    for (const std::string* text : {&error.message, &error.pointer}) {
        for (std::size_t i = 0; i < text->size(); ++i) {
            const auto byte = [&](std::size_t at) {
                return at < text->size() ? static_cast<unsigned char>((*text)[at]) : 0u;
            };
            const bool control = byte(i) < 0x20 || byte(i) == 0x7F || (byte(i) == 0xC2 && byte(i + 1) <= 0x9F);
            const bool separator =
                byte(i) == 0xE2 && byte(i + 1) == 0x80 && (byte(i + 2) == 0xA8 || byte(i + 2) == 0xA9);
            Require(!control && !separator, "a refusal's message and pointer are one line");
        }
    }
    Require(error.offset <= document.size(), "a refusal's offset is within the document");
    Require(error.line >= 1 && error.column >= 1, "a refusal gives its line and column");
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < error.offset; ++i) {
        if (document[i] == '\n')
            ++line, column = 1;
        else
            ++column;
    }
    Require(error.line == line && error.column == column, "a refusal's line and column are those of its offset");
}

// A record read must write, and read back from what it wrote to the same record.
template <typename Record, typename Same>
void RequireWritesBack(const Record& read, Same same)
{
    std::string written;
    Require(kestrel::WriteJson(read, written), "a record read writes");
    Record again;
    Require(kestrel::ReadJson(written, again) && same(read, again), "a record read writes and reads back the same");
}

// Reads `document` into `target`; `twin` is built as `target` was, `same` compares two records.
// Gives whether the document was read.
template <typename Record, typename Same>
bool ReadInto(std::string_view document, Record& target, const Record& twin, Same same)
{
    JsonError error;
    if (kestrel::ReadJson(document, target, &error)) {
        RequireWritesBack(target, same);
        return true;
    }
    RequireWellPlaced(error, document);
    Require(same(target, twin), "a refused document leaves the target as it was");
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view document(reinterpret_cast<const char*>(data), size);
    Targets targets;
    const Targets twins;
    // The component must also keep its very objects: a reader that changed them in place and then
    // put back equal members would not be caught by the comparison alone.
    const auto pointers = kestrel_fuzz::PointersOf(targets.component);
    if (!ReadInto(document, targets.component, twins.component, kestrel_fuzz::SameComponents()))
        Require(kestrel_fuzz::PointersOf(targets.component) == pointers,
                "a refused document leaves the component holding its very objects");
    ReadInto(document, targets.curve, twins.curve, kestrel_fuzz::SameCurve);
    ReadInto(document, targets.definition, twins.definition, kestrel_fuzz::SameDefinition);
    return 0;
}
