#include <KestrelCore/Paramters/IParameterDefinition.h>

#include <KestrelCore/Library/Internal/CloneWarning.h>

#include <QLatin1String>
#include <QString>

namespace kestrel {

namespace {

bool EqualsIgnoringCase(const std::wstring& text, const char* literal)
{
    return QString::fromStdWString(text).compare(QLatin1String(literal), Qt::CaseInsensitive) == 0;
}

// The value-type table `table` (IParameterDefinition's own), filled on first use, safely against
// concurrent callers. File-local, so that it is no exported symbol.
const std::vector<std::pair<std::wstring, std::wstring>>& FilledValueTypes(
    std::vector<std::pair<std::wstring, std::wstring>>& table)
{
    // A function-local static: filled once, safely against concurrent callers, and filled again by
    // the next call when a fill throws. (std::call_once hangs that next call where it is built on
    // winpthreads' pthread_once, as with mingw-w64.)
    static const bool filled = [&table] {
        table = {
            {L"String", L"文本"},
            {L"Int", L"整数"},
            {L"Number", L"数值"},
            {L"Logic", L"是/否"},
        };
        return true;
    }();
    static_cast<void>(filled);
    return table;
}

} // namespace

IParameterDefinition::IParameterDefinition() = default;
IParameterDefinition::IParameterDefinition(const IParameterDefinition& other) = default;
IParameterDefinition& IParameterDefinition::operator=(const IParameterDefinition& other) = default;
IParameterDefinition::~IParameterDefinition() = default;

bool IParameterDefinition::operator==(const IParameterDefinition& other)
{
    // Flag5, UnitType and StorageType are deliberately left out.
    return Text1 == other.Text1 && Text2 == other.Text2 && Text3 == other.Text3 && Text4 == other.Text4 &&
           Flag1 == other.Flag1 && Flag2 == other.Flag2 && Flag3 == other.Flag3 && Flag4 == other.Flag4 &&
           Flag6 == other.Flag6 && Name == other.Name && Text5 == other.Text5 && Text6 == other.Text6 &&
           ValueType == other.ValueType && Flag7 == other.Flag7 && Flag8 == other.Flag8 && Flag9 == other.Flag9 &&
           EnumValues == other.EnumValues;
}

bool IParameterDefinition::operator!=(const IParameterDefinition& other)
{
    return !(*this == other);
}

std::shared_ptr<IParameterDefinition> IParameterDefinition::Clone()
{
    return detail::MakeClone<IParameterDefinition>(KESTREL_CLONE_SITE(ParameterDefinitionClone), *this);
}

std::vector<std::pair<std::wstring, std::wstring>> IParameterDefinition::GetAvailableValueTypes()
{
    return FilledValueTypes(s_AvailableValueTypes);
}

bool IParameterDefinition::IsValidValueType(const std::wstring& valueType)
{
    for (const auto& row : FilledValueTypes(s_AvailableValueTypes)) {
        if (row.first == valueType)
            return true;
    }
    return false;
}

bool IParameterDefinition::IsDeleteable()
{
    if (Flag7 || Flag3)
        return false;
    return Flag6 ? !Flag2 : !Flag1 && !Flag5;
}

bool IParameterDefinition::IsIsInstanceEditable()
{
    return !(Flag7 || Flag8 || Flag3 || Flag6 || Flag1 || Flag5);
}

bool IParameterDefinition::IsNameEditable()
{
    return IsIsInstanceEditable();
}

bool IParameterDefinition::IsUnitEditable()
{
    return false;
}

bool IParameterDefinition::IsVisible()
{
    return !EqualsIgnoringCase(StorageType, "ElementId") && !EqualsIgnoringCase(UnitType, "NoDisplay");
}

} // namespace kestrel
