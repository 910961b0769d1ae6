/*
 * Describes each record at compile time as a tuple of entries, each pairing a member pointer with
 * an expected default, so that one generic loop can visit the members of any listed record. Listed
 * builds an entry, a RecordMembers specialisation gathers a record's entries and names its base,
 * and ForEachListedMember follows the bases to the root before handing the entries to a callable.
 * Records of the same shape inherit their list from a small template. Nothing is stored between
 * calls: each List() builds its tuple anew. A record without a specialisation does not compile
 * when it is walked.
 */
#pragma once

// The tests' own list of every record's members: in declaration order, each with the default a
// default-constructed record must give it, written out literally. It is kept apart from the
// library's record table on purpose: the suites compare the two (RecordTableTest.cpp), check it
// against each record's layout, and take from it how they compare records (Tie) and what a
// default record holds (Defaults).
//
// A member added to a record is added here, in its place, with its documented default.

#include <KestrelCore/KestrelCore.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace kestrel_test {

// The default of a member that holds a record: that record's own defaults.
struct NestedDefaults {};

// Default is a type of its own because the expected value is often not of the member's type: an
// empty text is given as a wide literal, and a nested record as the NestedDefaults tag. Code that
// reads an entry has to handle that tag apart, since it holds no value to compare with.
template <typename Record, typename Member, typename Default>
struct ListedMember {
    using Type = Member;
    using Initial = Default;
    // Applied as record.*pointer, which also works on an object of a class derived from Record;
    // that is how a base's entries serve the records built on it.
    Member Record::*pointer;
    Default initial;
};

// Both parameters are deduced, so a list names only the member and its default. The default is
// taken by value, which turns L"" into a const wchar_t pointer; the literal lives for the whole
// program, so copying the entry keeps it valid.
template <typename Record, typename Member, typename Default>
ListedMember<Record, Member, Default> Listed(Member Record::*pointer, Default initial)
{
    return {pointer, initial};
}

// RecordMembers<T>: Base (void for none) and List(), T's own members.
template <typename T>
struct RecordMembers;

using Texts = std::vector<std::wstring>;
using TextPair = std::pair<std::wstring, std::wstring>;

template <>
struct RecordMembers<kestrel::IParameterDefinition> {
    using T = kestrel::IParameterDefinition;
    using Base = void;
    static auto List()
    {
        // The order is that of declaration, not of the numbers in the names: Text5 and Text6
        // follow StorageType, and Flag7 to Flag9 come after EnumValues.
        return std::make_tuple(
            Listed(&T::Text1, L""), Listed(&T::Text2, L""), Listed(&T::Text3, L""), Listed(&T::Text4, L""),
            Listed(&T::Flag1, false), Listed(&T::Flag2, false), Listed(&T::Flag3, false), Listed(&T::Flag4, false),
            Listed(&T::Flag5, false), Listed(&T::Flag6, false), Listed(&T::Name, L""), Listed(&T::UnitType, L""),
            Listed(&T::StorageType, L""), Listed(&T::Text5, L""), Listed(&T::Text6, L""), Listed(&T::ValueType, L""),
            Listed(&T::EnumValues, std::map<std::wstring, std::wstring>()), Listed(&T::Flag7, false),
            Listed(&T::Flag8, false), Listed(&T::Flag9, false));
    }
};

template <>
struct RecordMembers<kestrel::IParameter> {
    using T = kestrel::IParameter;
    using Base = void;
    static auto List()
    {
        // The definition is held by pointer and starts null, so its default is an empty shared_ptr
        // and not NestedDefaults, which would expect a definition to be there.
        return std::make_tuple(Listed(&T::Value, L""),
                               Listed(&T::ParameterDefinition, std::shared_ptr<kestrel::IParameterDefinition>()),
                               Listed(&T::ValueSpecified, false));
    }
};

template <>
struct RecordMembers<kestrel::ISpecification> {
    using T = kestrel::ISpecification;
    using Base = void;
    static auto List()
    {
        // decltype takes the map's type from the record itself, so this entry states only that
        // Parameters starts empty and follows a change of its type without an edit here.
        return std::make_tuple(Listed(&T::Text1, L""), Listed(&T::Text2, L""),
                               Listed(&T::Parameters, decltype(T::Parameters)()));
    }
};

template <>
struct RecordMembers<kestrel::IComponent> {
    using T = kestrel::IComponent;
    using Base = void;
    static auto List()
    {
        return std::make_tuple(Listed(&T::Text1, L""), Listed(&T::Name, L""), Listed(&T::Text2, L""),
                               Listed(&T::Text3, L""), Listed(&T::Text4, L""), Listed(&T::Text5, L""),
                               Listed(&T::Text6, L""));
    }
};

