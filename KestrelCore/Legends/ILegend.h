#pragma once

#include <KestrelCore/Library/Export.h>

#include <memory>
#include <string>

namespace kestrel {

/// One legend of a component. Legends are identified by Id alone: two legends are equal exactly
/// when their Id values are equal, whatever their texts hold. A moved-from legend is copied.
/// Text1, Number, Text2 and Text3 are carried for the platform: copied and cloned, never read;
/// nothing ties Number to LegendType.
struct KESTREL_CORE_API ILegend {
    /// The kinds of legend. Unscoped, so both ILegend::Plan and ILegend::LegendType::Plan work.
    enum LegendType : int {
        Plan = 1,
        Elevation = 2,
        Side = 3,
    };

    ILegend();
    ILegend(const ILegend& other);
    ILegend& operator=(const ILegend& other);
    virtual ~ILegend();

    /// Compare Id and nothing else.
    bool operator==(const ILegend& other);
    bool operator!=(const ILegend& other);

    /// A new legend equal member by member to this one; empty only when the new object could not
    /// be made (a debug warning is raised then).
    std::shared_ptr<ILegend> Clone();

    /// "平面图例", "立面图例" or "侧面图例" for Plan, Elevation and Side; empty for any other value.
    static std::wstring GetTypeName(LegendType type);
    /// The kind's code in the digital module: 0, 1, 2 for Plan, Elevation, Side; -1 otherwise.
    static int GetLegendTypeInDigitalModule(LegendType type);

    long long Id = -1; ///< Identity; -1 until a caller assigns one.
    std::wstring Text1;
    int Number = 0;
    std::wstring Text2;
    std::wstring Text3;
};

} // namespace kestrel
