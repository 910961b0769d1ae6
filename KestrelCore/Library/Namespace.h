#pragma once

// Forward declarations of the records of KestrelCore, all in the namespace kestrel.

namespace kestrel {

struct IParameterDefinition;
struct IComponent;
struct IPublicComponent;
struct IProjectComponent;
class ProjectComponentExistingCheck;
struct IDetailedProjectComponent;
struct ILegend;
struct IParameter;
struct ISpecification;

} // namespace kestrel
