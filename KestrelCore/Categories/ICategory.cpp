/*
 * Implements copying and the small queries of a category record. The copy constructor is
 * defaulted, while assignment is written out and hands the list to detail::CopyWhole.
 */
#include <KestrelCore/Categories/ICategory.h>

#include <KestrelCore/Library/Internal/CopyWhole.h>

namespace kestrel {

ICategory::ICategory() = default;
ICategory::ICategory(const ICategory& other) = default;
ICategory& ICategory::operator=(const ICategory& other)
{
    // Each member is listed by hand: one added to the struct but not here would keep the target's
    // old value after assignment.
    Number1 = other.Number1;
    Text1 = other.Text1;
    Text2 = other.Text2;
    Number2 = other.Number2;
    Text3 = other.Text3;
    Value = other.Value;
    Number3 = other.Number3;
    Text4 = other.Text4;
    Text5 = other.Text5;
    detail::CopyWhole(TextList, other.TextList);
    Number4 = other.Number4;
    m_IsLeaf = other.m_IsLeaf;
    return *this;
}
ICategory::~ICategory() = default;

std::wstring ICategory::GetCategorCodeOfTopOthersCategory()
{
    return L"31900000";
}

bool ICategory::IsLeaf()
{
    return m_IsLeaf;
}

void ICategory::SetIsLeaf(const bool& isLeaf)
{
    if (m_IsLeaf != isLeaf)
        m_IsLeaf = isLeaf;
}

} // namespace kestrel
