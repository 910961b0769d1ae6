#pragma once

/// @file
/// Umbrella header: every public record of KestrelCore.

/// @mainpage KestrelCore
///
/// Value records of a component library for a building design platform, all in the namespace
/// kestrel and exported whole from the shared library. Include `KestrelCore/KestrelCore.h` for
/// every record, or the header named after one record.
///
/// What every record may be relied on for, unless its description says otherwise:
/// - A new record holds empty texts, containers and shared pointers, zero numbers and false flags;
///   a member's initializer or comment gives any other default.
/// - A copy copies every member; shared pointers are copied as pointers, so a copy shares the
///   definitions, parameters, specifications and legends of its source. Only `Clone` makes new ones.
/// - A record without move operations is copied when moved from; one with them leaves the
///   source's texts and containers empty. Assigning a record to itself changes nothing.
/// - Members a record carries for the platform without reading them are named once, in the
///   record's description.
/// - A record is used by one thread at a time.

#include <KestrelCore/Library/Export.h>
#include <KestrelCore/Library/Namespace.h>
#include <KestrelCore/Library/Utf8.h>
#include <KestrelCore/Library/Version.h>

#include <KestrelCore/Paramters/IParameter.h>
#include <KestrelCore/Paramters/IParameterDefinition.h>

#include <KestrelCore/Specifications/ISpecification.h>

#include <KestrelCore/Components/IComponent.h>
#include <KestrelCore/Components/IDetailedProjectComponent.h>
#include <KestrelCore/Components/IEditingProjectComponent.h>
#include <KestrelCore/Components/IProjectComponent.h>
#include <KestrelCore/Components/IPublicComponent.h>
#include <KestrelCore/Components/ProjectComponentExistingCheck.h>

#include <KestrelCore/Legends/ILegend.h>

#include <KestrelCore/Categories/ICategory.h>
#include <KestrelCore/Categories/ICategoryMapping.h>
#include <KestrelCore/Categories/ICategoryProperty.h>

#include <KestrelCore/PerformanceCurves/IAxis.h>
#include <KestrelCore/PerformanceCurves/ICoefficient.h>
#include <KestrelCore/PerformanceCurves/ICoefficientDefinition.h>
#include <KestrelCore/PerformanceCurves/ICondition.h>
#include <KestrelCore/PerformanceCurves/IConditionDefinition.h>
#include <KestrelCore/PerformanceCurves/ILimit.h>
#include <KestrelCore/PerformanceCurves/IPerformanceCurve.h>
#include <KestrelCore/PerformanceCurves/IPerformanceCurveDefinition.h>
#include <KestrelCore/PerformanceCurves/IXYPoint.h>

#include <KestrelCore/Projects/IProject.h>

#include <KestrelCore/Storage/Differences.h>
#include <KestrelCore/Storage/Json.h>
#include <KestrelCore/Storage/Merge.h>
#include <KestrelCore/Storage/RecordTypes.h>
