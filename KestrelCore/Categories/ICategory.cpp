/*
 * Implements a category record that is copy-constructed member by member but assigned through a
 * detail helper, with accessors for its leaf flag.
 */
#include <KestrelCore/Categories/ICategory.h>

#include <KestrelCore/Library/Internal/RecordTable.h>

namespace kestrel {

ICategory::ICategory() = default;
ICategory::ICategory(const ICategory& other) = default;
ICategory& ICategory::operator=(const ICategory& other)
{
    return detail::CopyAssigned(*this, other);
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
    // An equal flag causes no write, so passing m_IsLeaf itself by reference changes nothing.
    if (m_IsLeaf != isLeaf)
        m_IsLeaf = isLeaf;
}

} // namespace kestrel
