#pragma once

// The one debug warning the library raises: a clone whose freshly made object is empty.
// Internal to KestrelCore; not installed.

namespace kestrel {
namespace detail {

// The seven operations that warn on an empty clone.
enum class CloneSite {
    ParameterDefinitionClone,
    ParameterClone,
    ParameterCloneWithExternalDefinition,
    SpecificationClone,
    SpecificationCloneWithExternalDefinition,
    EditingProjectComponentClone,
    LegendClone,
};

// Sends the warning of `site` to the platform's debug-message manager.
void WarnEmptyClone(CloneSite site, const char* file, int line);

} // namespace detail
} // namespace kestrel

// Raises the empty-clone warning of `site` with this source file and line.
#define KESTREL_WARN_EMPTY_CLONE(site) \
  ::kestrel::detail::WarnEmptyClone(::kestrel::detail::CloneSite::site, __FILE__, __LINE__)
