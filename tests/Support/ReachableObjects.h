#pragma once

// What a component reaches, for the checks that a clone shares nothing with its source. Free of
// GoogleTest, so that the fuzzers use it too.

#include <KestrelCore/Components/IEditingProjectComponent.h>

#include <set>

namespace kestrel_test {

// Calls visit(specificationKey, parameterKey, parameter) for every entry of the parameters of the
// specifications a component holds, in key order; an empty entry is visited with its empty
// pointer, and an empty specification has no entries.
template <typename Visit>
void ForEachParameter(const kestrel::IEditingProjectComponent& c, Visit&& visit)
{
    for (const auto& s : c.Specifications) {
        if (!s.second)
            continue;
        for (const auto& p : s.second->Parameters)
            visit(s.first, p.first, p.second);
    }
}

// Every object a component reaches, by address: its definitions, specifications and legends, the
// specifications' parameters and the parameters' definitions.
inline std::set<const void*> ObjectsOf(const kestrel::IEditingProjectComponent& c)
{
    std::set<const void*> objects;
    for (const auto& d : c.ParameterDefinitions)
        objects.insert(d.second.get());
    for (const auto& s : c.Specifications)
        objects.insert(s.second.get());
    ForEachParameter(c, [&objects](const auto&, const auto&, const auto& parameter) {
        objects.insert(parameter.get());
        if (parameter)
            objects.insert(parameter->ParameterDefinition.get());
    });
    for (const auto& l : c.Legends)
        objects.insert(l.second.get());
    objects.erase(nullptr);
    return objects;
}

} // namespace kestrel_test
