#include <KestrelCore/Components/IDetailedProjectComponent.h>

namespace kestrel {

IDetailedProjectComponent::IDetailedProjectComponent() = default;
IDetailedProjectComponent::IDetailedProjectComponent(
    const IDetailedProjectComponent& other) = default;

// IProjectComponent has no move constructor: `other` binds to its copy constructor. The map
// starts empty and swaps with the source's, which leaves the source an empty, usable map.
IDetailedProjectComponent::IDetailedProjectComponent(IDetailedProjectComponent&& other)
    : IProjectComponent(other),
      TextList(std::move(other.TextList)),
      TextListMap(),
      TextPair1(std::move(other.TextPair1)),
      TextPair2(std::move(other.TextPair2)),
      TextPair3(std::move(other.TextPair3))
{
    TextListMap.swap(other.TextListMap);
}

// The map is cleared before it takes the source's entries; the list and the pairs assign
// themselves correctly when source and target are the same record.
IDetailedProjectComponent& IDetailedProjectComponent::operator=(
    const IDetailedProjectComponent& other)
{
    IProjectComponent::operator=(other);
    TextList = other.TextList;
    if (this != &other) {
        TextListMap.clear();
        TextListMap = other.TextListMap;
    }
    TextPair1 = other.TextPair1;
    TextPair2 = other.TextPair2;
    TextPair3 = other.TextPair3;
    return *this;
}

// The standard library leaves a self-moved vector, map or text unspecified, so a self-move is
// guarded and changes nothing. The inherited part is copied, as IProjectComponent cannot move.
IDetailedProjectComponent& IDetailedProjectComponent::operator=(IDetailedProjectComponent&& other)
{
    IProjectComponent::operator=(other);
    if (this != &other) {
        TextList = std::move(other.TextList);
        TextListMap.clear();
        TextListMap.swap(other.TextListMap);
        TextPair1 = std::move(other.TextPair1);
        TextPair2 = std::move(other.TextPair2);
        TextPair3 = std::move(other.TextPair3);
    }
    return *this;
}

IDetailedProjectComponent::~IDetailedProjectComponent() = default;

} // namespace kestrel
