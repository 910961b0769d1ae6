// Uses records of three subsystems through the installed headers and checks what they answer.

#include <KestrelCore/KestrelCore.h>

#include <iostream>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>

// A consumer tests the version it compiles against, as the macros of KestrelCore/Library/Version.h
// allow.
#if !defined(KESTREL_VERSION) || KESTREL_VERSION < 10000 || KESTREL_VERSION >= 20000
#  error "this consumer is written for KestrelCore 1.x"
#endif
static_assert(KESTREL_VERSION == KESTREL_VERSION_MAJOR * 10000 + KESTREL_VERSION_MINOR * 100 + KESTREL_VERSION_PATCH,
              "KESTREL_VERSION combines the three parts");

namespace {

int failures = 0;

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::cerr << "FAILED: " << what << '\n';
        ++failures;
    }
}

} // namespace

int main()
{
    using namespace kestrel;

    // The headers' version is the one of the package they came with (its CMake or pkg-config version).
    const std::string version = std::to_string(KESTREL_VERSION_MAJOR) + '.' + std::to_string(KESTREL_VERSION_MINOR) +
                                '.' + std::to_string(KESTREL_VERSION_PATCH);
    Check(version == KESTREL_EXPECTED_VERSION, "the headers' version is the package's");

    // Static members are constructed when the library loads.
    Check(IComponent::FileSuffix == L"qcx", "IComponent::FileSuffix is \"qcx\"");

    IPublicComponent component;
    component.Name = L"离心风机.qcx";
    IPublicComponent copy = component;
    Check(copy.GetDisplayName() == L"离心风机", "the display name drops \".qcx\"");

    const auto types = IParameterDefinition::GetAvailableValueTypes();
    Check(types.size() == 4 && types.front().first == L"String" && types.front().second == L"文本",
          "the value-type table starts with (\"String\", \"文本\")");
    Check(IParameterDefinition::IsValidValueType(L"Logic"), "\"Logic\" is a value type");

    auto definition = std::make_shared<IParameterDefinition>();
    definition->Name = L"Width";
    definition->ValueType = L"Number";
    std::shared_ptr<IParameterDefinition> clone = definition->Clone();
    // operator== is a non-const member: a const right operand keeps C++20 from also trying the
    // reversed comparison, which clang reports as ambiguous (see the README).
    Check(clone && clone != definition && *clone == std::as_const(*definition),
          "a cloned definition is a new, equal object");

    // Virtual tables and type information cross the library boundary.
    std::unique_ptr<ILegend> legend = std::make_unique<ILegend>();
    legend->Id = 7;
    std::shared_ptr<ILegend> legendClone = legend->Clone();
    ILegend* cloned = legendClone.get(); // typeid of a plain pointer's target reads no function
    Check(cloned && typeid(*cloned) == typeid(ILegend) && *cloned == std::as_const(*legend),
          "a cloned legend is an ILegend with the same Id");
    Check(ILegend::GetTypeName(ILegend::Elevation) == L"立面图例", "the name of an elevation legend");

    if (failures != 0)
        return 1;
    std::cout << "KestrelCore consumer: all checks passed\n";
    return 0;
}
