#pragma once

#include <KestrelCore/Library/Export.h>

namespace kestrel {

// One point of a performance curve. A plain aggregate that declares no special members, so it
// stays trivially copyable: arrays of points copy as one block, and a move leaves the source as
// it was. `IXYPoint{1.5, 2.0}` fills it.
struct KESTREL_CORE_API IXYPoint {
    double X = 0; // first coordinate, only copied; starts 0
    double Y = 0; // second coordinate, only copied; starts 0
};

} // namespace kestrel
