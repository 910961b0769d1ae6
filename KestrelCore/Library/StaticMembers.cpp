// The library's static data members, defined together in this one file so that they are
// constructed in this order at load and destroyed in the reverse order at unload.

#include <KestrelCore/Components/IComponent.h>
#include <KestrelCore/Paramters/IParameter.h>
#include <KestrelCore/Paramters/IParameterDefinition.h>

namespace kestrel {

std::wstring IComponent::FileSuffix = L"qcx";

std::vector<std::pair<std::wstring, std::wstring>> IParameter::s_vLogicValues;

std::vector<std::pair<std::wstring, std::wstring>> IParameterDefinition::s_AvailableValueTypes;

} // namespace kestrel
