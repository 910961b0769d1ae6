/*
 * Maps record types, at compile time, to a name and a static walk over their members, so that one
 * visitor can serve many records. A caller picks JsonRecord<T> for its type, takes kName from it
 * and runs Members, which hands the visitor one name and one member reference at a time. Records
 * that share a shape or extend another reuse a list, by inheriting a shape struct or by calling
 * the other record's Members first. Nothing is held here between calls: whatever state a walk
 * needs lives in the visitor.
 */
#pragma once

// The members of every record as the stored form holds them: the record's name in the envelope,
// then its members in declaration order, the base class's first. Internal to KestrelCore; not
// installed.
//
// Members(visit, record) calls visit(name, member) once per member; `record` may be const (for
// writing) or not (for reading). The records know nothing of this list: a member added to a
// record must be added here, and the round-trip tests fail until it is.

#include <KestrelCore/KestrelCore.h>

namespace kestrel {
namespace detail {

// Declared but not defined, so for a type without a specialization the use of Members or kName
// fails to compile. A specialization must also come before the first code that names it, so
// IComponent and IProjectComponent have to stand before the records that build on them.
template <typename T>
struct JsonRecord; // Only the records below have a stored form.

// The members of the records of the same shape: two or three texts, or a definition with a value.
struct TwoTextsRecord {
    // The visitor is taken by non-const reference, so it can gather state over the walk and the
    // caller finds it there afterwards. R is deduced as const for a const record, which makes the
    // members const too, so one body serves both uses. What visit returns is dropped: a visitor
    // that meets a failure must remember it itself, as the walk goes on to the last member unless
    // visit throws.
    template <typename Visit, typename R>
    static void Members(Visit& visit, R& r)
    {
        // Nothing ties the string to the member beside it: renaming the member in C++ can leave
        // the string alone, while changing the string changes the name every visitor gets.
        visit("Text1", r.Text1);
        visit("Text2", r.Text2);
    }
};

struct ThreeTextsRecord {
    template <typename Visit, typename R>
    static void Members(Visit& visit, R& r)
    {
        // Runs first to keep the order Text1, Text2, Text3. A change to TwoTextsRecord therefore
        // reaches IAxis and IConditionDefinition as well as ICoefficientDefinition and IProject.
        TwoTextsRecord::Members(visit, r);
        visit("Text3", r.Text3);
    }
};

struct ValuedRecord {
    template <typename Visit, typename R>
    static void Members(Visit& visit, R& r)
    {
        // Handed over whole, not member by member, so the visitor itself must accept the type of
        // Definition in each record that uses this shape.
        visit("Definition", r.Definition);
        visit("Value", r.Value);
    }
};

template <>
struct JsonRecord<IParameterDefinition> {
    static constexpr const char* kName = "IParameterDefinition";
    template <typename Visit, typename R>
    static void Members(Visit& visit, R& r)
    {
        visit("Text1", r.Text1);
        visit("Text2", r.Text2);
        visit("Text3", r.Text3);
        visit("Text4", r.Text4);
        visit("Flag1", r.Flag1);
        visit("Flag2", r.Flag2);
        visit("Flag3", r.Flag3);
        visit("Flag4", r.Flag4);
        visit("Flag5", r.Flag5);
        visit("Flag6", r.Flag6);
        // The numbers in the names do not give the order: Text5 comes after StorageType and Flag7
        // after EnumValues. Sorting these lines would change the order of the visits.
        visit("Name", r.Name);
        visit("UnitType", r.UnitType);
        visit("StorageType", r.StorageType);
        visit("Text5", r.Text5);
        visit("Text6", r.Text6);
        visit("ValueType", r.ValueType);
        visit("EnumValues", r.EnumValues);
        visit("Flag7", r.Flag7);
        visit("Flag8", r.Flag8);
        visit("Flag9", r.Flag9);
    }
};

template <>
struct JsonRecord<IParameter> {
    static constexpr const char* kName = "IParameter";
    template <typename Visit, typename R>
    static void Members(Visit& visit, R& r)
    {
        visit("Value", r.Value);
        visit("ParameterDefinition", r.ParameterDefinition);
        // Visited unconditionally, as Value is: nothing here leaves Value out depending on this
        // member.
        visit("ValueSpecified", r.ValueSpecified);
    }
};

template <>
struct JsonRecord<ISpecification> {
    static constexpr const char* kName = "ISpecification";
    template <typename Visit, typename R>
    static void Members(Visit& visit, R& r)
    {
        // Listed here and not taken from TwoTextsRecord, so a change to that shape does not reach
        // this record.
        visit("Text1", r.Text1);
        visit("Text2", r.Text2);
        visit("Parameters", r.Parameters);
    }
};

template <>
struct JsonRecord<IComponent> {
    static constexpr const char* kName = "IComponent";
    template <typename Visit, typename R>
    static void Members(Visit& visit, R& r)
    {
        visit("Text1", r.Text1);
        visit("Name", r.Name);
        visit("Text2", r.Text2);
        visit("Text3", r.Text3);
        visit("Text4", r.Text4);
        visit("Text5", r.Text5);
        visit("Text6", r.Text6);
    }
};

template <>
struct JsonRecord<IPublicComponent> {
    static constexpr const char* kName = "IPublicComponent";
    template <typename Visit, typename R>
    static void Members(Visit& visit, R& r)
    {
        // The visits are the same as for IComponent; only kName tells the two apart.
        JsonRecord<IComponent>::Members(visit, r);
    }
};

template <>
struct JsonRecord<IProjectComponent> {
    static constexpr const char* kName = "IProjectComponent";
    template <typename Visit, typename R>
    static void Members(Visit& visit, R& r)
    {
        // R stays the full record type, so the base's list looks its names up in
        // IProjectComponent. Both parts reach the same visitor as one flat list of 7 + 11 = 18
        // members, so a name added below must differ from those in IComponent's list.
        JsonRecord<IComponent>::Members(visit, r);
        visit("Number1", r.Number1);
        visit("Number2", r.Number2);
        visit("Text7", r.Text7);
        visit("Text8", r.Text8);
        visit("Status", r.Status);
        visit("Text9", r.Text9);
        visit("Value", r.Value);
        visit("IsSyncable", r.IsSyncable);
        visit("IsUpdatable", r.IsUpdatable);
        visit("VersionInLocalDb", r.VersionInLocalDb);
        visit("VersionInDocument", r.VersionInDocument);
    }
};

template <>
struct JsonRecord<ProjectComponentExistingCheck> {
    static constexpr const char* kName = "ProjectComponentExistingCheck";
    template <typename Visit, typename R>
    static void Members(Visit& visit, R& r)
    {
        visit("Flag", r.Flag);
        visit("Number", r.Number);
    }
};

template <>
struct JsonRecord<IDetailedProjectComponent> {
    static constexpr const char* kName = "IDetailedProjectComponent";
    template <typename Visit, typename R>
    static void Members(Visit& visit, R& r)
    {
        // Already begins with IComponent's list, so the walk makes 18 + 5 = 23 visits. Calling
        // that list here as well would visit its seven members twice.
        JsonRecord<IProjectComponent>::Members(visit, r);
        visit("TextList", r.TextList);
        visit("TextListMap", r.TextListMap);
        visit("TextPair1", r.TextPair1);
        visit("TextPair2", r.TextPair2);
        visit("TextPair3", r.TextPair3);
    }
};

template <>
struct JsonRecord<IEditingProjectComponent> {
    static constexpr const char* kName = "IEditingProjectComponent";
    template <typename Visit, typename R>
    static void Members(Visit& visit, R& r)
    {
        // Stands alone, unlike the component records above that start from IComponent's list: a
        // member added there does not appear here.
        visit("Text1", r.Text1);
        visit("Text2", r.Text2);
        visit("Text3", r.Text3);
        visit("Number", r.Number);
        visit("Text4", r.Text4);
        visit("Text5", r.Text5);
        visit("ParameterDefinitions", r.ParameterDefinitions);
        visit("Specifications", r.Specifications);
        visit("Legends", r.Legends);
    }
};

template <>
struct JsonRecord<ILegend> {
    static constexpr const char* kName = "ILegend";
    template <typename Visit, typename R>
    static void Members(Visit& visit, R& r)
    {
        visit("Id", r.Id);
        visit("Text1", r.Text1);
        visit("Number", r.Number);
        visit("Text2", r.Text2);
        visit("Text3", r.Text3);
    }
};

template <>
struct JsonRecord<ICategory> {
    static constexpr const char* kName = "ICategory";
    template <typename Visit, typename R>
    static void Members(Visit& visit, R& r)
    {
        visit("Number1", r.Number1);
        visit("Text1", r.Text1);
        visit("Text2", r.Text2);
        visit("Number2", r.Number2);
        visit("Text3", r.Text3);
        visit("Value", r.Value);
        visit("Number3", r.Number3);
        visit("Text4", r.Text4);
        visit("Text5", r.Text5);
        visit("TextList", r.TextList);
        visit("Number4", r.Number4);
        // The name passed keeps the member's prefix, so a visitor that matches names must look for
        // m_IsLeaf, not IsLeaf.
        visit("m_IsLeaf", r.m_IsLeaf);
    }
};

template <>
struct JsonRecord<ICategoryMapping> {
    static constexpr const char* kName = "ICategoryMapping";
    template <typename Visit, typename R>
    static void Members(Visit& visit, R& r)
    {
        visit("Category", r.Category);
        visit("Text1", r.Text1);
    }
};

template <>
struct JsonRecord<ICategoryProperty> {
    static constexpr const char* kName = "ICategoryProperty";
    template <typename Visit, typename R>
    static void Members(Visit& visit, R& r)
    {
        visit("Text1", r.Text1);
        visit("Text2", r.Text2);
        visit("ParameterDefinitions", r.ParameterDefinitions);
    }
};

// Inherits the static Members, so JsonRecord<IAxis>::Members works like the written-out ones. The
// shape needs only members of the right names; the record types need not be related.
template <>
struct JsonRecord<IAxis> : ThreeTextsRecord {
    static constexpr const char* kName = "IAxis";
};

template <>
struct JsonRecord<ICoefficientDefinition> : TwoTextsRecord {
    static constexpr const char* kName = "ICoefficientDefinition";
};

template <>
struct JsonRecord<ICoefficient> : ValuedRecord {
    static constexpr const char* kName = "ICoefficient";
};

template <>
struct JsonRecord<IConditionDefinition> : ThreeTextsRecord {
    static constexpr const char* kName = "IConditionDefinition";
};

template <>
struct JsonRecord<ICondition> : ValuedRecord {
    static constexpr const char* kName = "ICondition";
};

template <>
struct JsonRecord<IXYPoint> {
    static constexpr const char* kName = "IXYPoint";
    template <typename Visit, typename R>
    static void Members(Visit& visit, R& r)
    {
        visit("X", r.X);
        visit("Y", r.Y);
    }
};

template <>
struct JsonRecord<ILimit> {
    static constexpr const char* kName = "ILimit";
    template <typename Visit, typename R>
    static void Members(Visit& visit, R& r)
    {
        visit("Min", r.Min);
        visit("Max", r.Max);
    }
};

template <>
struct JsonRecord<IPerformanceCurveDefinition> {
    static constexpr const char* kName = "IPerformanceCurveDefinition";
    template <typename Visit, typename R>
    static void Members(Visit& visit, R& r)
    {
        visit("Value", r.Value);
        visit("Text1", r.Text1);
        visit("Number", r.Number);
        visit("Text2", r.Text2);
        visit("Text3", r.Text3);
        visit("Text4", r.Text4);
        visit("CoefficientDefinitions", r.CoefficientDefinitions);
        visit("XAxis", r.XAxis);
        visit("YAxis", r.YAxis);
        visit("ConditionDefinition", r.ConditionDefinition);
    }
};

template <>
struct JsonRecord<IPerformanceCurve> {
    static constexpr const char* kName = "IPerformanceCurve";
    template <typename Visit, typename R>
    static void Members(Visit& visit, R& r)
    {
        visit("Value1", r.Value1);
        visit("Value2", r.Value2);
        visit("Coefficients", r.Coefficients);
        visit("Points", r.Points);
        visit("Limit", r.Limit);
    }
};

// Has the same two visits as ICoefficientDefinition, so the member names alone cannot tell which
// record was stored; kName does.
template <>
struct JsonRecord<IProject> : TwoTextsRecord {
    static constexpr const char* kName = "IProject";
};

} // namespace detail
} // namespace kestrel
