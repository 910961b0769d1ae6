// The typical road through KestrelCore: build a component open for editing, clone it, edit the
// clone, and show how parameters read in the source and in the clone.

#include <KestrelCore/KestrelCore.h>

#include <iomanip>
#include <iostream>
#include <string>

namespace {

// Texts are wide; the terminal wants UTF-8.
std::string Utf8(const std::wstring& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto cp = static_cast<char32_t>(text[i]);
        if (sizeof(wchar_t) == 2 && cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size())
            cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<char32_t>(text[++i]) - 0xDC00);
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

const char* YesNo(bool value)
{
    return value ? "yes" : "no";
}

// Pads a UTF-8 text to `width` columns, counting a CJK character as two.
std::string Pad(const std::wstring& text, std::size_t width)
{
    std::size_t columns = 0;
    for (wchar_t ch : text)
        columns += (ch >= 0x2E80 && ch <= 0xFFDC) ? 2 : 1;
    return Utf8(text) + std::string(columns < width ? width - columns : 1, ' ');
}

using kestrel::IEditingProjectComponent;
using kestrel::ILegend;
using kestrel::IParameter;
using kestrel::IParameterDefinition;
using kestrel::ISpecification;

std::shared_ptr<IParameterDefinition> AddDefinition(IEditingProjectComponent& component, const wchar_t* name,
                                                    const wchar_t* valueType, const wchar_t* unitType = L"",
                                                    const wchar_t* storageType = L"")
{
    auto definition = std::make_shared<IParameterDefinition>();
    definition->Name = name;
    definition->ValueType = valueType;
    definition->UnitType = unitType;
    definition->StorageType = storageType;
    component.ParameterDefinitions[name] = definition; // definitions live under their Name
    return definition;
}

std::shared_ptr<ISpecification> AddSpecification(IEditingProjectComponent& component, const wchar_t* name,
                                                 std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> values)
{
    auto specification = std::make_shared<ISpecification>();
    specification->Text1 = name;
    for (const auto& nameAndValue : values) {
        auto parameter = std::make_shared<IParameter>();
        parameter->ParameterDefinition = component.ParameterDefinitions.at(nameAndValue.first);
        parameter->SetValue(nameAndValue.second);
        specification->Parameters[nameAndValue.first] = parameter;
    }
    component.Specifications[name] = specification;
    return specification;
}

IEditingProjectComponent BuildFanCoilUnit()
{
    IEditingProjectComponent component;
    component.Text1 = L"FCU-01";
    component.Text2 = L"风机盘管 fan coil unit";

    AddDefinition(component, L"Material", L"String");
    AddDefinition(component, L"Speeds", L"Int", L"", L"Integer");
    AddDefinition(component, L"Airflow", L"Number", L"AirFlow", L"Double");
    AddDefinition(component, L"HasFilter", L"Logic");
    auto mounting = AddDefinition(component, L"Mounting", L"Enum");
    mounting->EnumValues = {{L"1", L"卧式"}, {L"2", L"立式"}, {L"3", L"吊顶式"}};
    AddDefinition(component, L"Outlet angle", L"Number", L"Angle", L"Double");
    AddDefinition(component, L"Host", L"Int", L"", L"ElementId"); // never shown

    const std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> small = {
        {L"Material", L"Galvanised steel"}, {L"Speeds", L"3"}, {L"Airflow", L"340"},
        {L"HasFilter", L" TRUE "}, {L"Mounting", L"1"}, {L"Outlet angle", L"0.5235987755982988"},
        {L"Host", L"4711"}};
    AddSpecification(component, L"FP-34", small);
    AddSpecification(component, L"FP-68", {{L"Material", L"Galvanised steel"}, {L"Speeds", L"3"},
                                           {L"Airflow", L"680"}, {L"HasFilter", L"false"},
                                           {L"Mounting", L"3"}, {L"Outlet angle", L"1.5707963267948966"},
                                           {L"Host", L"4712"}});

    for (ILegend::LegendType type : {ILegend::Plan, ILegend::Elevation}) {
        auto legend = std::make_shared<ILegend>();
        legend->Id = 1000 + type;
        legend->Text1 = ILegend::GetTypeName(type) + L".svg";
        component.Legends[type] = legend; // keyed by kind here; the key is the caller's choice
    }
    return component;
}

void PrintSideBySide(IEditingProjectComponent& source, IEditingProjectComponent& clone)
{
    for (const auto& entry : source.Specifications) {
        const auto& theirs = clone.Specifications.at(entry.first)->Parameters;
        std::cout << "  " << Pad(entry.first, 16) << Pad(L"source", 20) << Pad(L"clone", 22) << "equal\n";
        for (const auto& parameter : entry.second->Parameters) {
            IParameter& mine = *parameter.second;
            IParameter& other = *theirs.at(parameter.first);
            if (!mine.IsVisible())
                continue;
            std::cout << "    " << Pad(parameter.first, 14) << Pad(mine.GetDisplayValue(), 20)
                      << Pad(other.GetDisplayValue(), 22) << YesNo(mine == other) << '\n';
        }
    }
}

} // namespace

