#include <KestrelCore/Library/Internal/CloneWarning.h>

#include <PlinthDevService/DebugMessageMgr.h>

#include <string>

namespace kestrel {
namespace detail {
namespace {

struct CloneSiteTexts {
    const char* function;   // qualified name of the operation
    const wchar_t* message; // name of the empty pointer, a blank and "为空"
};

const wchar_t* const kWarningAuthor = L"kestrel-core";
const wchar_t* const kWarningDate = L"2020-09-22";

// The texts of each site, in the order of CloneSite.
const CloneSiteTexts& TextsOf(CloneSite site)
{
    static const CloneSiteTexts texts[] = {
        {"kestrel::IParameterDefinition::Clone", L"spParameterDefinition 为空"},
        {"kestrel::IParameter::Clone", L"spClone 为空"},
        {"kestrel::IParameter::CloneWithExternalParameterDefinition", L"spClone 为空"},
        {"kestrel::ISpecification::Clone", L"spClone 为空"},
        {"kestrel::ISpecification::CloneWithExternalParameterDefinition", L"spClone 为空"},
        {"kestrel::IEditingProjectComponent::Clone", L"spClone 为空"},
        {"kestrel::ILegend::Clone", L"spClone 为空"},
    };
    return texts[static_cast<int>(site)];
}

} // namespace

void WarnEmptyClone(CloneSite site, const char* file, int line)
{
    const CloneSiteTexts& texts = TextsOf(site);
    plinth::DebugMessageMgr::GetDebugMessageMgr()->ShowDebugWarn(
        std::string(file), line, std::string(texts.function), std::wstring(texts.message), std::wstring(kWarningAuthor),
        std::wstring(kWarningDate));
}

} // namespace detail
} // namespace kestrel
