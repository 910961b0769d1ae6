#pragma once

// Umbrella header: every public record of KestrelCore.

#include <KestrelCore/Library/Export.h>
#include <KestrelCore/Library/Namespace.h>

#include <KestrelCore/Paramters/IParameterDefinition.h>

#include <KestrelCore/Components/IComponent.h>
#include <KestrelCore/Components/IPublicComponent.h>
#include <KestrelCore/Components/IProjectComponent.h>
#include <KestrelCore/Components/ProjectComponentExistingCheck.h>
#include <KestrelCore/Components/IDetailedProjectComponent.h>

#include <KestrelCore/Legends/ILegend.h>

#include <KestrelCore/Paramters/IParameter.h>

#include <KestrelCore/Specifications/ISpecification.h>
