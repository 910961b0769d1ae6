#pragma once

#include <KestrelCore/Categories/ICategory.h>
#include <KestrelCore/Library/Export.h>

#include <string>

namespace kestrel {

/// A whole category paired with one text, the other side of the mapping. It holds the category
/// by value and is not itself an ICategory. Moving a mapping copies it.
struct KESTREL_CORE_API ICategoryMapping {
    ICategoryMapping();
    ICategoryMapping(const ICategoryMapping& other);
    ICategoryMapping& operator=(const ICategoryMapping& other);
    virtual ~ICategoryMapping();

    ICategory Category; ///< The mapped category; starts as a default one (a leaf, Number4 -1).
    std::wstring Text1; ///< The text paired with the category.
};

} // namespace kestrel
