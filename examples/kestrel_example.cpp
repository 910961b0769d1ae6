// The typical road through KestrelCore: build a component open for editing, clone it, edit the
// clone, and show what the edit changed.

#include "ConsoleText.h"

#include <KestrelCore/KestrelCore.h>

#include <iomanip>
#include <iostream>

namespace {

// Builds a sample component in memory, clones it, edits the clone and prints what now differs from
// the source. Definitions have to exist before specifications, because each parameter is bound to
// a definition looked up by name. Within one component the specifications share those definition
// objects, so one change to a definition reaches every parameter bound to it. The source stays as
// built once cloned, which gives the later comparisons their baseline.
const wchar_t* YesNo(bool value)
{
    return value ? L"yes" : L"no";
}

using kestrel::IEditingProjectComponent;
using kestrel::ILegend;
using kestrel::IParameter;
using kestrel::IParameterDefinition;
using kestrel::ISpecification;

// Returns the same object the map holds, so a caller can go on filling it after it is stored, as
// is done for Mounting's EnumValues. Reusing a name replaces the map entry, while parameters bound
// earlier keep the old definition.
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

// Every name in `values` must already have a definition in the component. If a name occurs twice,
// the later value replaces the earlier parameter.
std::shared_ptr<ISpecification> AddSpecification(
    IEditingProjectComponent& component, const wchar_t* name,
    std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> values)
{
    auto specification = std::make_shared<ISpecification>();
    specification->Text1 = name;
    for (const auto& nameAndValue : values) {
        // Each specification gets its own parameter objects and shares only the definitions, so
        // FP-34 can hold an Airflow of 340 while FP-68 holds 680.
        auto parameter = std::make_shared<IParameter>();
        // at() throws std::out_of_range for an undefined name, where [] would quietly add an empty
        // entry and leave the parameter unbound. Binding comes before SetValue so that the
        // definition is in place when the value is set.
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
    // The keys are the values parameters store and the texts are their labels: FP-34 stores 1 and
    // FP-68 stores 3.
    mounting->EnumValues = {{L"1", L"卧式"}, {L"2", L"立式"}, {L"3", L"吊顶式"}};
    // Angles are stored in radians: 0.5235987755982988 in FP-34 is 30 degrees, and
    // 1.5707963267948966 in FP-68 is 90.
    AddDefinition(component, L"Outlet angle", L"Number", L"Angle", L"Double");
    AddDefinition(component, L"Host", L"Int", L"", L"ElementId"); // never shown

    const std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> small = {
        {L"Material", L"Galvanised steel"},
        {L"Speeds", L"3"},
        {L"Airflow", L"340"},
        {L"HasFilter", L" TRUE "},
        {L"Mounting", L"1"},
        {L"Outlet angle", L"0.5235987755982988"},
        {L"Host", L"4711"}};
    AddSpecification(component, L"FP-34", small);
    AddSpecification(component, L"FP-68",
                     {{L"Material", L"Galvanised steel"},
                      {L"Speeds", L"3"},
                      {L"Airflow", L"680"},
                      {L"HasFilter", L"false"},
                      {L"Mounting", L"3"},
                      {L"Outlet angle", L"1.5707963267948966"},
                      {L"Host", L"4712"}});

    for (ILegend::LegendType type : {ILegend::Plan, ILegend::Elevation}) {
        auto legend = std::make_shared<ILegend>();
        // The kind's numeric value is added to 1000, so the two legends get different ids.
        legend->Id = 1000 + type;
        legend->Text1 = ILegend::GetTypeName(type) + L".svg";
        component.Legends[type] = legend; // keyed by kind here; the key is the caller's choice
    }
    return component;
}

// What the edit changed, as the records' == sees it: one line per difference, at its place in
// the stored form, with a parameter's values as shown beside its stored ones.
void PrintChanges(const IEditingProjectComponent& source, const IEditingProjectComponent& clone)
{
    for (const kestrel::Difference& d : kestrel::GetDifferences(source, clone)) {
        // An empty side is printed as a pair of quotes, so that a text added or removed still
        // shows on both sides of the arrow.
        std::wcout << L"  " << d.Place << L"\n      " << (d.Before.empty() ? L"\"\"" : d.Before) << L" -> "
                   << (d.After.empty() ? L"\"\"" : d.After);
        // One shown value is enough to print the pair; the side without one then stays blank.
        if (!d.DisplayBefore.empty() || !d.DisplayAfter.empty())
            std::wcout << L"   (shown " << d.DisplayBefore << L" -> " << d.DisplayAfter << L')';
        std::wcout << L'\n';
    }
}

} // namespace

int main()
{
    UseUnicodeConsole();
    std::wcout << L"Value types:";
    for (const auto& row : IParameterDefinition::GetAvailableValueTypes())
        std::wcout << L"  " << row.first << L' ' << row.second;
    std::wcout << L"  (and \"Enum\")\n\n";

    IEditingProjectComponent source = BuildFanCoilUnit();
    std::wcout << L"Component " << source.Text1 << L", " << source.Text2 << L": " << source.ParameterDefinitions.size()
               << L" definitions, " << source.Specifications.size() << L" specifications, " << source.Legends.size()
               << L" legends\n";
    std::wcout << L"  " << Pad(L"definition", 14) << L"deletable  name-editable  instance-editable  visible\n";
    // Flags are set before the table is printed and before Clone, so they belong to the source's
    // starting state and not to the edit.
    source.ParameterDefinitions.at(L"Material")->Flag5 = true;
    source.ParameterDefinitions.at(L"Mounting")->Flag7 = true;
    for (const auto& entry : source.ParameterDefinitions) {
        IParameterDefinition& d = *entry.second;
        // The widths follow the header: "deletable" has 9 letters plus 2 blanks, giving 11, and
        // likewise 13 + 2 = 15 and 17 + 2 = 19. setw holds for one output only, so each column
        // sets its own.
        std::wcout << L"  " << Pad(entry.first, 14) << std::left << std::setw(11) << YesNo(d.IsDeleteable())
                   << std::setw(15) << YesNo(d.IsNameEditable()) << std::setw(19) << YesNo(d.IsIsInstanceEditable())
                   << YesNo(d.IsVisible()) << L'\n';
    }

    std::shared_ptr<IEditingProjectComponent> clone = source.Clone();
    // The first answer compares contents and the second compares addresses, so a deep clone gives
    // yes and then no.
    std::wcout << L"\nCloned. Equal to the source: " << YesNo(*clone == source) << L"; shares the definition "
               << L"of Mounting with it: "
               << YesNo(clone->ParameterDefinitions.at(L"Mounting") == source.ParameterDefinitions.at(L"Mounting"))
               << L"\n\nEditing the clone: new values in FP-34, and Mounting 3 relabelled in its definition.\n";
    // A reference into the clone's own map, so the edits below act on the clone directly. at()
    // makes a mistyped name throw instead of adding an empty parameter.
    auto& fp34 = clone->Specifications.at(L"FP-34")->Parameters;
    fp34.at(L"Airflow")->SetValue(L"340.0000004"); // the same number within 0.000001
    fp34.at(L"Speeds")->SetValue(L"2");
    fp34.at(L"HasFilter")->SetValue(L"false");
    // This is 45 degrees, where the source has 30.
    fp34.at(L"Outlet angle")->SetValue(L"0.7853981633974483");
    // 9 is not among Mounting's keys 1, 2 and 3.
    const bool refused = !fp34.at(L"Mounting")->SetValue(L"9");
    // Replaces the label under an existing key, so stored values stay valid. The definition is the
    // clone's own, which leaves the source's label alone.
    clone->ParameterDefinitions.at(L"Mounting")->EnumValues[L"3"] = L"吊顶式 (ceiling)";
    std::wcout << L"  Mounting refuses the value 9: " << YesNo(refused) << L"\n\n";

    std::wcout << L"What the edit changed, as == sees it:\n";
    PrintChanges(source, *clone);
    // Only the count is computed here; the sentences around it are fixed text describing the edits
    // above, and must be changed along with them.
    std::wcout
        << L"  Airflow is not listed: 340.0000004 is the same number within 0.000001. The relabelled\n"
           L"  Mounting shows in the definitions and in every parameter bound to it, as == compares it.\n"
           L"  Member by member, as the stored form sees them, the two differ in "
        << kestrel::GetDifferences(source, *clone, kestrel::DifferenceView::MemberByMember).size()
        << L" places:\n  Airflow's text as well, and the relabelling once, where the shared definition is stored.\n";
    std::wcout << L"\nEqual to the source after editing: " << YesNo(*clone == source) << L'\n';
    std::wcout << L"Legends:";
    for (const auto& entry : clone->Legends) {
        // Casting the key back to a kind works only because BuildFanCoilUnit keys legends by kind;
        // with other keys the name and code would be wrong.
        const auto type = static_cast<ILegend::LegendType>(entry.first);
        std::wcout << L"  " << ILegend::GetTypeName(type) << L" (code " << ILegend::GetLegendTypeInDigitalModule(type)
                   << L", id " << entry.second->Id << L')';
    }
    std::wcout << L'\n';
    return 0;
}
