#pragma once

#include <KestrelCore/Library/Export.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kestrel {

// What one parameter of a component means: its name, value type, unit kind and storage type,
// the values of an enumeration, and the flags that decide what a user may change. Definitions
// are shared: parameters and definitions maps hold them through std::shared_ptr.
//
// Type texts are free texts, compared exactly with the literals named below (case matters),
// except in IsVisible, which ignores case. A moved-from definition is copied, not emptied.
struct KESTREL_CORE_API IParameterDefinition {
    IParameterDefinition();
    IParameterDefinition(const IParameterDefinition& other);
    IParameterDefinition& operator=(const IParameterDefinition& other);
    virtual ~IParameterDefinition();

    // Compares every member except Flag5, UnitType and StorageType. EnumValues match when they
    // hold the same keys with the same display texts.
    bool operator==(const IParameterDefinition& other);
    bool operator!=(const IParameterDefinition& other);

    // A new definition equal to this one in every member, sharing nothing with it; empty only
    // when the new object could not be made (a debug warning is raised then).
    std::shared_ptr<IParameterDefinition> Clone();

    // The table of value types as (code, display text) rows: ("String", "文本"), ("Int", "整数"),
    // ("Number", "数值"), ("Logic", "是/否"). "Enum" is a valid ValueType but not a row.
    static std::vector<std::pair<std::wstring, std::wstring>> GetAvailableValueTypes();
    // True when `valueType` is exactly the code of a row of the value-type table.
    static bool IsValidValueType(const std::wstring& valueType);

    // !Flag7 && !Flag3 && (Flag6 ? !Flag2 : !Flag1 && !Flag5)
    bool IsDeleteable();
    // None of Flag1, Flag3, Flag5, Flag6, Flag7, Flag8 is set.
    bool IsIsInstanceEditable();
    // The same formula as IsIsInstanceEditable.
    bool IsNameEditable();
    // Always false: a unit is never editable.
    bool IsUnitEditable();
    // False when StorageType is "ElementId" or UnitType is "NoDisplay", ignoring case.
    bool IsVisible();

    std::wstring Text1;       // not interpreted; starts empty
    std::wstring Text2;       // not interpreted; starts empty
    std::wstring Text3;       // not interpreted; starts empty
    std::wstring Text4;       // not interpreted; starts empty
    bool Flag1 = false;       // locks name and instance setting; blocks deletion unless Flag6
    bool Flag2 = false;       // blocks deletion while Flag6 is set
    bool Flag3 = false;       // blocks deletion, name and instance changes
    bool Flag4 = false;       // not interpreted
    bool Flag5 = false;       // value read-only unless Flag6; as Flag1 otherwise; not compared
    bool Flag6 = false;       // value editable whatever Flag5; locks name and instance setting
    std::wstring Name;        // the key of this definition in a definitions map; starts empty
    std::wstring UnitType;    // "Angle": radians shown in degrees; "NoDisplay": hidden; not compared; starts empty
    std::wstring StorageType; // "Integer"/"Double": values compare as numbers; "ElementId": hidden; not compared; starts empty
    std::wstring Text5;       // not interpreted; starts empty
    std::wstring Text6;       // not interpreted; starts empty
    std::wstring ValueType;   // value type code; "Enum" and "Logic" change how values behave; starts empty
    std::map<std::wstring, std::wstring> EnumValues; // stored value -> display text; starts empty
    bool Flag7 = false;       // blocks deletion, name and instance changes
    bool Flag8 = false;       // locks name and instance setting
    bool Flag9 = false;       // not interpreted

private:
    static std::vector<std::pair<std::wstring, std::wstring>> s_AvailableValueTypes;
};

// Definitions keyed by their Name, as specifications, editing components and category
// properties hold them.
using ParameterDefinitionMap = std::map<std::wstring, std::shared_ptr<IParameterDefinition>>;

} // namespace kestrel
