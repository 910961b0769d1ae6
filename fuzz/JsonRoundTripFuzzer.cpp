// The stored form, both ways: a component, a definition and a curve decoded from the bytes are
// written (compact and indented) and read back, which must give them exactly, member by member,
// with the component's objects shared where the source's were, and writing what was read must
// give the same bytes. Writing may refuse only a record holding a text the format cannot hold,
// and must then name the member.

#include <KestrelCore/Storage/Json.h>

#include "ComponentInput.h"
#include "FuzzInput.h"
#include "SameRecords.h"
#include "StoredTexts.h"

#include <cstdint>
#include <string>

namespace {

using kestrel::IEditingProjectComponent;
using kestrel::IParameterDefinition;
using kestrel::IPerformanceCurve;
using kestrel::JsonError;
using kestrel::JsonLayout;
using kestrel_fuzz::FuzzInput;
using kestrel_fuzz::Require;

// The members the shared generator leaves at their defaults, from the rest of the bytes.
void FillTheRest(FuzzInput& in, IEditingProjectComponent& c)
{
    c.Text2 = in.CodeUnits();
    c.Text3 = in.Text({L"21-01 10 20"});
    c.Text4 = in.CodeUnits();
    c.Number = static_cast<int>(in.Byte()) - 128;
    for (auto& entry : c.ParameterDefinitions) {
        if (!entry.second)
            continue;
        IParameterDefinition& d = *entry.second;
        d.Text1 = in.CodeUnits();
        d.Text2 = in.Text({L"mm"});
        d.Text6 = in.CodeUnits();
        const std::uint8_t flags = in.Byte();
        bool* const members[] = {&d.Flag1, &d.Flag2, &d.Flag3, &d.Flag4, &d.Flag7, &d.Flag8};
        for (int bit = 0; bit < 6; ++bit)
            *members[bit] = (flags >> bit & 1) != 0;
    }
    for (auto& entry : c.Legends) {
        if (!entry.second)
            continue;
        // Now and then an Id past the 53 bits a double holds exactly.
        // Negated in unsigned arithmetic, which wraps where LLONG_MIN's negation would overflow.
        if (in.Flag()) {
            const std::uint64_t high = std::uint64_t{in.Byte()} << 56;
            const std::uint64_t low = in.Byte();
            entry.second->Id = static_cast<long long>(0 - high - low);
        }
        entry.second->Number = in.Byte();
        entry.second->Text2 = in.CodeUnits();
    }
}

// Writes `source` in `layout`, reads it back and checks what must hold; `same` compares.
template <typename Record, typename Same>
void RoundTrip(const Record& source, JsonLayout layout, Same same)
{
    std::string document = "untouched";
    JsonError error;
    if (!kestrel::WriteJson(source, document, layout, &error)) {
        Require(kestrel_fuzz::HoldsUnstorableText(source), "writing refuses only a text the format cannot hold");
        Require(!error.message.empty() && !error.pointer.empty(), "a refused write names the member");
        Require(document == "untouched", "a refused write leaves the document as it was");
        return;
    }
    Require(!kestrel_fuzz::HoldsUnstorableText(source), "a text the format cannot hold is refused");
    Record read;
    Require(kestrel::ReadJson(document, read, &error), "a document written reads back");
    Require(same(source, read), "a record read back is its source, member by member, shared alike");
    std::string again;
    Require(kestrel::WriteJson(read, again, layout) && again == document,
            "what was read writes back to the same bytes");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput in(data, size);
    IEditingProjectComponent component = kestrel_fuzz::ComponentFrom(in);
    FillTheRest(in, component);
    const IPerformanceCurve curve = kestrel_fuzz::CurveFrom(in);
    const auto definition = kestrel_fuzz::DecodeDefinition(in);
    for (const JsonLayout layout : {JsonLayout::Compact, JsonLayout::Indented}) {
        RoundTrip(component, layout, kestrel_fuzz::SameComponents());
        RoundTrip(curve, layout, kestrel_fuzz::SameCurve);
        RoundTrip(*definition, layout, kestrel_fuzz::SameDefinition);
    }
    return 0;
}
