#pragma once

// What a component reaches, for the checks that a clone shares nothing with its source. Free of
// GoogleTest, so that the fuzzers use it too.

#include <KestrelCore/Components/IEditingProjectComponent.h>

#include <set>

namespace kestrel_test {

// Every object a component reaches, by address: its definitions, specifications and legends, the
// specifications' parameters and the parameters' definitions.
inline std::set<const void*> ObjectsOf(const kestrel::IEditingProjectComponent& c)
{
    std::set<const void*> objects;
    for (const auto& d : c.ParameterDefinitions)
        objects.insert(d.second.get());
    for (const auto& s : c.Specifications) {
        objects.insert(s.second.get());
        if (!s.second)
            continue;
        for (const auto& p : s.second->Parameters) {
            objects.insert(p.second.get());
            if (p.second)
                objects.insert(p.second->ParameterDefinition.get());
        }
    }
    for (const auto& l : c.Legends)
        objects.insert(l.second.get());
    objects.erase(nullptr);
    return objects;
}

} // namespace kestrel_test
