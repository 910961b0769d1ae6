#pragma once

/// @file
/// Forward declarations of the records of KestrelCore, all in the namespace kestrel.

/// The records of KestrelCore.
namespace kestrel {

struct IParameterDefinition;
struct IComponent;
struct IPublicComponent;
struct IProjectComponent;
class ProjectComponentExistingCheck;
struct IDetailedProjectComponent;
class IEditingProjectComponent;
struct ILegend;
struct IParameter;
struct ISpecification;
struct ICategory;
struct ICategoryMapping;
class ICategoryProperty;
struct IAxis;
struct ICoefficientDefinition;
struct ICoefficient;
struct IConditionDefinition;
struct ICondition;
struct IXYPoint;
struct ILimit;
struct IPerformanceCurveDefinition;
struct IPerformanceCurve;
struct IProject;

} // namespace kestrel
