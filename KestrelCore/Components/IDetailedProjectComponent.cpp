#include <KestrelCore/Components/IDetailedProjectComponent.h>

#include <KestrelCore/Library/Internal/CopyWhole.h>
#include <KestrelCore/Library/Internal/MoveOut.h>

namespace kestrel {

IDetailedProjectComponent::IDetailedProjectComponent() = default;
IDetailedProjectComponent::IDetailedProjectComponent(
    const IDetailedProjectComponent& other) = default;

// IProjectComponent has no move constructor: `other` binds to its copy constructor. The map
// starts empty and swaps with the source's, which leaves the source an empty, usable map.
IDetailedProjectComponent::IDetailedProjectComponent(IDetailedProjectComponent&& other)
    : IProjectComponent(other),
      TextList(detail::MoveOut(other.TextList)),
      TextListMap(),
      TextPair1(detail::MoveOut(other.TextPair1)),
      TextPair2(detail::MoveOut(other.TextPair2)),
      TextPair3(detail::MoveOut(other.TextPair3))
{
    TextListMap.swap(other.TextListMap);
}

// The map is cleared before it takes the source's entries; the list and the pairs assign
// themselves correctly when source and target are the same record.
IDetailedProjectComponent& IDetailedProjectComponent::operator=(
    const IDetailedProjectComponent& other)
{
    IProjectComponent::operator=(other);
    detail::CopyWhole(TextList, other.TextList);
    if (this != &other) {
        TextListMap.clear();
        TextListMap = other.TextListMap;
    }
    TextPair1 = other.TextPair1;
    TextPair2 = other.TextPair2;
    TextPair3 = other.TextPair3;
    return *this;
}

// A self-move is guarded and changes nothing; otherwise the source's own members are left empty. The inherited part is copied, as IProjectComponent cannot move.
IDetailedProjectComponent& IDetailedProjectComponent::operator=(IDetailedProjectComponent&& other)
{
    IProjectComponent::operator=(other);
    if (this != &other) {
        TextList = detail::MoveOut(other.TextList);
        TextListMap.clear();
        TextListMap.swap(other.TextListMap);
        TextPair1 = detail::MoveOut(other.TextPair1);
        TextPair2 = detail::MoveOut(other.TextPair2);
        TextPair3 = detail::MoveOut(other.TextPair3);
    }
    return *this;
}

IDetailedProjectComponent::~IDetailedProjectComponent() = default;

} // namespace kestrel