// Adds no member of its own. The empty tuple is still needed, as the walk calls List() on every
// level; a walk of this record visits just the seven members of IComponent.
template <>
struct RecordMembers<kestrel::IPublicComponent> {
    using Base = kestrel::IComponent;
    static auto List() { return std::make_tuple(); }
};

template <>
struct RecordMembers<kestrel::IProjectComponent> {
    using T = kestrel::IProjectComponent;
    using Base = kestrel::IComponent;
    static auto List()
    {
        // Own members only: the seven of IComponent come through Base, and listing them here too
        // would visit them twice. A full walk gives 7 + 11 = 18 entries. Both numbers start at -1,
        // not 0.
        return std::make_tuple(Listed(&T::Number1, -1), Listed(&T::Number2, -1), Listed(&T::Text7, L""),
                               Listed(&T::Text8, L""), Listed(&T::Status, L""), Listed(&T::Text9, L""),
                               Listed(&T::Value, 0.0), Listed(&T::IsSyncable, false), Listed(&T::IsUpdatable, false),
                               Listed(&T::VersionInLocalDb, L""), Listed(&T::VersionInDocument, L""));
    }
};

template <>
struct RecordMembers<kestrel::ProjectComponentExistingCheck> {
    using T = kestrel::ProjectComponentExistingCheck;
    using Base = void;
    static auto List() { return std::make_tuple(Listed(&T::Flag, false), Listed(&T::Number, -1)); }
};

// The longest chain of bases here: a walk visits IComponent's seven members, then
// IProjectComponent's eleven, then these five, 23 in all.
template <>
struct RecordMembers<kestrel::IDetailedProjectComponent> {
    using T = kestrel::IDetailedProjectComponent;
    using Base = kestrel::IProjectComponent;
    static auto List()
    {
        return std::make_tuple(Listed(&T::TextList, Texts()), Listed(&T::TextListMap, std::map<std::wstring, Texts>()),
                               Listed(&T::TextPair1, TextPair()), Listed(&T::TextPair2, TextPair()),
                               Listed(&T::TextPair3, TextPair()));
    }
};

template <>
struct RecordMembers<kestrel::IEditingProjectComponent> {
    using T = kestrel::IEditingProjectComponent;
    using Base = void;
    static auto List()
    {
        return std::make_tuple(Listed(&T::Text1, L""), Listed(&T::Text2, L""), Listed(&T::Text3, L""),
                               Listed(&T::Number, 0), Listed(&T::Text4, L""), Listed(&T::Text5, L""),
                               Listed(&T::ParameterDefinitions, kestrel::ParameterDefinitionMap()),
                               Listed(&T::Specifications, decltype(T::Specifications)()),
                               Listed(&T::Legends, decltype(T::Legends)()));
    }
};

template <>
struct RecordMembers<kestrel::ILegend> {
    using T = kestrel::ILegend;
    using Base = void;
    static auto List()
    {
        // Id starts at -1 while Number starts at 0; the LL suffix makes the expected value a long
        // long.
        return std::make_tuple(Listed(&T::Id, -1LL), Listed(&T::Text1, L""), Listed(&T::Number, 0),
                               Listed(&T::Text2, L""), Listed(&T::Text3, L""));
    }
};

template <>
struct RecordMembers<kestrel::ICategory> {
    using T = kestrel::ICategory;
    using Base = void;
    static auto List()
    {
        // The defaults are not uniform: Number4 starts at -1 where the other three numbers start
        // at 0, and m_IsLeaf is the one flag in these lists that starts true.
        return std::make_tuple(Listed(&T::Number1, 0), Listed(&T::Text1, L""), Listed(&T::Text2, L""),
                               Listed(&T::Number2, 0), Listed(&T::Text3, L""), Listed(&T::Value, 0.0),
                               Listed(&T::Number3, 0), Listed(&T::Text4, L""), Listed(&T::Text5, L""),
                               Listed(&T::TextList, Texts()), Listed(&T::Number4, -1), Listed(&T::m_IsLeaf, true));
    }
};

template <>
struct RecordMembers<kestrel::ICategoryMapping> {
    using T = kestrel::ICategoryMapping;
    using Base = void;
    // Category is held by value, so its expected state is whatever ICategory's own list says, and
    // a default changed there needs no change here.
    static auto List() { return std::make_tuple(Listed(&T::Category, NestedDefaults()), Listed(&T::Text1, L"")); }
};

