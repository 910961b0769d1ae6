#include <KestrelCore/Components/IPublicComponent.h>

namespace kestrel {

IPublicComponent::IPublicComponent() = default;
IPublicComponent::IPublicComponent(const IPublicComponent& other) = default;

// IComponent has no move constructor: `other` binds to its copy constructor.
IPublicComponent::IPublicComponent(IPublicComponent&& other) : IComponent(other) {}

IPublicComponent& IPublicComponent::operator=(const IPublicComponent& other) = default;

IPublicComponent& IPublicComponent::operator=(IPublicComponent&& other)
{
    IComponent::operator=(other);
    return *this;
}

IPublicComponent::~IPublicComponent() = default;

} // namespace kestrel
