// Editing components: a component with definitions, specifications and legends decoded from the
// bytes, then Clone, checked for what a deep clone must give for every input.

#include <KestrelCore/Components/IEditingProjectComponent.h>

#include "ComponentInput.h"
#include "FuzzInput.h"
#include "Support/ReachableObjects.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using kestrel::IEditingProjectComponent;
using kestrel::ILegend;
using kestrel::IParameter;
using kestrel::IParameterDefinition;
using kestrel::ISpecification;
using kestrel_fuzz::ComponentFrom;
using kestrel_fuzz::FuzzInput;
using kestrel_fuzz::Require;
using kestrel_test::ObjectsOf;

// Whether every parameter of `s` is bound to a definition equal to the one the component holds
// under its Name: only then can a clone, bound by name, compare equal to the source.
bool BoundByName(const ISpecification& s, const IEditingProjectComponent& c)
{
    for (const auto& p : s.Parameters) {
        if (!p.second || !p.second->ParameterDefinition)
            continue;
        const auto found = c.ParameterDefinitions.find(p.second->ParameterDefinition->Name);
        if (found == c.ParameterDefinitions.end() || !found->second || *found->second != *p.second->ParameterDefinition)
            return false;
    }
    return true;
}

// Whether `clone` holds, entry by entry, what cloning `source` against `definitions` must give:
// the same keys and empty entries, the same values and flags, and each parameter bound to the
// very pointer that a search of `definitions` by its source definition's Name finds, or to none.
bool BoundAsSearchByNameGives(const ISpecification& source, const ISpecification& clone,
                              const kestrel::ParameterDefinitionMap& definitions)
{
    if (clone.Text1 != source.Text1 || clone.Text2 != source.Text2 ||
        clone.Parameters.size() != source.Parameters.size())
        return false;
    for (auto s = source.Parameters.begin(), c = clone.Parameters.begin(); s != source.Parameters.end(); ++s, ++c) {
        if (s->first != c->first || !s->second != !c->second)
            return false;
        if (!s->second)
            continue;
        std::shared_ptr<IParameterDefinition> byName;
        if (s->second->ParameterDefinition) {
            const auto found = definitions.find(s->second->ParameterDefinition->Name);
            if (found != definitions.end())
                byName = found->second;
        }
        if (c->second->ParameterDefinition != byName || c->second->Value != s->second->Value ||
            c->second->ValueSpecified != s->second->ValueSpecified)
            return false;
    }
    return true;
}

template <typename Map>
bool SameKeys(const Map& a, const Map& b)
{
    if (a.size() != b.size())
        return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
        if (i->first != j->first || (i->second == nullptr) != (j->second == nullptr))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput in(data, size);
    IEditingProjectComponent source = ComponentFrom(in);
    const auto clone = source.Clone();
    Require(clone != nullptr, "Clone gives a component");
    Require(SameKeys(clone->ParameterDefinitions, source.ParameterDefinitions) &&
                SameKeys(clone->Specifications, source.Specifications) && SameKeys(clone->Legends, source.Legends),
            "the clone has the source's keys, with empty entries where the source's are empty");

    const std::set<const void*> sourceObjects = ObjectsOf(source);
    for (const void* object : ObjectsOf(*clone))
        Require(sourceObjects.count(object) == 0, "no pointer of the clone points at an object of the source");

    std::set<const void*> ownDefinitions;
    for (const auto& d : clone->ParameterDefinitions)
        ownDefinitions.insert(d.second.get());
    bool everyBoundByName = true;
    for (const auto& s : clone->Specifications) {
        if (!s.second)
            continue;
        for (const auto& p : s.second->Parameters)
            if (p.second && p.second->ParameterDefinition)
                Require(ownDefinitions.count(p.second->ParameterDefinition.get()) != 0,
                        "every parameter of the clone is bound to one of the clone's definitions or to none");
        ISpecification& original = *source.Specifications.at(s.first);
        Require(BoundAsSearchByNameGives(original, *s.second, clone->ParameterDefinitions),
                "every cloned parameter is bound to what the clone's map holds under its definition's Name");
        const auto alone = original.CloneWithExternalParameterDefinition(source.ParameterDefinitions);
        Require(alone && BoundAsSearchByNameGives(original, *alone, source.ParameterDefinitions),
                "a specification cloned against a map is bound to what that map holds under each Name");
        const bool bound = BoundByName(original, source);
        everyBoundByName = everyBoundByName && bound;
        if (bound && original == original)
            Require(*s.second == original, "a cloned specification equals its source where that equals itself");
    }
    for (const auto& d : clone->ParameterDefinitions)
        if (d.second)
            Require(*d.second == *source.ParameterDefinitions.at(d.first), "a cloned definition equals its source");
    for (const auto& l : clone->Legends)
        if (l.second)
            Require(*l.second == *source.Legends.at(l.first), "a cloned legend equals its source");
    if (everyBoundByName && source == source)
        Require(*clone == source && source == *clone, "the clone equals the source where the source equals itself");
    return 0;
}
