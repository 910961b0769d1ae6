/*
 * Builds, for each curve primitive, a filled sample, a differing one, the state expected after a
 * move and a small change, for the typed suites to draw on. Shared templates carry the values for
 * records of the same shape, and the specialisations derive from them; the coefficient definition
 * has its own. Coefficients and conditions delegate their definition part to the RecordTraits of
 * that type. The records holding texts also list their buffers through Storage, while the number
 * pairs have none.
 */
#pragma once

// RecordTraits of the curve primitives, shared by the tests of the records built from them.

#include <KestrelCore/PerformanceCurves/IAxis.h>
#include <KestrelCore/PerformanceCurves/ICoefficient.h>
#include <KestrelCore/PerformanceCurves/ICoefficientDefinition.h>
#include <KestrelCore/PerformanceCurves/ICondition.h>
#include <KestrelCore/PerformanceCurves/IConditionDefinition.h>
#include <KestrelCore/PerformanceCurves/ILimit.h>
#include <KestrelCore/PerformanceCurves/IXYPoint.h>

#include "Support/ValueRecordTest.h"

#include <string>
#include <vector>

namespace kestrel_test {

using kestrel::IAxis;
using kestrel::ICoefficient;
using kestrel::ICoefficientDefinition;
using kestrel::ICondition;
using kestrel::IConditionDefinition;
using kestrel::ILimit;
using kestrel::IXYPoint;

// The three-text records: an axis and a condition definition.
template <typename T>
struct ThreeTextTraits {
    static T Make(const std::wstring& tag)
    {
        T r;
        r.Text1 = LongText(tag + L"-1");
        r.Text2 = LongText(tag + L"-2");
        r.Text3 = LongText(tag + L"-3");
        return r;
    }
    static T Filled() { return Make(L"filled"); }
    static T Other() { return Make(L"other"); }
    // The source of a move is expected to equal a default-constructed record, not merely to be in
    // some valid state.
    static T MovedFrom() { return T(); }
    static void Change(T& r) { r.Text3 += L"!"; }
    static Buffers Storage(const T& r) { return {r.Text1.data(), r.Text2.data(), r.Text3.data()}; }
};

template <>
struct RecordTraits<IAxis> : ThreeTextTraits<IAxis> {
};
template <>
struct RecordTraits<IConditionDefinition> : ThreeTextTraits<IConditionDefinition> {
};

template <>
struct RecordTraits<ICoefficientDefinition> {
    using T = ICoefficientDefinition;
    static T Make(const std::wstring& tag)
    {
        T r;
        r.Text1 = LongText(tag + L"-1");
        r.Text2 = LongText(tag + L"-2");
        return r;
    }
    static T Filled() { return Make(L"系数"); }
    static T Other() { return Make(L"other"); }
    static T MovedFrom() { return T(); }
    static void Change(T& r) { r.Text1.clear(); }
    static Buffers Storage(const T& r) { return {r.Text1.data(), r.Text2.data()}; }
};

// A coefficient or a condition: its definition's texts, then Value. A move keeps Value.
template <typename T>
struct ValuedTraits {
    using Definition = RecordTraits<decltype(T::Definition)>;
    // The decltype takes the member's own type, so one template serves both kinds of definition,
    // and MovedFrom can pass {} for a default one.
    static T Make(decltype(T::Definition) definition, double value)
    {
        T r;
        r.Definition = definition;
        r.Value = value;
        return r;
    }
    static T Filled() { return Make(Definition::Filled(), -0.125); }
    static T Other() { return Make(Definition::Other(), 1e300); }
    // Repeats the -0.125 of Filled, because only the definition is given up; the two numbers have
    // to change together.
    static T MovedFrom() { return Make({}, -0.125); }
    static void Change(T& r) { Definition::Change(r.Definition); }
    // Value lives inside the record itself and has no buffer to list.
    static Buffers Storage(const T& r) { return Definition::Storage(r.Definition); }
};

template <>
struct RecordTraits<ICoefficient> : ValuedTraits<ICoefficient> {
};
template <>
struct RecordTraits<ICondition> : ValuedTraits<ICondition> {
};

// The two-number aggregates: a move is a copy and leaves the source as it was.
template <typename T, double T::*First, double T::*Second>
struct PairTraits {
    static T Filled() { return T{1.5, -2.75}; }
    static T Other() { return T{1e-300, 42.0}; }
    static T MovedFrom() { return Filled(); }
    // Second points to Y of a point or Max of a limit, so Filled's {1.5, -2.75} becomes {1.5,
    // 0.5}.
    static void Change(T& r) { r.*Second = 0.5; }
};

template <>
struct RecordTraits<IXYPoint> : PairTraits<IXYPoint, &IXYPoint::X, &IXYPoint::Y> {
};
template <>
struct RecordTraits<ILimit> : PairTraits<ILimit, &ILimit::Min, &ILimit::Max> {
};

} // namespace kestrel_test
