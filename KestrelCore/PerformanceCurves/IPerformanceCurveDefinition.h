#pragma once

#include <KestrelCore/Library/Export.h>
#include <KestrelCore/PerformanceCurves/IAxis.h>
#include <KestrelCore/PerformanceCurves/ICoefficientDefinition.h>
#include <KestrelCore/PerformanceCurves/IConditionDefinition.h>

#include <string>
#include <vector>

namespace kestrel {

/// A kind of performance curve: its two axes, the coefficients such a curve has and its condition.
/// Nothing ties it to any IPerformanceCurve. A move leaves the source's texts and coefficient
/// definitions empty and keeps its numbers; assigning it to itself, by copy or by move, changes
/// nothing. Value, Text1, Number and Text2 to Text4 are carried for the platform; the library
/// never reads any member.
struct KESTREL_CORE_API IPerformanceCurveDefinition {
    IPerformanceCurveDefinition();
    IPerformanceCurveDefinition(const IPerformanceCurveDefinition& other);
    IPerformanceCurveDefinition(IPerformanceCurveDefinition&& other) noexcept;
    IPerformanceCurveDefinition& operator=(const IPerformanceCurveDefinition& other);
    IPerformanceCurveDefinition& operator=(IPerformanceCurveDefinition&& other) noexcept;
    ~IPerformanceCurveDefinition();

    double Value = 0;
    std::wstring Text1;
    int Number = 0;
    std::wstring Text2;
    std::wstring Text3;
    std::wstring Text4;
    std::vector<ICoefficientDefinition> CoefficientDefinitions; ///< The coefficients of such a curve.
    IAxis XAxis;                                                ///< Horizontal axis.
    IAxis YAxis;                                                ///< Vertical axis.
    IConditionDefinition ConditionDefinition;                   ///< The curve's condition.
};

} // namespace kestrel
