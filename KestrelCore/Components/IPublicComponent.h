#pragma once

#include <KestrelCore/Components/IComponent.h>

namespace kestrel {

/// A component as published in the public component library: an IComponent and nothing more.
/// Its move operations copy: the moved-from record keeps all seven texts.
struct KESTREL_CORE_API IPublicComponent : IComponent {
    IPublicComponent();
    IPublicComponent(const IPublicComponent& other);
    IPublicComponent(IPublicComponent&& other);
    IPublicComponent& operator=(const IPublicComponent& other);
    IPublicComponent& operator=(IPublicComponent&& other);
    ~IPublicComponent();
};

} // namespace kestrel
