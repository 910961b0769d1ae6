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

// The same for both texts of a pair.
template <typename First, typename Second>
std::pair<First, Second> MoveOut(std::pair<First, Second>& source) noexcept
{
    return {MoveOut(source.first), MoveOut(source.second)};
}

} // namespace detail
} // namespace kestrel