int main()
{
    std::cout << "Value types:";
    for (const auto& row : IParameterDefinition::GetAvailableValueTypes())
        std::cout << "  " << Utf8(row.first) << ' ' << Utf8(row.second);
    std::cout << "  (and \"Enum\")\n\n";

    IEditingProjectComponent source = BuildFanCoilUnit();
    std::cout << "Component " << Utf8(source.Text1) << ", " << Utf8(source.Text2) << ": "
              << source.ParameterDefinitions.size() << " definitions, " << source.Specifications.size()
              << " specifications, " << source.Legends.size() << " legends\n";
    std::cout << "  " << Pad(L"definition", 14) << "deletable  name-editable  instance-editable  visible\n";
    source.ParameterDefinitions.at(L"Material")->Flag5 = true;
    source.ParameterDefinitions.at(L"Mounting")->Flag7 = true;
    for (const auto& entry : source.ParameterDefinitions) {
        IParameterDefinition& d = *entry.second;
        std::cout << "  " << Pad(entry.first, 14) << std::left << std::setw(11) << YesNo(d.IsDeleteable())
                  << std::setw(15) << YesNo(d.IsNameEditable()) << std::setw(19)
                  << YesNo(d.IsIsInstanceEditable()) << YesNo(d.IsVisible()) << '\n';
    }

    std::shared_ptr<IEditingProjectComponent> clone = source.Clone();
    std::cout << "\nCloned. Equal to the source: " << YesNo(*clone == source) << "; shares the definition "
              << "of Mounting with it: "
              << YesNo(clone->ParameterDefinitions.at(L"Mounting") == source.ParameterDefinitions.at(L"Mounting"))
              << "\n\nEditing the clone: new values in FP-34, and Mounting 3 relabelled in its definition.\n";
    auto& fp34 = clone->Specifications.at(L"FP-34")->Parameters;
    fp34.at(L"Airflow")->SetValue(L"340.0000004"); // the same number within 0.000001
    fp34.at(L"Speeds")->SetValue(L"2");
    fp34.at(L"HasFilter")->SetValue(L"false");
    fp34.at(L"Outlet angle")->SetValue(L"0.7853981633974483");
    const bool refused = !fp34.at(L"Mounting")->SetValue(L"9");
    clone->ParameterDefinitions.at(L"Mounting")->EnumValues[L"3"] = L"吊顶式 (ceiling)";
    std::cout << "  Mounting refuses the value 9: " << YesNo(refused) << "\n\n";

    PrintSideBySide(source, *clone);
    std::cout << "  (parameters compare as numbers by their storage type, and compare their definitions too)\n";

    std::cout << "\nEqual to the source after editing: " << YesNo(*clone == source) << '\n';
    std::cout << "Legends:";
    for (const auto& entry : clone->Legends) {
        const auto type = static_cast<ILegend::LegendType>(entry.first);
        std::cout << "  " << Utf8(ILegend::GetTypeName(type)) << " (code "
                  << ILegend::GetLegendTypeInDigitalModule(type) << ", id " << entry.second->Id << ')';
    }
    std::cout << '\n';
    return 0;
}
