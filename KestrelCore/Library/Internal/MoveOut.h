#pragma once

// Internal to KestrelCore; not installed.

#include <utility>

namespace kestrel {
namespace detail {

// Moves the content of a text or container out of `source` and leaves `source` empty. A plain
// std::move leaves it only "valid but unspecified"; the records promise callers an empty source.
template <typename T>
T MoveOut(T& source) noexcept
{
    T taken(std::move(source));
    source.clear();
    return taken;
}

} // namespace detail
} // namespace kestrel
