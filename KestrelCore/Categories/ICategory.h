#pragma once

#include <KestrelCore/Library/Export.h>

#include <string>
#include <vector>

namespace kestrel {

/// One category of the component library's category tree, filled by callers. Every member but
/// m_IsLeaf is carried for the platform; the library never reads them. It declares no move
/// operations, so moving a category copies it and leaves the source as it was.
struct KESTREL_CORE_API ICategory {
    ICategory();
    ICategory(const ICategory& other);
    ICategory& operator=(const ICategory& other);
    virtual ~ICategory();

    /// The code of the top-level catch-all category, "31900000"; a new text on every call.
    static std::wstring GetCategorCodeOfTopOthersCategory();

    /// The leaf flag, m_IsLeaf.
    bool IsLeaf();
    /// Stores `isLeaf` in m_IsLeaf.
    void SetIsLeaf(const bool& isLeaf);

    int Number1 = 0;
    std::wstring Text1;
    std::wstring Text2;
    int Number2 = 0;
    std::wstring Text3;
    double Value = 0;
    int Number3 = 0;
    std::wstring Text4;
    std::wstring Text5;
    std::vector<std::wstring> TextList;
    int Number4 = -1;
    bool m_IsLeaf = true; ///< Whether the category is a leaf of the tree (has none below it).
};

} // namespace kestrel