template <>
struct RecordMembers<kestrel::ICategoryProperty> {
    using T = kestrel::ICategoryProperty;
    using Base = void;
    static auto List()
    {
        return std::make_tuple(Listed(&T::Text1, L""), Listed(&T::Text2, L""),
                               Listed(&T::ParameterDefinitions, kestrel::ParameterDefinitionMap()));
    }
};

// The records of two or three texts.
template <typename T>
struct TwoTexts {
    using Base = void;
    static auto List() { return std::make_tuple(Listed(&T::Text1, L""), Listed(&T::Text2, L"")); }
};

template <typename T>
struct ThreeTexts {
    using Base = void;
    static auto List()
    {
        return std::make_tuple(Listed(&T::Text1, L""), Listed(&T::Text2, L""), Listed(&T::Text3, L""));
    }
};

// A coefficient or a condition: its definition, then Value.
template <typename T>
struct Valued {
    using Base = void;
    static auto List() { return std::make_tuple(Listed(&T::Definition, NestedDefaults()), Listed(&T::Value, 0.0)); }
};

// Base and List() are inherited from the shape. The record is passed as its argument so that the
// member pointers are taken from IAxis itself.
template <>
struct RecordMembers<kestrel::IAxis> : ThreeTexts<kestrel::IAxis> {
};
template <>
struct RecordMembers<kestrel::ICoefficientDefinition> : TwoTexts<kestrel::ICoefficientDefinition> {
};
template <>
struct RecordMembers<kestrel::ICoefficient> : Valued<kestrel::ICoefficient> {
};
template <>
struct RecordMembers<kestrel::IConditionDefinition> : ThreeTexts<kestrel::IConditionDefinition> {
};
template <>
struct RecordMembers<kestrel::ICondition> : Valued<kestrel::ICondition> {
};

template <>
struct RecordMembers<kestrel::IXYPoint> {
    using T = kestrel::IXYPoint;
    using Base = void;
    static auto List() { return std::make_tuple(Listed(&T::X, 0.0), Listed(&T::Y, 0.0)); }
};

template <>
struct RecordMembers<kestrel::ILimit> {
    using T = kestrel::ILimit;
    using Base = void;
    static auto List() { return std::make_tuple(Listed(&T::Min, 0.0), Listed(&T::Max, 0.0)); }
};

template <>
struct RecordMembers<kestrel::IPerformanceCurveDefinition> {
    using T = kestrel::IPerformanceCurveDefinition;
    using Base = void;
    static auto List()
    {
        // The coefficient definitions start as an empty vector, whereas the two axes and the
        // condition definition are always present and start with their own defaults.
        return std::make_tuple(Listed(&T::Value, 0.0), Listed(&T::Text1, L""), Listed(&T::Number, 0),
                               Listed(&T::Text2, L""), Listed(&T::Text3, L""), Listed(&T::Text4, L""),
                               Listed(&T::CoefficientDefinitions, std::vector<kestrel::ICoefficientDefinition>()),
                               Listed(&T::XAxis, NestedDefaults()), Listed(&T::YAxis, NestedDefaults()),
                               Listed(&T::ConditionDefinition, NestedDefaults()));
    }
};

template <>
struct RecordMembers<kestrel::IPerformanceCurve> {
    using T = kestrel::IPerformanceCurve;
    using Base = void;
    static auto List()
    {
        return std::make_tuple(Listed(&T::Value1, 0.0), Listed(&T::Value2, 0.0),
                               Listed(&T::Coefficients, std::vector<kestrel::ICoefficient>()),
                               Listed(&T::Points, std::vector<kestrel::IXYPoint>()),
                               Listed(&T::Limit, NestedDefaults()));
    }
};

template <>
struct RecordMembers<kestrel::IProject> : TwoTexts<kestrel::IProject> {
};

// Calls f(listed member) for every member of T, the base's first.
template <typename T, typename F>
void ForEachListedMember(F&& f)
{
    using Base = typename RecordMembers<T>::Base;
    // The test must be made at compile time: with a plain if, the call for void would still be
    // instantiated, and RecordMembers<void> has no definition. The callable is passed on as an
    // lvalue, so one object sees every level and can gather results across them.
    if constexpr (!std::is_void<Base>::value)
        ForEachListedMember<Base>(f);
    // The comma fold calls f from left to right, which keeps the listed order, and an empty tuple
    // makes no call. The tuple is a temporary that ends with this statement, so f may copy an
    // entry but must not keep a reference to it.
    std::apply([&f](const auto&... member) { (f(member), ...); }, RecordMembers<T>::List());
}

} // namespace kestrel_test
