#pragma once

/// @file
/// Forward declarations of the records of KestrelCore, all in the namespace kestrel, and the list
/// of them that declarations and code over every record are generated from.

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

/// Expands `X(R)` once for each record R that has a stored form (every record): R is the record's
/// name in namespace kestrel and in a document's envelope. The headers of Storage/ declare their
/// functions over every record through it, so in this order.
#define KESTREL_STORED_RECORDS(X) \
  X(IParameterDefinition) \
  X(IParameter) \
  X(ISpecification) \
  X(IComponent) \
  X(IPublicComponent) \
  X(IProjectComponent) \
  X(ProjectComponentExistingCheck) \
  X(IDetailedProjectComponent) \
  X(IEditingProjectComponent) \
  X(ILegend) \
  X(ICategory) \
  X(ICategoryMapping) \
  X(ICategoryProperty) \
  X(IAxis) \
  X(ICoefficientDefinition) \
  X(ICoefficient) \
  X(IConditionDefinition) \
  X(ICondition) \
  X(IXYPoint) \
  X(ILimit) \
  X(IPerformanceCurveDefinition) \
  X(IPerformanceCurve) \
  X(IProject)
