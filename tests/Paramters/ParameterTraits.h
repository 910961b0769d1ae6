#pragma once

// RecordTraits of the parameter records, for the special-member suites and the allocation suite,
// and the one way the suites make a parameter: its definition first, then its value.

#include <KestrelCore/Paramters/IParameter.h>
#include <KestrelCore/Paramters/IParameterDefinition.h>

#include "Support/ValueRecordTest.h"

#include <map>
#include <memory>
#include <string>
#include <utility>

namespace kestrel_test {

using kestrel::IParameter;
using kestrel::IParameterDefinition;
using kestrel::ParameterDefinitionMap;

template <>
struct RecordTraits<IParameterDefinition> {
    using T = IParameterDefinition;
    static T Make(const std::wstring& name, const std::wstring& valueType)
    {
        T r;
        r.Text1 = LongText(name + L"-1");
        r.Text4 = L"t4";
        r.Flag2 = true;
        r.Flag5 = true;
        r.Name = name;
        r.ValueType = valueType;
        r.Text6 = LongText(name + L"-6");
        r.Flag9 = true;
        return r;
    }
    // An enumeration shown as an angle, every member away from its default.
    static T Filled()
    {
        T r = Make(L"Kind", L"Enum");
        r.Text2 = LongText(L"Kind-2");
        r.Text3 = L"t3";
        r.Text5 = LongText(L"Kind-5");
        r.Flag1 = r.Flag3 = r.Flag4 = r.Flag6 = r.Flag7 = r.Flag8 = true;
        r.UnitType = L"Angle";
        r.StorageType = L"Double";
        r.EnumValues = {{L"1", LongText(L"卧式")}, {L"", L""}, {L"2", L"立式"}, {LongText(L"key"), L"长"}};
        return r;
    }
    static T Other() { return Make(L"Other", L"Logic"); }
    static T Sized(int extra)
    {
        T r = Other();
        for (const auto& key : ShortTexts(SizedCount(Filled().EnumValues.size(), extra)))
            r.EnumValues[key] = key;
        return r;
    }
    static T MovedFrom() { return Filled(); } // moves copy
    static void Change(T& r) { r.EnumValues.at(L"2") += L"!"; }
};

// A definition of `name` with the given value, unit and storage types; every other member keeps
// its default.
inline std::shared_ptr<IParameterDefinition> Definition(const std::wstring& name, const std::wstring& valueType = L"",
                                                        const std::wstring& unitType = L"",
                                                        const std::wstring& storageType = L"")
{
    auto d = std::make_shared<IParameterDefinition>();
    d->Name = name;
    d->ValueType = valueType;
    d->UnitType = unitType;
    d->StorageType = storageType;
    return d;
}

// A parameter bound to `definition` (which may be null) holding `value`; ValueSpecified is left false.
inline IParameter Bound(std::shared_ptr<IParameterDefinition> definition, const std::wstring& value)
{
    IParameter p;
    p.ParameterDefinition = std::move(definition);
    p.Value = value;
    return p;
}

// Bound, held as the element of a specification.
inline std::shared_ptr<IParameter> Parameter(std::shared_ptr<IParameterDefinition> definition,
                                             const std::wstring& value)
{
    return std::make_shared<IParameter>(Bound(std::move(definition), value));
}

template <>
struct RecordTraits<IParameter> {
    using T = IParameter;
    // The same definition object on every call, so that two Filled() parameters compare equal.
    static T Filled()
    {
        static const auto definition =
            std::make_shared<IParameterDefinition>(RecordTraits<IParameterDefinition>::Filled());
        T r = Bound(definition, LongText(L"0.5"));
        r.ValueSpecified = true;
        return r;
    }
    static T Other() { return Bound(nullptr, LongText(L"other")); }
    static T MovedFrom() { return Filled(); } // moves copy
    static void Change(T& r) { r.Value[0] = L'#'; }
};

// The definitions of the component fixture, one of each kind, and one that no map holds.
struct Definitions {
    std::shared_ptr<IParameterDefinition> kind =
        std::make_shared<IParameterDefinition>(RecordTraits<IParameterDefinition>::Filled());
    std::shared_ptr<IParameterDefinition> logic =
        std::make_shared<IParameterDefinition>(RecordTraits<IParameterDefinition>::Make(L"Open", L"Logic"));
    std::shared_ptr<IParameterDefinition> angle =
        std::make_shared<IParameterDefinition>(RecordTraits<IParameterDefinition>::Make(L"Angle", L"Number"));
    std::shared_ptr<IParameterDefinition> count =
        std::make_shared<IParameterDefinition>(RecordTraits<IParameterDefinition>::Make(L"Count", L"Int"));
    std::shared_ptr<IParameterDefinition> orphan =
        std::make_shared<IParameterDefinition>(RecordTraits<IParameterDefinition>::Make(L"Orphan", L"String"));

    Definitions()
    {
        angle->UnitType = L"Angle";
        count->StorageType = L"Integer";
    }

    ParameterDefinitionMap Map() const
    {
        return {{L"Kind", kind}, {L"Open", logic}, {L"Angle", angle}, {L"Count", count}, {L"Empty", nullptr}};
    }
};

} // namespace kestrel_test
