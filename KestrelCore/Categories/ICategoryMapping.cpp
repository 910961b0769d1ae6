/*
 * Defines the mapping's special members as memberwise defaults, so assigning a mapping runs
 * ICategory's own operator= for Category.
 */
#include <KestrelCore/Categories/ICategoryMapping.h>

namespace kestrel {

ICategoryMapping::ICategoryMapping() = default;
ICategoryMapping::ICategoryMapping(const ICategoryMapping& other) = default;
ICategoryMapping& ICategoryMapping::operator=(const ICategoryMapping& other) = default;
ICategoryMapping::~ICategoryMapping() = default;

} // namespace kestrel
