#include <KestrelCore/Categories/ICategoryProperty.h>

namespace kestrel {

ICategoryProperty::ICategoryProperty() = default;
ICategoryProperty::ICategoryProperty(const ICategoryProperty& other) = default;

ICategoryProperty& ICategoryProperty::operator=(const ICategoryProperty& other)
{
    if (this == &other)
        return *this;
    Text1 = other.Text1;
    Text2 = other.Text2;
    ParameterDefinitions.clear();
    // The source is already in key order, so each entry goes in at the end.
    for (const auto& entry : other.ParameterDefinitions)
        ParameterDefinitions.emplace_hint(ParameterDefinitions.end(), entry);
    return *this;
}

ICategoryProperty::~ICategoryProperty() = default;

} // namespace kestrel
