#pragma once

// The clone that binds a specification's parameters to the definitions of a given definitions
// map. Internal to KestrelCore; not installed.

#include <KestrelCore/Paramters/Internal/BoundParameterClone.h>

#include <memory>

namespace kestrel {

struct ISpecification;

namespace detail {

// A clone of `source` whose parameters are CloneBoundParameter of its own; empty entries stay
// empty. The warning of an empty clone is ISpecification::CloneWithExternalParameterDefinition's.
std::shared_ptr<ISpecification> CloneBoundSpecification(const ISpecification& source,
                                                        const ParameterDefinitionMap& definitions,
                                                        const ClonedDefinitionIndex* index);

} // namespace detail
} // namespace kestrel
