#include <KestrelCore/Categories/ICategoryProperty.h>

#include <KestrelCore/Library/Internal/CopyWhole.h>

namespace kestrel {

ICategoryProperty::ICategoryProperty() = default;
ICategoryProperty::ICategoryProperty(const ICategoryProperty& other) = default;

ICategoryProperty& ICategoryProperty::operator=(const ICategoryProperty& other)
{
    if (this == &other)
        return *this;
    Text1 = other.Text1;
    Text2 = other.Text2;
    // The definitions held are released first; a copy that fails part way leaves the map empty.
    ParameterDefinitions.clear();
    detail::CopyWhole(ParameterDefinitions, other.ParameterDefinitions);
    return *this;
}

ICategoryProperty::~ICategoryProperty() = default;

} // namespace kestrel
