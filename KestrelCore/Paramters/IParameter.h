#pragma once

#include <KestrelCore/Library/Export.h>
#include <KestrelCore/Paramters/IParameterDefinition.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kestrel {

/// One parameter of a specification: a value held as text, bound through a shared pointer to the
/// definition that says what the value means. A parameter without a definition is a valid record;
/// each operation says what it does then. A moved-from parameter is copied, not emptied.
struct KESTREL_CORE_API IParameter {
    IParameter();
    IParameter(const IParameter& other);
    IParameter& operator=(const IParameter& other);
    virtual ~IParameter();

    /// False when either side has no definition, so a parameter without one is unequal even to
    /// itself. Otherwise the values are compared by the LEFT definition's StorageType ("Integer":
    /// as base-10 integers; "Double": within 0.000001, except that a value reading as NaN matches
    /// only the same text; anything else, or a value that does not convert: as texts), then the
    /// definitions by content. ValueSpecified takes no part.
    bool operator==(const IParameter& other);
    bool operator!=(const IParameter& other);

    /// A new parameter with the same value and flag and its own clone of the definition (none if
    /// this has none). Empty only when the new object could not be made (a debug warning then).
    std::shared_ptr<IParameter> Clone();
    /// A new parameter with the same value and flag, bound to the very pointer `definitions` holds
    /// under this definition's Name; without a definition when this has none or the name is absent.
    /// Empty only when the new object could not be made (a debug warning then).
    std::shared_ptr<IParameter> CloneWithExternalParameterDefinition(const ParameterDefinitionMap& definitions);

    /// Stores `value` and gives true, except that an "Enum" definition refuses a text that is not
    /// a key of its EnumValues: then it gives false and Value keeps what it held. The text already
    /// held is always accepted. Never touches ValueSpecified.
    bool SetValue(const std::wstring& value);

    bool IsValueSpecified();
    void SetIsValueSpecified(bool valueSpecified);

    /// The text to show for Value: an "Enum" key's display text; "是"/"否" for a "Logic" value that
    /// reads "true"/"false" once trimmed and lower-cased; for UnitType "Angle", radians shown in
    /// degrees with at most two decimals and no trailing zeros (an enumeration or logic value not
    /// found falls through to this rule); otherwise, or when nothing applies, Value unchanged.
    std::wstring GetDisplayValue() const;

    /// The definition's EnumValues as (stored value, display text) pairs in ascending key order,
    /// whatever its ValueType; empty without a definition.
    std::vector<std::pair<std::wstring, std::wstring>> GetEnumValues() const;

    /// The logic table as (storage text, display text) rows: ("true", "是"), ("false", "否").
    static std::vector<std::pair<std::wstring, std::wstring>> GetLogicValues();
    /// "true" for true, "false" for false.
    static std::wstring GetLogicStorageStr(const bool& value);

    /// True when a definition is bound and its Flag6 is set or its Flag5 is clear.
    bool IsValueEditable();

    /// @name Answered by the definition
    /// Each gives false without a definition, else the definition's answer (IsUnitEditable:
    /// always false).
    ///@{
    bool IsDeleteable();
    bool IsIsInstanceEditable();
    bool IsNameEditable();
    bool IsUnitEditable();
    bool IsVisible();
    ///@}

    std::wstring Value;                                        ///< The stored value as text.
    std::shared_ptr<IParameterDefinition> ParameterDefinition; ///< The bound definition, shared.
    bool ValueSpecified = false;                               ///< Whether a value was specified.

private:
    static std::vector<std::pair<std::wstring, std::wstring>> s_vLogicValues;
};

} // namespace kestrel
