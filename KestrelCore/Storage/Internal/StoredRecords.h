#pragma once

// The records that have a stored form and differences, in the order Storage/Json.h and
// Storage/Differences.h declare them. Internal to KestrelCore; not installed.
//
// KESTREL_STORED_RECORDS(X) expands X(R) once per record, R its type name in namespace kestrel
// (which is also its name in the envelope). The library defines WriteJson, ReadJson and
// GetDifferences through it, and kestrel-json and the tests list the records through it; a record
// added here also needs its exported declarations in those two headers and its
// detail::JsonRecord in JsonRecords.h.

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
