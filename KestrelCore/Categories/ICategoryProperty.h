#pragma once

#include <KestrelCore/Library/Export.h>
#include <KestrelCore/Paramters/IParameterDefinition.h>

#include <string>

namespace kestrel {

/// The properties of a category: two texts and parameter definitions shared with whoever else
/// holds them. A copy points at the same definitions as its source (nothing is cloned); a
/// definition lives until its last holder lets go. Moving a property copies it. Text1 and Text2
/// are carried for the platform; the library never reads them.
class KESTREL_CORE_API ICategoryProperty {
public:
    ICategoryProperty();
    ICategoryProperty(const ICategoryProperty& other);
    /// Releases the definitions this property held and shares the source's instead; assigning a
    /// property to itself changes and releases nothing. When the copy fails part way (the
    /// exception passes on), ParameterDefinitions ends empty rather than holding part of the copy.
    ICategoryProperty& operator=(const ICategoryProperty& other);
    virtual ~ICategoryProperty();

    std::wstring Text1;
    std::wstring Text2;
    ParameterDefinitionMap ParameterDefinitions; ///< Shared definitions; an entry may be empty.
};

} // namespace kestrel
