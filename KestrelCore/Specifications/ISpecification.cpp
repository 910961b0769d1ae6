#include <KestrelCore/Specifications/ISpecification.h>

#include <KestrelCore/Library/Internal/CloneWarning.h>

#include <utility>

namespace kestrel {

namespace {

using ParameterMap = std::map<std::wstring, std::shared_ptr<IParameter>>;

// Fills the empty `target` with `cloneOne` of every set entry of `source` under the same key;
// empty entries, and clones that come out empty, are stored as empty pointers. The walk is in
// ascending key order, so each entry goes in at the end.
template <typename CloneOne>
void CloneParametersInto(const ParameterMap& source, ParameterMap& target, CloneOne cloneOne)
{
    for (const auto& entry : source) {
        std::shared_ptr<IParameter> clone;
        if (entry.second)
            clone = cloneOne(*entry.second);
        target.emplace_hint(target.end(), entry.first, std::move(clone));
    }
}

} // namespace

ISpecification::ISpecification() = default;
ISpecification::ISpecification(const ISpecification& other) = default;
ISpecification& ISpecification::operator=(const ISpecification& other) = default;
ISpecification::~ISpecification() = default;

bool ISpecification::operator==(const ISpecification& other)
{
    if (Text1 != other.Text1 || Text2 != other.Text2)
        return false;
    if (Parameters.size() != other.Parameters.size())
        return false;
    // Both maps are ordered by key and equal in size: they hold the same keys exactly when the
    // keys agree position by position, so one walk over both settles it.
    auto right = other.Parameters.begin();
    for (const auto& left : Parameters) {
        if (left.first != right->first)
            return false;
        const auto& leftParameter = left.second;
        const auto& rightParameter = right->second;
        if (!leftParameter || !rightParameter) {
            if (leftParameter || rightParameter)
                return false;
        } else if (*leftParameter != *rightParameter) {
            return false;
        }
        ++right;
    }
    return true;
}

bool ISpecification::operator!=(const ISpecification& other)
{
    return !(*this == other);
}

ParameterDefinitionMap ISpecification::GetDefinitions() const
{
    ParameterDefinitionMap definitions;
    for (const auto& entry : Parameters) {
        if (entry.second && entry.second->ParameterDefinition) {
            const auto& definition = entry.second->ParameterDefinition;
            definitions.insert_or_assign(definition->Name, definition); // a later key wins
        }
    }
    return definitions;
}

std::shared_ptr<ISpecification> ISpecification::Clone()
{
    auto spClone = std::make_shared<ISpecification>();
    if (!spClone) {
        KESTREL_WARN_EMPTY_CLONE(SpecificationClone);
        return nullptr;
    }
    spClone->Text1 = Text1;
    spClone->Text2 = Text2;
    CloneParametersInto(Parameters, spClone->Parameters, [](IParameter& parameter) { return parameter.Clone(); });
    return spClone;
}

std::shared_ptr<ISpecification> ISpecification::CloneWithExternalParameterDefinition(
    const ParameterDefinitionMap& definitions)
{
    auto spClone = std::make_shared<ISpecification>();
    if (!spClone) {
        KESTREL_WARN_EMPTY_CLONE(SpecificationCloneWithExternalDefinition);
        return nullptr;
    }
    spClone->Text1 = Text1;
    spClone->Text2 = Text2;
    CloneParametersInto(Parameters, spClone->Parameters, [&definitions](IParameter& parameter) {
        return parameter.CloneWithExternalParameterDefinition(definitions);
    });
    return spClone;
}

} // namespace kestrel
