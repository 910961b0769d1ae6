#pragma once

#include <KestrelCore/Library/Export.h>

namespace kestrel {

/// One point of a performance curve. A plain aggregate that declares no special members, so it
/// stays trivially copyable: arrays of points copy as one block, and a move leaves the source as
/// it was. `IXYPoint{1.5, 2.0}` fills it. The library never reads the coordinates.
struct KESTREL_CORE_API IXYPoint {
    double X = 0; ///< First coordinate.
    double Y = 0; ///< Second coordinate.
};

} // namespace kestrel
