#pragma once

#include <KestrelCore/Legends/ILegend.h>
#include <KestrelCore/Paramters/IParameterDefinition.h>
#include <KestrelCore/Specifications/ISpecification.h>

#include <map>
#include <memory>
#include <string>

namespace kestrel {

/// A component open for editing: its parameter definitions, its specifications (parameters bound
/// to those definitions) and its legends, beside five texts and a number.
///
/// Copying shares every definition, specification and legend with the source; Clone makes new
/// ones throughout. Map entries may hold empty pointers; every operation keeps them. A
/// moved-from component is copied. Specifications and Legends are keyed as callers choose. Text1
/// to Text5 and Number are carried for the platform: compared and cloned, never otherwise read.
class KESTREL_CORE_API IEditingProjectComponent {
public:
    IEditingProjectComponent();
    IEditingProjectComponent(const IEditingProjectComponent& other);
    IEditingProjectComponent& operator=(const IEditingProjectComponent& other);
    virtual ~IEditingProjectComponent();

    /// Compares the texts and the number, then each map by its keys and the content of what the
    /// entries point at (two empty entries match). Addresses are never compared.
    bool operator==(const IEditingProjectComponent& other);
    bool operator!=(const IEditingProjectComponent& other);

    /// A deep copy: every definition cloned, then every specification cloned against the clone's
    /// own definitions (so each parameter is bound to the clone's definition of its Name, or to
    /// none), then every legend cloned. Nothing in the result points at an object of this one.
    /// Empty only when the new object could not be made (a debug warning is raised then).
    std::shared_ptr<IEditingProjectComponent> Clone();

    std::wstring Text1;
    std::wstring Text2;
    std::wstring Text3;
    int Number = 0;
    std::wstring Text4;
    std::wstring Text5;
    /// Definitions keyed by their Name (a definition under any other key is not found by the
    /// parameters of a clone).
    ParameterDefinitionMap ParameterDefinitions;
    std::map<std::wstring, std::shared_ptr<ISpecification>> Specifications;
    std::map<int, std::shared_ptr<ILegend>> Legends;
};

} // namespace kestrel
