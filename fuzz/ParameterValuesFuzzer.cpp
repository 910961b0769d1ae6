// Parameter values: a definition and values decoded from the bytes, then SetValue, GetDisplayValue,
// operator== and both clones, checked against what must hold for every input; and the library's
// number conversions, which read short texts in place, against the same conversions through a
// QString (this target compiles them in, as they are internal).

#include <KestrelCore/Library/Internal/NumberText.h>
#include <KestrelCore/Paramters/IParameter.h>
#include <KestrelCore/Paramters/IParameterDefinition.h>

#include "FuzzInput.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

namespace {

using kestrel::IParameter;
using kestrel::IParameterDefinition;
using kestrel::ParameterDefinitionMap;
using kestrel_fuzz::DecodeDefinition;
using kestrel_fuzz::FuzzInput;
using kestrel_fuzz::Require;

// The degrees of a value held in radians, formatted independently of the library: the C
// library's two-decimal fixed notation, trailing zeros and then a bare point removed. Gives
// false, leaving `shown` alone, where this and the library's Qt formatting are not defined alike:
// a text the C grammar below does not take whole (Qt accepts more blanks and refuses overflow and
// underflow), an exact tie at the third decimal (C rounds it to even, Qt away from zero) and a
// negative zero (C keeps its sign, Qt drops it). Degrees past the largest double are "inf" or
// "-inf" to both.
bool IndependentDegrees(const std::wstring& value, std::wstring& shown)
{
    const auto blank = [](wchar_t c) { return c == L' ' || (c >= L'\t' && c <= L'\r'); };
    std::size_t begin = 0;
    std::size_t end = value.size();
    while (begin < end && blank(value[begin]))
        ++begin;
    while (end > begin && blank(value[end - 1]))
        --end;
    // [+-]? (digits [. digits?] | . digits) ([eE] [+-]? digits)?
    std::string number;
    std::size_t i = begin;
    const auto digits = [&] {
        const std::size_t start = i;
        while (i < end && value[i] >= L'0' && value[i] <= L'9')
            number += static_cast<char>(value[i++]);
        return i - start;
    };
    if (i < end && (value[i] == L'+' || value[i] == L'-'))
        number += static_cast<char>(value[i++]);
    std::size_t mantissa = digits();
    if (i < end && value[i] == L'.') {
        number += '.';
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0 || mantissa > 40)
        return false;
    if (i < end && (value[i] == L'e' || value[i] == L'E')) {
        number += static_cast<char>(value[i++]);
        if (i < end && (value[i] == L'+' || value[i] == L'-'))
            number += static_cast<char>(value[i++]);
        const std::size_t exponent = digits();
        if (exponent == 0 || exponent > 4)
            return false;
    }
    if (i != end)
        return false;

    const double radians = std::strtod(number.c_str(), nullptr);
    const bool underflow = radians == 0 && number.find_first_of("123456789") < number.find_first_of("eE");
    if (!std::isfinite(radians) || underflow)
        return false;
    // Times 180, then divided by pi; divided first where the product overflows (from about 1e306
    // radians), so that finite degrees are shown as numbers.
    double degrees = (radians * 180.0) / 3.141592653589793;
    if (std::isinf(degrees))
        degrees = (radians / 3.141592653589793) * 180.0;
    const double eighths = std::fabs(degrees - std::trunc(degrees)) * 8;
    if (std::isfinite(degrees) &&
        ((eighths == std::trunc(eighths) && std::fmod(eighths, 2) == 1) || (degrees == 0 && std::signbit(degrees))))
        return false;

    char text[400];
    std::snprintf(text, sizeof text, "%.2f", degrees);
    std::string fixed = text;
    while (!fixed.empty() && fixed.back() == '0')
        fixed.pop_back();
    if (!fixed.empty() && fixed.back() == '.')
        fixed.pop_back();
    shown.assign(fixed.begin(), fixed.end());
    return true;
}

// `text` reads as the same int and the same double, bit for bit, in place and through a QString.
void RequireSameReadings(const std::wstring& text)
{
    bool inPlaceOk = false;
    bool throughQStringOk = false;
    const int inPlaceInt = kestrel::detail::TextToInt(text, &inPlaceOk);
    const int throughQStringInt = kestrel::detail::TextToIntThroughQString(text, &throughQStringOk);
    Require(inPlaceOk == throughQStringOk && inPlaceInt == throughQStringInt,
            "TextToInt reads a text as the QString conversion does");
    const double inPlaceDouble = kestrel::detail::TextToDouble(text, &inPlaceOk);
    const double throughQStringDouble = kestrel::detail::TextToDoubleThroughQString(text, &throughQStringOk);
    Require(inPlaceOk == throughQStringOk &&
                std::memcmp(&inPlaceDouble, &throughQStringDouble, sizeof inPlaceDouble) == 0,
            "TextToDouble reads a text as the QString conversion does");
}

// An angle's text reads as the same double, bit for bit, in place and through a trimmed QString,
// and its degrees and `other` (at three scales) are formatted with two decimals as Qt's
// QString::arg formats them.
void RequireSameAngleDisplay(const std::wstring& text, double other)
{
    bool inPlaceOk = false;
    bool throughQStringOk = false;
    const double inPlace = kestrel::detail::TrimmedTextToDouble(text, &inPlaceOk);
    const double throughQString = kestrel::detail::TrimmedTextToDoubleThroughQString(text, &throughQStringOk);
    Require(inPlaceOk == throughQStringOk && std::memcmp(&inPlace, &throughQString, sizeof inPlace) == 0,
            "TrimmedTextToDouble reads a text as the trimmed QString conversion does");
    for (const double number : {(inPlace * 180.0) / 3.141592653589793, other, other / 1e300, other * 1e300}) {
        Require(kestrel::detail::FixedTwoDecimals(number) == kestrel::detail::FixedTwoDecimalsThroughQString(number),
                "FixedTwoDecimals formats a number as QString::arg does");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput in(data, size);
    const auto definition = in.Flag() ? DecodeDefinition(in) : nullptr;
    IParameter parameter;
    parameter.ParameterDefinition = definition;
    parameter.Value = in.Text({L"true", L" TRUE ", L"1", L""});
    parameter.SetIsValueSpecified(in.Flag());

    // SetValue stores the value, or refuses a text an enumeration lacks and keeps the old one.
    const std::wstring held = parameter.Value;
    const std::wstring offered = in.Text({L"1", L"2", L"false", L""});
    const bool refusable =
        definition && definition->ValueType == L"Enum" && offered != held && definition->EnumValues.count(offered) == 0;
    const bool stored = parameter.SetValue(offered);
    Require(stored == !refusable, "SetValue refuses exactly a text an enumeration lacks");
    Require(parameter.Value == (stored ? offered : held), "SetValue stores the value or keeps the old one");

    const std::wstring shown = parameter.GetDisplayValue();
    std::wstring expected;
    // A number is never a logic text, so only an enumeration key takes the place of the angle rule.
    if (definition && definition->UnitType == L"Angle" && IndependentDegrees(parameter.Value, expected) &&
        !(definition->ValueType == L"Enum" && definition->EnumValues.count(parameter.Value) != 0))
        Require(shown == expected, "an angle is shown as its degrees, formatted independently");
    if (!definition)
        Require(shown == parameter.Value, "without a definition the value is shown as it is");

    Require((parameter == parameter) == (definition != nullptr),
            "a parameter equals itself exactly when it has a definition");

    const auto clone = parameter.Clone();
    Require(clone && clone->Value == parameter.Value && clone->ValueSpecified == parameter.ValueSpecified,
            "Clone copies the value and the flag");
    Require((clone->ParameterDefinition != nullptr) == (definition != nullptr), "Clone keeps having a definition");
    if (definition) {
        Require(clone->ParameterDefinition != definition, "Clone gives the parameter its own definition");
        Require(*clone == parameter && parameter == *clone, "a clone with a definition equals its source");
    }

    // Bound by name: to the map's own pointer (the source's definition, an equal copy or none).
    ParameterDefinitionMap definitions;
    const std::uint8_t binding = in.Byte() % 4;
    if (definition && binding < 3) {
        definitions[definition->Name] = binding == 0   ? definition
                                        : binding == 1 ? std::make_shared<IParameterDefinition>(*definition)
                                                       : nullptr;
    }
    const auto bound = parameter.CloneWithExternalParameterDefinition(definitions);
    Require(bound && bound->Value == parameter.Value && bound->ValueSpecified == parameter.ValueSpecified,
            "CloneWithExternalParameterDefinition copies the value and the flag");
    const auto found = definition ? definitions.find(definition->Name) : definitions.end();
    Require(bound->ParameterDefinition == (found == definitions.end() ? nullptr : found->second),
            "CloneWithExternalParameterDefinition binds to the map's pointer under the Name, or to none");
    if (definition && bound->ParameterDefinition)
        Require(*bound == parameter, "a clone bound to an equal definition equals its source");

    // The number conversions read each text in place as through a QString. A composed text (read
    // last, so that the inputs before decode as they did) also starts with the units that
    // QString::fromStdWString drops or changes, and reaches lengths read through a QString only.
    RequireSameReadings(held);
    RequireSameReadings(offered);
    const wchar_t leads[] = {0xFEFF, 0xFFFE, 0xD800, 0xDC00, 0x1D7CF, 0x110000, 0x2212, 0x00A0, 0};
    const wchar_t pads[] = {L'0', L' ', 0x3000, 0x2212, 0};
    std::wstring composed(in.Below(3), leads[in.Below(std::size(leads))]);
    composed.append(in.Below(100), pads[in.Below(std::size(pads))]);
    composed += in.Text({L"-1", L"1e3", L"1,000"});
    RequireSameReadings(composed);

    // The angle display's reading and formatting give Qt's results for the same texts, and for a
    // double of any bits (read last too).
    const double other = in.Double();
    RequireSameAngleDisplay(held, other);
    RequireSameAngleDisplay(offered, other);
    RequireSameAngleDisplay(composed, other);
    return 0;
}
