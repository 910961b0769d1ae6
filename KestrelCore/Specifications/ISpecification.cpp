/*
 * Compares and clones a specification, and gathers the definitions its parameters are bound to.
 * There are two ways to clone: Clone gives the parameters definitions of their own, while the
 * bound clone ties them to definitions from a map the caller passes. Both make the new object
 * first, return empty when that fails, and only then fill in texts and parameters.
 */
#include <KestrelCore/Specifications/ISpecification.h>

#include <KestrelCore/Library/Internal/CloneWarning.h>
#include <KestrelCore/Library/Internal/SharedMaps.h>
#include <KestrelCore/Specifications/Internal/BoundSpecificationClone.h>

namespace kestrel {

ISpecification::ISpecification() = default;
ISpecification::ISpecification(const ISpecification& other) = default;
ISpecification& ISpecification::operator=(const ISpecification& other) = default;
ISpecification::~ISpecification() = default;

bool ISpecification::operator==(const ISpecification& other)
{
    // The texts come first, so the maps are compared only when both texts match.
    return Text1 == other.Text1 && Text2 == other.Text2 && detail::EntriesEqualByContent(Parameters, other.Parameters);
}

bool ISpecification::operator!=(const ISpecification& other)
{
    return !(*this == other);
}

ParameterDefinitionMap ISpecification::GetDefinitions() const
{
    ParameterDefinitionMap definitions;
    for (const auto& entry : Parameters) {
        // Empty entries and parameters without a definition are left out.
        if (entry.second && entry.second->ParameterDefinition) {
            const auto& definition = entry.second->ParameterDefinition;
            // With keys "a" and "b" bound to different definitions both named "W", the loop visits
            // "a" first and the definition of "b" then replaces it.
            definitions.insert_or_assign(definition->Name, definition); // a later key wins
        }
    }
    return definitions;
}

std::shared_ptr<ISpecification> ISpecification::Clone()
{
    auto spClone = detail::MakeClone<ISpecification>(KESTREL_CLONE_SITE(SpecificationClone));
    if (!spClone)
        return nullptr;
    spClone->Text1 = Text1;
    spClone->Text2 = Text2;
    detail::CloneEntriesInto(Parameters, spClone->Parameters, [](IParameter& parameter) { return parameter.Clone(); });
    return spClone;
}

std::shared_ptr<ISpecification> ISpecification::CloneWithExternalParameterDefinition(
    const ParameterDefinitionMap& definitions)
{
    // Without an index, each parameter's definition is searched for by Name in `definitions`.
    return detail::CloneBoundSpecification(*this, definitions, nullptr);
}

std::shared_ptr<ISpecification> detail::CloneBoundSpecification(const ISpecification& source,
                                                                const ParameterDefinitionMap& definitions,
                                                                const ClonedDefinitionIndex* index)
{
    auto spClone = detail::MakeClone<ISpecification>(KESTREL_CLONE_SITE(SpecificationCloneWithExternalDefinition));
    if (!spClone)
        return nullptr;
    spClone->Text1 = source.Text1;
    spClone->Text2 = source.Text2;
    // `index` may be null; a definition it recorded is bound without searching `definitions`.
    detail::CloneEntriesInto(source.Parameters, spClone->Parameters, [&](const IParameter& parameter) {
        return CloneBoundParameter(parameter, definitions, index);
    });
    return spClone;
}

} // namespace kestrel
