#include <KestrelCore/Paramters/IParameter.h>

#include <KestrelCore/Library/Internal/CloneWarning.h>
#include <KestrelCore/Library/Internal/NumberText.h>
#include <KestrelCore/Library/Internal/ParameterValues.h>
#include <KestrelCore/Paramters/Internal/BoundParameterClone.h>

#include <QString>

#include <cmath>
#include <string_view>

namespace kestrel {

using namespace std::string_view_literals; // type texts compare by length first

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDoubleTolerance = 0.000001;

// Removes what the pattern "(\.){0,1}0+$" matches in a number formatted with two decimals: the
// run of zeros at the end, with the decimal point directly before it ("90.00" -> "90", "57.30"
// -> "57.3", "28.65" unchanged). The pattern's leftmost match is that run, so no regular
// expression, and no per-thread state, is needed to find it.
void CutTrailingZeros(std::wstring& number)
{
    std::size_t end = number.find_last_not_of(L'0') + 1; // npos + 1 is 0: zeros only
    if (end == number.size())
        return;
    if (end != 0 && number[end - 1] == L'.')
        --end;
    number.resize(end);
}

// Puts into `shown` the degrees of a value held in radians; false when the value is blank or
// not a number, leaving `shown` alone.
bool AngleInDegrees(const std::wstring& value, std::wstring& shown)
{
    bool ok = false;
    const double radians = detail::TrimmedTextToDouble(value, &ok); // refuses a blank text
    if (!ok)
        return false;
    double degrees = (radians * 180.0) / kPi;
    // From about 1e306 radians the product overflows although the degrees are finite; dividing
    // first gives them. Only there: the order decides the last bit of every other result.
    if (std::isinf(degrees) && std::isfinite(radians))
        degrees = (radians / kPi) * 180.0;
    shown = detail::FixedTwoDecimals(degrees);
    CutTrailingZeros(shown);
    return true;
}

// The logic table `table` (IParameter's own), filled on first use, safely against concurrent
// callers. File-local, so that it is no exported symbol.
const std::vector<std::pair<std::wstring, std::wstring>>& FilledLogicValues(
    std::vector<std::pair<std::wstring, std::wstring>>& table)
{
    // A function-local static: filled once, safely against concurrent callers, and filled again by
    // the next call when a fill throws. (std::call_once hangs that next call where it is built on
    // winpthreads' pthread_once, as with mingw-w64.)
    static const bool filled = [&table] {
        table = {
            {L"true", L"是"},
            {L"false", L"否"},
        };
        return true;
    }();
    static_cast<void>(filled);
    return table;
}

} // namespace

// Equal texts always match (every rule below gives true for them), so the conversions run only for
// texts that differ.
bool detail::ParameterValuesMatch(const std::wstring& storageType, const std::wstring& left, const std::wstring& right)
{
    if (left == right)
        return true;
    bool leftOk = false;
    bool rightOk = false;
    if (storageType == L"Integer"sv) {
        const int l = detail::TextToInt(left, &leftOk);
        const int r = detail::TextToInt(right, &rightOk);
        return leftOk && rightOk && l == r;
    }
    if (storageType == L"Double"sv) {
        const double l = detail::TextToDouble(left, &leftOk);
        const double r = detail::TextToDouble(right, &rightOk);
        // NaN would pass the tolerance test against every number; it matches only its own text,
        // and the texts differ here.
        if (!leftOk || !rightOk || std::isnan(l) || std::isnan(r))
            return false;
        return !(std::fabs(l - r) > kDoubleTolerance);
    }
    return false;
}

IParameter::IParameter() = default;
IParameter::IParameter(const IParameter& other) = default;
IParameter& IParameter::operator=(const IParameter& other) = default;
IParameter::~IParameter() = default;

bool IParameter::operator==(const IParameter& other)
{
    if (!ParameterDefinition || !other.ParameterDefinition)
        return false;
    if (!detail::ParameterValuesMatch(ParameterDefinition->StorageType, Value, other.Value))
        return false;
    // A definition always equals itself by content, so a shared one needs no member walk.
    return ParameterDefinition == other.ParameterDefinition || !(*ParameterDefinition != *other.ParameterDefinition);
}

bool IParameter::operator!=(const IParameter& other)
{
    return !(*this == other);
}

