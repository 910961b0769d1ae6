#pragma once

#include <KestrelCore/Library/Export.h>
#include <KestrelCore/Paramters/IParameter.h>
#include <KestrelCore/Paramters/IParameterDefinition.h>

#include <map>
#include <memory>
#include <string>

namespace kestrel {

/// One specification of a component: two texts and its parameters, each shared under a key the
/// caller chooses (an entry may hold an empty pointer). A copy shares the parameter objects; only
/// the clones make new ones. A moved-from specification is copied, not emptied. Text1 and Text2
/// are carried for the platform: compared and cloned, never otherwise read.
struct KESTREL_CORE_API ISpecification {
    ISpecification();
    ISpecification(const ISpecification& other);
    ISpecification& operator=(const ISpecification& other);
    virtual ~ISpecification();

    /// Equal texts, the same keys, and under each key either two empty entries or two parameters
    /// equal by content. A specification holding a parameter without a definition is therefore
    /// unequal to every specification, itself included.
    bool operator==(const ISpecification& other);
    bool operator!=(const ISpecification& other);

    /// The definitions the parameters are bound to, shared, under each definition's Name; when
    /// two different definitions share a Name, the one of the greater key in Parameters wins.
    ParameterDefinitionMap GetDefinitions() const;

    /// A new specification whose parameters are IParameter::Clone of these, each with its own
    /// definition; empty entries stay empty. Empty only when the new object could not be made.
    std::shared_ptr<ISpecification> Clone();
    /// A new specification whose parameters are bound to the definitions `definitions` holds under
    /// their definitions' Names (IParameter::CloneWithExternalParameterDefinition); empty entries
    /// stay empty. Empty only when the new object could not be made.
    std::shared_ptr<ISpecification> CloneWithExternalParameterDefinition(const ParameterDefinitionMap& definitions);

    std::wstring Text1;
    std::wstring Text2;
    std::map<std::wstring, std::shared_ptr<IParameter>> Parameters;
};

} // namespace kestrel
