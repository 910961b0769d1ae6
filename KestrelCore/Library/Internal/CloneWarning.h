#pragma once

// The one debug warning the library raises: a clone whose freshly made object is empty.
// Internal to KestrelCore; not installed.

#include <memory>
#include <utility>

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

// A clone site with the source file and line of its check, as KESTREL_CLONE_SITE gives it.
struct CloneSiteAt {
    CloneSite site;
    const char* file;
    int line;
};

// The new object of a clone, made by std::make_shared from `args`: when that gives an empty
// pointer, the warning of `at` and an empty result. std::make_shared throws std::bad_alloc
// rather than give an empty pointer, so the branch is not reached through it; it is kept because
// every clone promises this warning and an empty result for an empty object, whatever makes it.
template <typename T, typename... Args>
std::shared_ptr<T> MakeClone(const CloneSiteAt& at, Args&&... args)
{
    auto clone = std::make_shared<T>(std::forward<Args>(args)...);
    if (!clone) {
        WarnEmptyClone(at.site, at.file, at.line);
        return nullptr;
    }
    return clone;
}

} // namespace detail
} // namespace kestrel

// The clone site `site` with this source file and line, for MakeClone.
#define KESTREL_CLONE_SITE(site) \
  (::kestrel::detail::CloneSiteAt{::kestrel::detail::CloneSite::site, __FILE__, __LINE__})
