/*
 * Implements legend identity, cloning and two lookups from a legend kind to its name and its
 * digital module code.
 */
#include <KestrelCore/Legends/ILegend.h>

#include <KestrelCore/Library/Internal/CloneWarning.h>

namespace kestrel {

ILegend::ILegend() = default;
ILegend::ILegend(const ILegend& other) = default;
ILegend& ILegend::operator=(const ILegend& other) = default;
ILegend::~ILegend() = default;

bool ILegend::operator==(const ILegend& other)
{
    return Id == other.Id;
}

bool ILegend::operator!=(const ILegend& other)
{
    return Id != other.Id;
}

std::shared_ptr<ILegend> ILegend::Clone()
{
    // Passes this legend to the copy constructor, so the clone has the same Id and compares equal
    // to its source.
    return detail::MakeClone<ILegend>(KESTREL_CLONE_SITE(LegendClone), *this);
}

std::wstring ILegend::GetTypeName(LegendType type)
{
    switch (type) {
    case Plan:
        return L"平面图例";
    case Elevation:
        return L"立面图例";
    case Side:
        return L"侧面图例";
    }
    return std::wstring();
}

int ILegend::GetLegendTypeInDigitalModule(LegendType type)
{
    switch (type) {
    case Plan:
    case Elevation:
    case Side:
        // Shifts the one-based enum to zero-based codes: Side, 3, gives 2.
        return static_cast<int>(type) - 1;
    }
    // Reached when an integer outside 1 to 3 was cast to LegendType.
    return -1;
}

} // namespace kestrel
