#pragma once

// The one description of every record: its name, its base and its members in declaration order,
// with the facts that the stored form, the differences, the schema and the guide need of a member
// beyond its name and type. Internal to KestrelCore; not installed.
//
// A member added to a record is added here too, in its place; the member-wise copy and move
// assignments, the stored form, the differences, the JSON Schema and the member tables of
// docs/stored-form.md follow from this entry. The tests keep their own list of every member
// (tests/Support/RecordMembers.h) and fail while the two differ.

#include <KestrelCore/Categories/ICategory.h>
#include <KestrelCore/Categories/ICategoryMapping.h>
#include <KestrelCore/Categories/ICategoryProperty.h>
#include <KestrelCore/Components/IComponent.h>
#include <KestrelCore/Components/IDetailedProjectComponent.h>
#include <KestrelCore/Components/IEditingProjectComponent.h>
#include <KestrelCore/Components/IProjectComponent.h>
#include <KestrelCore/Components/IPublicComponent.h>
#include <KestrelCore/Components/ProjectComponentExistingCheck.h>
#include <KestrelCore/Legends/ILegend.h>
#include <KestrelCore/Library/Internal/CopyWhole.h>
#include <KestrelCore/Library/Internal/MoveOut.h>
#include <KestrelCore/Paramters/IParameter.h>
#include <KestrelCore/Paramters/IParameterDefinition.h>
#include <KestrelCore/PerformanceCurves/IAxis.h>
#include <KestrelCore/PerformanceCurves/ICoefficient.h>
#include <KestrelCore/PerformanceCurves/ICoefficientDefinition.h>
#include <KestrelCore/PerformanceCurves/ICondition.h>
#include <KestrelCore/PerformanceCurves/IConditionDefinition.h>
#include <KestrelCore/PerformanceCurves/ILimit.h>
#include <KestrelCore/PerformanceCurves/IPerformanceCurve.h>
#include <KestrelCore/PerformanceCurves/IPerformanceCurveDefinition.h>
#include <KestrelCore/PerformanceCurves/IXYPoint.h>
#include <KestrelCore/Projects/IProject.h>
#include <KestrelCore/Specifications/ISpecification.h>

