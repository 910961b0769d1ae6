#pragma once

#include <KestrelCore/Library/Export.h>

namespace kestrel {

// The limit of a performance curve. A plain aggregate that declares no special members, so it
// stays trivially copyable and a move leaves the source as it was. Min is never checked against
// Max. `ILimit{0.0, 10.0}` fills it.
struct KESTREL_CORE_API ILimit {
    double Min = 0; // lower bound, only copied; starts 0
    double Max = 0; // upper bound, only copied; starts 0
};

} // namespace kestrel
