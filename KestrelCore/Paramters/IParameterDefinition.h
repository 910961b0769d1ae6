#pragma once

#include <KestrelCore/Library/Export.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kestrel {

/// What one parameter of a component means: its name, value type, unit kind and storage type,
/// the values of an enumeration, and the flags that decide what a user may change. Definitions
/// are shared: parameters and definitions maps hold them through std::shared_ptr.
///
/// Type texts are free texts, compared exactly with the literals named below (case matters),
/// except in IsVisible, which ignores case. Text1 to Text6, Flag4 and Flag9 are carried for the
/// platform: compared and cloned with the rest, never otherwise read. A moved-from definition is
/// copied, not emptied.
struct KESTREL_CORE_API IParameterDefinition {
    IParameterDefinition();
    IParameterDefinition(const IParameterDefinition& other);
    IParameterDefinition& operator=(const IParameterDefinition& other);
    virtual ~IParameterDefinition();

    /// Compares every member except Flag5, UnitType and StorageType. EnumValues match when they
    /// hold the same keys with the same display texts.
    bool operator==(const IParameterDefinition& other);
    bool operator!=(const IParameterDefinition& other);

    /// A new definition equal to this one in every member, sharing nothing with it; empty only
    /// when the new object could not be made (a debug warning is raised then).
    std::shared_ptr<IParameterDefinition> Clone();

    /// The table of value types as (code, display text) rows: ("String", "文本"), ("Int", "整数"),
    /// ("Number", "数值"), ("Logic", "是/否"). "Enum" is a valid ValueType but not a row.
    static std::vector<std::pair<std::wstring, std::wstring>> GetAvailableValueTypes();
    /// True when `valueType` is exactly the code of a row of the value-type table.
    static bool IsValidValueType(const std::wstring& valueType);

    /// True unless a flag blocks deletion.
    bool IsDeleteable();
    /// True unless a flag locks the instance setting.
    bool IsIsInstanceEditable();
    /// True unless a flag locks the name: the flags that lock the instance setting.
    bool IsNameEditable();
    /// Always false: a unit is never editable.
    bool IsUnitEditable();
    /// False when StorageType is "ElementId" or UnitType is "NoDisplay", ignoring case.
    bool IsVisible();

    std::wstring Text1;
    std::wstring Text2;
    std::wstring Text3;
    std::wstring Text4;
    bool Flag1 = false; ///< Locks name and instance setting; blocks deletion unless Flag6.
    bool Flag2 = false; ///< Blocks deletion while Flag6 is set.
    bool Flag3 = false; ///< Blocks deletion; locks name and instance setting.
    bool Flag4 = false;
    bool Flag5 = false; ///< As Flag1; also makes the value read-only unless Flag6. Not compared.
    bool Flag6 = false; ///< Value editable whatever Flag5; locks name and instance setting.
    std::wstring Name;  ///< The key of this definition in a definitions map.
    /// "Angle": values are radians, shown in degrees; "NoDisplay": hidden. Not compared.
    std::wstring UnitType;
    /// "Integer" or "Double": values compare as numbers; "ElementId": hidden. Not compared.
    std::wstring StorageType;
    std::wstring Text5;
    std::wstring Text6;
    /// The value type code, never checked against the value-type table: "Enum" restricts values to
    /// the keys of EnumValues and shows their display texts; "Logic" shows "true"/"false" as yes/no.
    std::wstring ValueType;
    std::map<std::wstring, std::wstring> EnumValues; ///< Stored value to display text.
    bool Flag7 = false;                              ///< Blocks deletion; locks name and instance setting.
    bool Flag8 = false;                              ///< Locks name and instance setting.
    bool Flag9 = false;

private:
    static std::vector<std::pair<std::wstring, std::wstring>> s_AvailableValueTypes;
};

/// Definitions keyed by their Name, as specifications, editing components and category
/// properties hold them.
using ParameterDefinitionMap = std::map<std::wstring, std::shared_ptr<IParameterDefinition>>;

} // namespace kestrel
