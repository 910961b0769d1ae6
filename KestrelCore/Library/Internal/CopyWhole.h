#pragma once

// Internal to KestrelCore; not installed.

namespace kestrel {
namespace detail {

// Copy-assigns the list or map `source` to `target`. When an allocation fails part way, `target`
// is emptied before the exception goes on, so that it never holds part of a copy: std::vector's
// own assignment would keep a mix of new and old elements.
template <typename Container>
void CopyWhole(Container& target, const Container& source)
{
    try {
        target = source;
    } catch (...) {
        target.clear();
        throw;
    }
}

} // namespace detail
} // namespace kestrel
