/*
 * Compares and deep-copies a component open for editing. Copying and assignment are memberwise and
 * share the pointed-to objects, whereas Clone builds a fresh object and fills it in dependency
 * order: plain values, definitions, specifications bound to those definitions, then legends.
 */
#include <KestrelCore/Components/IEditingProjectComponent.h>

#include <KestrelCore/Library/Internal/CloneWarning.h>
#include <KestrelCore/Library/Internal/SharedMaps.h>
#include <KestrelCore/Specifications/Internal/BoundSpecificationClone.h>

namespace kestrel {

IEditingProjectComponent::IEditingProjectComponent() = default;
IEditingProjectComponent::IEditingProjectComponent(const IEditingProjectComponent& other) = default;
IEditingProjectComponent& IEditingProjectComponent::operator=(const IEditingProjectComponent& other) = default;
IEditingProjectComponent::~IEditingProjectComponent() = default;

bool IEditingProjectComponent::operator==(const IEditingProjectComponent& other)
{
    // The && chain stops at the first difference, so the maps are walked only when all five texts
    // and Number match.
    return Text1 == other.Text1 && Text2 == other.Text2 && Text3 == other.Text3 && Number == other.Number &&
           Text4 == other.Text4 && Text5 == other.Text5 &&
           detail::EntriesEqualByContent(ParameterDefinitions, other.ParameterDefinitions) &&
           detail::EntriesEqualByContent(Specifications, other.Specifications) &&
           detail::EntriesEqualByContent(Legends, other.Legends);
}

bool IEditingProjectComponent::operator!=(const IEditingProjectComponent& other)
{
    return !(*this == other);
}

std::shared_ptr<IEditingProjectComponent> IEditingProjectComponent::Clone()
{
    // Starts from a default object rather than a copy of this one, so no shared pointers get in. A
    // new member must therefore be added below by hand, and to operator== as well.
    auto spClone = detail::MakeClone<IEditingProjectComponent>(KESTREL_CLONE_SITE(EditingProjectComponentClone));
    if (!spClone)
        return nullptr;
    spClone->Text1 = Text1;
    spClone->Text2 = Text2;
    spClone->Text3 = Text3;
    spClone->Number = Number;
    spClone->Text4 = Text4;
    spClone->Text5 = Text5;

    // Definitions first: the specifications are cloned against the clone's finished map. The
    // index gives a parameter bound to one of this component's definitions the entry a search of
    // that map by Name would find, without the search.
    detail::ClonedDefinitionIndex index(ParameterDefinitions.size());
    // The second callback records each source definition with its clone in the index, which the
    // specification step below relies on.
    detail::CloneEntriesInto(
        ParameterDefinitions, spClone->ParameterDefinitions,
        [](IParameterDefinition& definition) { return definition.Clone(); },
        [&index](const auto& source, const auto& cloned) { index.Add(source, cloned); });
    // Refers to the clone's map, not this component's; binding against the latter would tie the
    // new parameters to the original definitions.
    const ParameterDefinitionMap& definitions = spClone->ParameterDefinitions;
    detail::CloneEntriesInto(Specifications, spClone->Specifications,
                             [&definitions, &index](const ISpecification& specification) {
                                 return detail::CloneBoundSpecification(specification, definitions, &index);
                             });
    // Legends use neither the definitions nor the index, so this step does not depend on the ones
    // before it.
    detail::CloneEntriesInto(Legends, spClone->Legends, [](ILegend& legend) { return legend.Clone(); });
    return spClone;
}

} // namespace kestrel
