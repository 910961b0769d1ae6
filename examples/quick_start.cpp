#include <KestrelCore/KestrelCore.h>

#include <iostream>
#include <memory>
#include <utility>

int main()
{
    using namespace kestrel;
    auto angle = std::make_shared<IParameterDefinition>(); // shared by the parameters bound to it
    angle->Name = L"Angle";
    angle->ValueType = L"Number";
    angle->UnitType = L"Angle";     // values are radians, shown in degrees
    angle->StorageType = L"Double"; // values compare as numbers, within 0.000001

    auto parameter = std::make_shared<IParameter>();
    parameter->ParameterDefinition = angle;
    parameter->SetValue(L"1.5707963267948966");
    std::wcout << parameter->Value << L" shows as " << parameter->GetDisplayValue() << L'\n';

    IEditingProjectComponent source;                  // a component open for editing
    source.ParameterDefinitions[angle->Name] = angle; // definitions live under their Name
    source.Specifications[L"FP-34"] = std::make_shared<ISpecification>();
    source.Specifications[L"FP-34"]->Parameters[L"Angle"] = parameter;

    std::shared_ptr<IEditingProjectComponent> clone = source.Clone(); // new objects throughout
    IParameter& cloned = *clone->Specifications.at(L"FP-34")->Parameters.at(L"Angle");
    std::wcout << std::boolalpha << L"clone == source: " << (*clone == std::as_const(source))
               << L"; bound to the clone's definition: "
               << (cloned.ParameterDefinition == clone->ParameterDefinitions.at(L"Angle")) << L'\n';

    // The clone edited within 0.000001 of the source's value, then beyond it:
    for (const wchar_t* value : {L"1.5707967", L"0.7853981633974483"}) {
        cloned.SetValue(value);
        std::wcout << L"clone edited to " << value << L": shows " << cloned.GetDisplayValue() << L", clone == source: "
                   << (*clone == std::as_const(source)) << L'\n';
    }

    // Where and how the clone now differs from the source:
    std::wcout << RenderDifferences(GetDifferences(source, *clone));
}
