#pragma once

// Umbrella header: every public record of KestrelCore.

#include <KestrelCore/Library/Export.h>
#include <KestrelCore/Library/Namespace.h>

#include <KestrelCore/Paramters/IParameterDefinition.h>
#include <KestrelCore/Paramters/IParameter.h>

#include <KestrelCore/Specifications/ISpecification.h>

#include <KestrelCore/Components/IComponent.h>
#include <KestrelCore/Components/IPublicComponent.h>
#include <KestrelCore/Components/IProjectComponent.h>
#include <KestrelCore/Components/ProjectComponentExistingCheck.h>
#include <KestrelCore/Components/IDetailedProjectComponent.h>
#include <KestrelCore/Components/IEditingProjectComponent.h>

#include <KestrelCore/Legends/ILegend.h>

#include <KestrelCore/Categories/ICategory.h>
#include <KestrelCore/Categories/ICategoryMapping.h>
#include <KestrelCore/Categories/ICategoryProperty.h>

#include <KestrelCore/PerformanceCurves/IAxis.h>
#include <KestrelCore/PerformanceCurves/ICoefficientDefinition.h>
#include <KestrelCore/PerformanceCurves/ICoefficient.h>
#include <KestrelCore/PerformanceCurves/IConditionDefinition.h>
#include <KestrelCore/PerformanceCurves/ICondition.h>
#include <KestrelCore/PerformanceCurves/IXYPoint.h>
#include <KestrelCore/PerformanceCurves/ILimit.h>
#include <KestrelCore/PerformanceCurves/IPerformanceCurveDefinition.h>
#include <KestrelCore/PerformanceCurves/IPerformanceCurve.h>

#include <KestrelCore/Projects/IProject.h>
