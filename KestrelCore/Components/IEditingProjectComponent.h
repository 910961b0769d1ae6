#pragma once

#include <KestrelCore/Legends/ILegend.h>
#include <KestrelCore/Paramters/IParameterDefinition.h>
#include <KestrelCore/Specifications/ISpecification.h>

#include <map>
#include <memory>
#include <string>

namespace kestrel {

// A component open for editing: its parameter definitions, its specifications (parameters bound
// to those definitions) and its legends, beside five texts and a number.
//
// Copying shares every definition, specification and legend with the source; Clone makes new
// ones throughout. Map entries may hold empty pointers; every operation keeps them. A
// moved-from component is copied.
class KESTREL_CORE_API IEditingProjectComponent {
public:
    IEditingProjectComponent();
    IEditingProjectComponent(const IEditingProjectComponent& other);
    IEditingProjectComponent& operator=(const IEditingProjectComponent& other);
    virtual ~IEditingProjectComponent();

    // Compares the texts and the number, then each map by its keys and the content of what the
    // entries point at (two empty entries match). Addresses are never compared.
    bool operator==(const IEditingProjectComponent& other);
    bool operator!=(const IEditingProjectComponent& other);

    // A deep copy: every definition cloned, then every specification cloned against the clone's
    // own definitions (so each parameter is bound to the clone's definition of its Name, or to
    // none), then every legend cloned. Nothing in the result points at an object of this one.
    // Empty only when the new object could not be made (a debug warning is raised then).
    std::shared_ptr<IEditingProjectComponent> Clone();

    std::wstring Text1; // not interpreted; starts empty
    std::wstring Text2; // not interpreted; starts empty
    std::wstring Text3; // not interpreted; starts empty
    int Number = 0;     // not interpreted; starts 0
    std::wstring Text4; // not interpreted; starts empty
    std::wstring Text5; // not interpreted; starts empty
    // Definitions keyed by their Name (a definition under any other key is not found by the
    // parameters of a clone); starts empty.
    ParameterDefinitionMap ParameterDefinitions;
    std::map<std::wstring, std::shared_ptr<ISpecification>> Specifications; // keyed as callers choose; starts empty
    std::map<int, std::shared_ptr<ILegend>> Legends;                        // keyed as callers choose; starts empty
};

} // namespace kestrel