std::shared_ptr<IParameter> IParameter::Clone()
{
    auto spClone = detail::MakeClone<IParameter>(KESTREL_CLONE_SITE(ParameterClone));
    if (!spClone)
        return nullptr;
    spClone->Value = Value;
    if (ParameterDefinition)
        spClone->ParameterDefinition = ParameterDefinition->Clone();
    spClone->ValueSpecified = ValueSpecified;
    return spClone;
}

std::shared_ptr<IParameter> IParameter::CloneWithExternalParameterDefinition(const ParameterDefinitionMap& definitions)
{
    return detail::CloneBoundParameter(*this, definitions, nullptr);
}

std::shared_ptr<IParameter> detail::CloneBoundParameter(const IParameter& source,
                                                        const ParameterDefinitionMap& definitions,
                                                        const ClonedDefinitionIndex* index)
{
    auto spClone = detail::MakeClone<IParameter>(KESTREL_CLONE_SITE(ParameterCloneWithExternalDefinition));
    if (!spClone)
        return nullptr;
    spClone->Value = source.Value;
    if (source.ParameterDefinition) {
        const std::shared_ptr<IParameterDefinition>* bound =
            index ? index->Find(source.ParameterDefinition.get()) : nullptr;
        if (!bound) {
            const auto found = definitions.find(source.ParameterDefinition->Name);
            if (found != definitions.end())
                bound = &found->second;
        }
        if (bound)
            spClone->ParameterDefinition = *bound;
    }
    spClone->ValueSpecified = source.ValueSpecified;
    return spClone;
}

bool IParameter::SetValue(const std::wstring& value)
{
    if (value == Value)
        return true;
    if (ParameterDefinition && ParameterDefinition->ValueType == L"Enum"sv &&
        ParameterDefinition->EnumValues.count(value) == 0)
        return false; // refused: the value held before stays
    Value = value;
    return true;
}

bool IParameter::IsValueSpecified()
{
    return ValueSpecified;
}

void IParameter::SetIsValueSpecified(bool valueSpecified)
{
    ValueSpecified = valueSpecified;
}

std::wstring IParameter::GetDisplayValue() const
{
    if (!ParameterDefinition)
        return Value;
    const IParameterDefinition& definition = *ParameterDefinition;

    if (definition.ValueType == L"Enum"sv) {
        const auto found = definition.EnumValues.find(Value);
        if (found != definition.EnumValues.end())
            return found->second;
    } else if (definition.ValueType == L"Logic"sv) {
        const std::wstring normalised = QString::fromStdWString(Value).trimmed().toLower().toStdWString();
        for (const auto& row : FilledLogicValues(s_vLogicValues)) {
            if (row.first == normalised)
                return row.second;
        }
    }

    // An enumeration or logic value that was not found is still shown as an angle.
    std::wstring shown;
    if (definition.UnitType == L"Angle"sv && AngleInDegrees(Value, shown))
        return shown;
    return Value;
}

std::vector<std::pair<std::wstring, std::wstring>> IParameter::GetEnumValues() const
{
    if (!ParameterDefinition)
        return {};
    const auto& enumValues = ParameterDefinition->EnumValues;
    return {enumValues.begin(), enumValues.end()};
}

std::vector<std::pair<std::wstring, std::wstring>> IParameter::GetLogicValues()
{
    return FilledLogicValues(s_vLogicValues);
}

std::wstring IParameter::GetLogicStorageStr(const bool& value)
{
    return value ? L"true" : L"false";
}

bool IParameter::IsValueEditable()
{
    return ParameterDefinition && (ParameterDefinition->Flag6 || !ParameterDefinition->Flag5);
}

bool IParameter::IsDeleteable()
{
    return ParameterDefinition && ParameterDefinition->IsDeleteable();
}

bool IParameter::IsIsInstanceEditable()
{
    return ParameterDefinition && ParameterDefinition->IsIsInstanceEditable();
}

bool IParameter::IsNameEditable()
{
    return ParameterDefinition && ParameterDefinition->IsNameEditable();
}

bool IParameter::IsUnitEditable()
{
    return ParameterDefinition && ParameterDefinition->IsUnitEditable();
}

bool IParameter::IsVisible()
{
    return ParameterDefinition && ParameterDefinition->IsVisible();
}

} // namespace kestrel
