#pragma once

#include <KestrelCore/Library/Export.h>

namespace kestrel {

/// The limit of a performance curve. A plain aggregate that declares no special members, so it
/// stays trivially copyable and a move leaves the source as it was. The library never reads the
/// bounds, nor checks Min against Max. `ILimit{0.0, 10.0}` fills it.
struct KESTREL_CORE_API ILimit {
    double Min = 0; ///< Lower bound.
    double Max = 0; ///< Upper bound.
};

} // namespace kestrel
