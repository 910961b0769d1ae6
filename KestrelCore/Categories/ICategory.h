#pragma once

#include <KestrelCore/Library/Export.h>

#include <string>
#include <vector>

namespace kestrel {

// One category of the component library's category tree. Callers fill it; the library only
// copies it. It declares no move operations, so moving a category copies it and leaves the
// source as it was.
struct KESTREL_CORE_API ICategory {
    ICategory();
    ICategory(const ICategory& other);
    ICategory& operator=(const ICategory& other);
    virtual ~ICategory();

    // The code of the top-level catch-all category, "31900000"; a new text on every call.
    static std::wstring GetCategorCodeOfTopOthersCategory();

    // Whether the category is a leaf of the tree (has no categories below it).
    bool IsLeaf();
    // Stores `isLeaf` as the leaf flag.
    void SetIsLeaf(const bool& isLeaf);

    int Number1 = 0;                    // not interpreted; starts 0
    std::wstring Text1;                 // not interpreted; starts empty
    std::wstring Text2;                 // not interpreted; starts empty
    int Number2 = 0;                    // not interpreted; starts 0
    std::wstring Text3;                 // not interpreted; starts empty
    double Value = 0;                   // not interpreted, only copied; starts 0 (all bits zero)
    int Number3 = 0;                    // not interpreted; starts 0
    std::wstring Text4;                 // not interpreted; starts empty
    std::wstring Text5;                 // not interpreted; starts empty
    std::vector<std::wstring> TextList; // not interpreted; starts empty
    int Number4 = -1;                   // not interpreted; starts -1
    bool m_IsLeaf = true;               // leaf of the category tree; starts true; see IsLeaf/SetIsLeaf
};

} // namespace kestrel
