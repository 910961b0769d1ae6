#include <KestrelCore/Components/IDetailedProjectComponent.h>

#include <KestrelCore/Library/Internal/CopyWhole.h>
#include <KestrelCore/Library/Internal/MoveOut.h>

namespace kestrel {

namespace {

// Moves the list, the map and the pairs of `source` (another record) into `target`, leaving them
// empty in `source`. The map is swapped with a cleared one, so the source's map stays usable.
void TakeOwnMembers(IDetailedProjectComponent& target, IDetailedProjectComponent& source)
{
    target.TextList = detail::MoveOut(source.TextList);
    target.TextListMap.clear();
    target.TextListMap.swap(source.TextListMap);
    target.TextPair1 = detail::MoveOut(source.TextPair1);
    target.TextPair2 = detail::MoveOut(source.TextPair2);
    target.TextPair3 = detail::MoveOut(source.TextPair3);
}

} // namespace

IDetailedProjectComponent::IDetailedProjectComponent() = default;
IDetailedProjectComponent::IDetailedProjectComponent(const IDetailedProjectComponent& other) = default;

// IProjectComponent has no move constructor: `other` binds to its copy constructor.
IDetailedProjectComponent::IDetailedProjectComponent(IDetailedProjectComponent&& other) : IProjectComponent(other)
{
    TakeOwnMembers(*this, other);
}

// The map is cleared before it takes the source's entries; the list and the pairs assign
// themselves correctly when source and target are the same record.
IDetailedProjectComponent& IDetailedProjectComponent::operator=(const IDetailedProjectComponent& other)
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

// A self-move is guarded and changes nothing. The inherited part is copied, as IProjectComponent
// cannot move.
IDetailedProjectComponent& IDetailedProjectComponent::operator=(IDetailedProjectComponent&& other)
{
    IProjectComponent::operator=(other);
    if (this != &other)
        TakeOwnMembers(*this, other);
    return *this;
}

IDetailedProjectComponent::~IDetailedProjectComponent() = default;

} // namespace kestrel
