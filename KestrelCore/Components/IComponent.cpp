/*
 * Implements copying of the component record and derives its display name from Name.
 */
#include <KestrelCore/Components/IComponent.h>

namespace kestrel {

IComponent::IComponent() = default;
IComponent::IComponent(const IComponent& other) = default;
IComponent& IComponent::operator=(const IComponent& other) = default;
IComponent::~IComponent() = default;

std::wstring IComponent::GetDisplayName() const
{
    static const std::wstring suffix = L".qcx";
    std::wstring result = Name;
    // The size test comes first because the unsigned subtraction would wrap for shorter names.
    // "a.qcx.qcx" becomes "a.qcx", and ".qcx" becomes empty.
    if (result.size() >= suffix.size() && result.compare(result.size() - suffix.size(), suffix.size(), suffix) == 0)
        result.resize(result.size() - suffix.size());
    return result;
}

} // namespace kestrel
