#pragma once

#include <KestrelCore/Library/Export.h>
#include <KestrelCore/PerformanceCurves/IAxis.h>
#include <KestrelCore/PerformanceCurves/ICoefficientDefinition.h>
#include <KestrelCore/PerformanceCurves/IConditionDefinition.h>

#include <string>
#include <vector>

namespace kestrel {

// A kind of performance curve: its two axes, the coefficients such a curve has and its condition.
// Nothing ties it to any IPerformanceCurve. A move leaves the source's texts and coefficient
// definitions empty and keeps its numbers; assigning it to itself, by copy or by move, changes
// nothing.
struct KESTREL_CORE_API IPerformanceCurveDefinition {
    IPerformanceCurveDefinition();
    IPerformanceCurveDefinition(const IPerformanceCurveDefinition& other);
    IPerformanceCurveDefinition(IPerformanceCurveDefinition&& other) noexcept;
    IPerformanceCurveDefinition& operator=(const IPerformanceCurveDefinition& other);
    IPerformanceCurveDefinition& operator=(IPerformanceCurveDefinition&& other) noexcept;
    ~IPerformanceCurveDefinition();

    double Value = 0;                                           // not interpreted, only copied; starts 0
    std::wstring Text1;                                         // not interpreted; starts empty
    int Number = 0;                                             // not interpreted; starts 0
    std::wstring Text2;                                         // not interpreted; starts empty
    std::wstring Text3;                                         // not interpreted; starts empty
    std::wstring Text4;                                         // not interpreted; starts empty
    std::vector<ICoefficientDefinition> CoefficientDefinitions; // the curve's coefficients; starts empty
    IAxis XAxis;                                                // horizontal axis; starts with empty texts
    IAxis YAxis;                                                // vertical axis; starts with empty texts
    IConditionDefinition ConditionDefinition;                   // the curve's condition; starts with empty texts
};

} // namespace kestrel