#include <cstddef>
#include <map>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace kestrel {
namespace detail {

// The facts of one member.
enum MemberFact : unsigned {
    kPlainMember = 0,
    kSkippedByEquality = 1u << 0, // the record's operator== does not compare it
    kBehindAccessor = 1u << 1,    // callers read it through an accessor of the record
};

// One member of `Owner` (the record that declares it) of type `Type`; its name is kept as the
// literal it is, so that a visitor knows its length. `Getter` reads the member through the
// record's accessor (a function object taking the record), std::nullptr_t for none: a lambda
// rather than the accessor's address, which is no constant where the record is imported from a DLL.
template <typename Owner, typename Type, std::size_t N, typename Getter = std::nullptr_t>
struct MemberEntry {
    using Member = Type;
    const char (&name)[N];
    Type Owner::*pointer;
    unsigned facts;
    const char* accessor; // the accessor's name, with kBehindAccessor; else nullptr
    Getter getter;
};

template <typename Owner, typename Type, std::size_t N>
constexpr MemberEntry<Owner, Type, N> MakeMember(const char (&name)[N], Type Owner::*pointer, unsigned facts)
{
    return {name, pointer, facts, nullptr, nullptr};
}

template <typename Owner, typename Type, std::size_t N, typename Getter>
constexpr MemberEntry<Owner, Type, N, Getter> MakeAccessedMember(const char (&name)[N], Type Owner::*pointer,
                                                                 Getter getter, const char* accessor)
{
    return {name, pointer, kBehindAccessor, accessor, getter};
}

// The members of an entry; the leading int lets every member line of the table bring its own comma.
template <typename... Entries>
constexpr std::tuple<Entries...> MemberList(int, Entries... entries)
{
    return std::tuple<Entries...>(entries...);
}

// Only the records below have an entry: kName, Base (void for none) and kMembers, the record's
// own members in declaration order.
template <typename T>
struct RecordTable;

// Calls `f(entry)` for every member of T, the base's first.
template <typename T, typename F>
void ForEachMember(F&& f)
{
    using Base = typename RecordTable<T>::Base;
    if constexpr (!std::is_void<Base>::value)
        ForEachMember<Base>(f);
    std::apply([&f](const auto&... entry) { (f(entry), ...); }, RecordTable<T>::kMembers);
}

// The number of members of T, the base's included.
template <typename T>
constexpr std::size_t MemberCount()
{
    using Base = typename RecordTable<T>::Base;
    constexpr std::size_t own = std::tuple_size<std::decay_t<decltype(RecordTable<T>::kMembers)>>::value;
    if constexpr (std::is_void<Base>::value)
        return own;
    else
        return MemberCount<Base>() + own;
}

template <typename T>
struct IsListOrMap : std::false_type {
};
template <typename T>
struct IsListOrMap<std::vector<T>> : std::true_type {
};
template <typename Key, typename T>
struct IsListOrMap<std::map<Key, T>> : std::true_type {
};

// Copy-assigns every member of `source` to `target`, in declaration order: a list or a map whole
// or not at all (CopyWhole), every other member by its own assignment.
template <typename T>
void CopyMembers(T& target, const T& source)
{
    ForEachMember<T>([&target, &source](const auto& member) {
        auto& to = target.*member.pointer;
        const auto& from = source.*member.pointer;
        if constexpr (IsListOrMap<std::decay_t<decltype(to)>>::value)
            CopyWhole(to, from);
        else
            to = from;
    });
}

// Moves every member of `source` into `target`, in declaration order: a text, list, map or pair
// is taken over and left empty in `source` (MoveOut), a record held by value moves as its own
// move assignment says, a number or flag is copied. Not for a record assigned to itself.
template <typename T>
void MoveMembers(T& target, T& source) noexcept
{
    ForEachMember<T>([&target, &source](const auto& member) {
        auto& to = target.*member.pointer;
        auto& from = source.*member.pointer;
        using Member = std::decay_t<decltype(to)>;
        if constexpr (std::is_arithmetic<Member>::value) {
            to = from;
        } else if constexpr (std::is_same<Member, std::wstring>::value || IsListOrMap<Member>::value ||
                             std::is_same<Member, std::pair<std::wstring, std::wstring>>::value) {
            to = MoveOut(from);
        } else {
            static_assert(std::is_nothrow_move_assignable<Member>::value, "a record that moves without throwing");
            to = std::move(from);
        }
    });
}

// The member-wise copy assignment of a record whose rule is CopyMembers.
template <typename T>
T& CopyAssigned(T& target, const T& source)
{
    CopyMembers(target, source);
    return target;
}

// The member-wise move assignment of a record whose rule is MoveMembers; a record moved into
// itself keeps every member.
template <typename T>
T& MoveAssigned(T& target, T& source) noexcept
{
    if (&target != &source)
        MoveMembers(target, source);
    return target;
}

// An entry: KESTREL_RECORD(the record, its base or void), one line per member it declares, in
// declaration order, then KESTREL_END_RECORD. A member line is KESTREL_MEMBER(name),
// KESTREL_UNCOMPARED_MEMBER(name) for a member the record's operator== skips, or
// KESTREL_ACCESSED_MEMBER(name, accessor) for a member callers read through `accessor`.
// clang-format off
#define KESTREL_RECORD(Type, BaseType) \
  template <> \
  struct RecordTable<Type> { \
    using Record = Type; \
    using Base = BaseType; \
    static constexpr const char* kName = #Type; \
    static constexpr auto kMembers = MemberList(0
#define KESTREL_MEMBER(name) , MakeMember(#name, &Record::name, kPlainMember)
#define KESTREL_UNCOMPARED_MEMBER(name) , MakeMember(#name, &Record::name, kSkippedByEquality)
#define KESTREL_ACCESSED_MEMBER(name, getter) \
  , MakeAccessedMember(#name, &Record::name, [](Record& r) { return r.getter(); }, #getter)
#define KESTREL_END_RECORD ); };

KESTREL_RECORD(IParameterDefinition, void)
    KESTREL_MEMBER(Text1)
    KESTREL_MEMBER(Text2)
    KESTREL_MEMBER(Text3)
    KESTREL_MEMBER(Text4)
    KESTREL_MEMBER(Flag1)
    KESTREL_MEMBER(Flag2)
    KESTREL_MEMBER(Flag3)
    KESTREL_MEMBER(Flag4)
    KESTREL_UNCOMPARED_MEMBER(Flag5)
    KESTREL_MEMBER(Flag6)
    KESTREL_MEMBER(Name)
    KESTREL_UNCOMPARED_MEMBER(UnitType)
    KESTREL_UNCOMPARED_MEMBER(StorageType)
    KESTREL_MEMBER(Text5)
    KESTREL_MEMBER(Text6)
    KESTREL_MEMBER(ValueType)
    KESTREL_MEMBER(EnumValues)
    KESTREL_MEMBER(Flag7)
    KESTREL_MEMBER(Flag8)
    KESTREL_MEMBER(Flag9)
KESTREL_END_RECORD

KESTREL_RECORD(IParameter, void)
    KESTREL_MEMBER(Value)
    KESTREL_MEMBER(ParameterDefinition)
    KESTREL_UNCOMPARED_MEMBER(ValueSpecified)
KESTREL_END_RECORD

KESTREL_RECORD(ISpecification, void)
    KESTREL_MEMBER(Text1)
    KESTREL_MEMBER(Text2)
    KESTREL_MEMBER(Parameters)
KESTREL_END_RECORD

KESTREL_RECORD(IComponent, void)
    KESTREL_MEMBER(Text1)
    KESTREL_MEMBER(Name)
    KESTREL_MEMBER(Text2)
    KESTREL_MEMBER(Text3)
    KESTREL_MEMBER(Text4)
    KESTREL_MEMBER(Text5)
    KESTREL_MEMBER(Text6)
KESTREL_END_RECORD

KESTREL_RECORD(IPublicComponent, IComponent)
KESTREL_END_RECORD

KESTREL_RECORD(IProjectComponent, IComponent)
    KESTREL_MEMBER(Number1)
    KESTREL_MEMBER(Number2)
    KESTREL_MEMBER(Text7)
    KESTREL_MEMBER(Text8)
    KESTREL_MEMBER(Status)
    KESTREL_MEMBER(Text9)
    KESTREL_MEMBER(Value)
    KESTREL_ACCESSED_MEMBER(IsSyncable, GetIsSyncable)
    KESTREL_ACCESSED_MEMBER(IsUpdatable, GetIsUpdatable)
    KESTREL_ACCESSED_MEMBER(VersionInLocalDb, GetVersionInLocalDb)
    KESTREL_ACCESSED_MEMBER(VersionInDocument, GetVersionInDocument)
KESTREL_END_RECORD

KESTREL_RECORD(ProjectComponentExistingCheck, void)
    KESTREL_MEMBER(Flag)
    KESTREL_MEMBER(Number)
KESTREL_END_RECORD

KESTREL_RECORD(IDetailedProjectComponent, IProjectComponent)
    KESTREL_MEMBER(TextList)
    KESTREL_MEMBER(TextListMap)
    KESTREL_MEMBER(TextPair1)
    KESTREL_MEMBER(TextPair2)
    KESTREL_MEMBER(TextPair3)
KESTREL_END_RECORD

KESTREL_RECORD(IEditingProjectComponent, void)
    KESTREL_MEMBER(Text1)
    KESTREL_MEMBER(Text2)
    KESTREL_MEMBER(Text3)
    KESTREL_MEMBER(Number)
    KESTREL_MEMBER(Text4)
    KESTREL_MEMBER(Text5)
    KESTREL_MEMBER(ParameterDefinitions)
    KESTREL_MEMBER(Specifications)
    KESTREL_MEMBER(Legends)
KESTREL_END_RECORD

KESTREL_RECORD(ILegend, void)
    KESTREL_MEMBER(Id)
    KESTREL_UNCOMPARED_MEMBER(Text1)
    KESTREL_UNCOMPARED_MEMBER(Number)
    KESTREL_UNCOMPARED_MEMBER(Text2)
    KESTREL_UNCOMPARED_MEMBER(Text3)
KESTREL_END_RECORD

KESTREL_RECORD(ICategory, void)
    KESTREL_MEMBER(Number1)
    KESTREL_MEMBER(Text1)
    KESTREL_MEMBER(Text2)
    KESTREL_MEMBER(Number2)
    KESTREL_MEMBER(Text3)
    KESTREL_MEMBER(Value)
    KESTREL_MEMBER(Number3)
    KESTREL_MEMBER(Text4)
    KESTREL_MEMBER(Text5)
    KESTREL_MEMBER(TextList)
    KESTREL_MEMBER(Number4)
    KESTREL_ACCESSED_MEMBER(m_IsLeaf, IsLeaf)
KESTREL_END_RECORD

KESTREL_RECORD(ICategoryMapping, void)
    KESTREL_MEMBER(Category)
    KESTREL_MEMBER(Text1)
KESTREL_END_RECORD

KESTREL_RECORD(ICategoryProperty, void)
    KESTREL_MEMBER(Text1)
    KESTREL_MEMBER(Text2)
    KESTREL_MEMBER(ParameterDefinitions)
KESTREL_END_RECORD

KESTREL_RECORD(IAxis, void)
    KESTREL_MEMBER(Text1)
    KESTREL_MEMBER(Text2)
    KESTREL_MEMBER(Text3)
KESTREL_END_RECORD

KESTREL_RECORD(ICoefficientDefinition, void)
    KESTREL_MEMBER(Text1)
    KESTREL_MEMBER(Text2)
KESTREL_END_RECORD

KESTREL_RECORD(ICoefficient, void)
    KESTREL_MEMBER(Definition)
    KESTREL_MEMBER(Value)
KESTREL_END_RECORD

KESTREL_RECORD(IConditionDefinition, void)
    KESTREL_MEMBER(Text1)
    KESTREL_MEMBER(Text2)
    KESTREL_MEMBER(Text3)
KESTREL_END_RECORD

KESTREL_RECORD(ICondition, void)
    KESTREL_MEMBER(Definition)
    KESTREL_MEMBER(Value)
KESTREL_END_RECORD

KESTREL_RECORD(IXYPoint, void)
    KESTREL_MEMBER(X)
    KESTREL_MEMBER(Y)
KESTREL_END_RECORD

KESTREL_RECORD(ILimit, void)
    KESTREL_MEMBER(Min)
    KESTREL_MEMBER(Max)
KESTREL_END_RECORD

KESTREL_RECORD(IPerformanceCurveDefinition, void)
    KESTREL_MEMBER(Value)
    KESTREL_MEMBER(Text1)
    KESTREL_MEMBER(Number)
    KESTREL_MEMBER(Text2)
    KESTREL_MEMBER(Text3)
    KESTREL_MEMBER(Text4)
    KESTREL_MEMBER(CoefficientDefinitions)
    KESTREL_MEMBER(XAxis)
    KESTREL_MEMBER(YAxis)
    KESTREL_MEMBER(ConditionDefinition)
KESTREL_END_RECORD

KESTREL_RECORD(IPerformanceCurve, void)
    KESTREL_MEMBER(Value1)
    KESTREL_MEMBER(Value2)
    KESTREL_MEMBER(Coefficients)
    KESTREL_MEMBER(Points)
    KESTREL_MEMBER(Limit)
KESTREL_END_RECORD

KESTREL_RECORD(IProject, void)
    KESTREL_MEMBER(Text1)
    KESTREL_MEMBER(Text2)
KESTREL_END_RECORD

#undef KESTREL_RECORD
#undef KESTREL_MEMBER
#undef KESTREL_UNCOMPARED_MEMBER
#undef KESTREL_ACCESSED_MEMBER
#undef KESTREL_END_RECORD
// clang-format on

} // namespace detail
} // namespace kestrel
