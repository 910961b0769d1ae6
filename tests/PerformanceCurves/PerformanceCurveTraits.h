/*
 * Builds sample curves and curve definitions on top of the primitives' traits, which supply the
 * texts of nested axes, conditions and coefficient definitions. In both specialisations Make turns
 * a tag, counts and numbers into a full record; Filled and Other call it with different arguments,
 * and Sized starts from a Make without coefficients and appends its own. MovedFrom and Change are
 * written against the values and counts of Filled, so a change to its arguments has to be carried
 * into them.
 */
#pragma once

// RecordTraits of the curve and curve-definition records, for the special-member suites and the
// allocation suite.

#include <KestrelCore/PerformanceCurves/IPerformanceCurve.h>
#include <KestrelCore/PerformanceCurves/IPerformanceCurveDefinition.h>

#include "CurvePrimitiveTraits.h"

#include <string>
#include <vector>

namespace kestrel_test {

using kestrel::IPerformanceCurve;
using kestrel::IPerformanceCurveDefinition;

template <>
struct RecordTraits<IPerformanceCurveDefinition> {
    using T = IPerformanceCurveDefinition;
    static T Make(const std::wstring& tag, int coefficients, double value, int number)
    {
        T r;
        r.Value = value;
        r.Text1 = LongText(tag + L"-1");
        r.Number = number;
        r.Text2 = LongText(tag + L"-2");
        r.Text3 = LongText(tag + L"-3");
        r.Text4 = LongText(tag + L"-4");
        // The index joins the tag, so the coefficients of one record differ: filled0, filled1 and
        // filled2 for Filled.
        for (int i = 0; i < coefficients; ++i)
            r.CoefficientDefinitions.push_back(RecordTraits<ICoefficientDefinition>::Make(tag + std::to_wstring(i)));
        r.XAxis = RecordTraits<IAxis>::Make(tag + L"-流量");
        r.YAxis = RecordTraits<IAxis>::Make(tag + L"-扬程");
        r.ConditionDefinition = RecordTraits<IConditionDefinition>::Make(tag + L"-condition");
        return r;
    }
    static T Filled() { return Make(L"filled", 3, 2.5, -7); }
    static T Other() { return Make(L"other", 5, -1.0, 12); }
    static T Sized(int extra)
    {
        T r = Make(L"other", 0, -1.0, 12);
        for (const auto& text : ShortTexts(SizedCount(Filled().CoefficientDefinitions.size(), extra))) {
            ICoefficientDefinition definition;
            definition.Text1 = definition.Text2 = text;
            r.CoefficientDefinitions.push_back(definition);
        }
        return r;
    }
    // Only the two numbers of Filled survive a move; texts, coefficient list, axes and condition
    // are back at their defaults.
    static T MovedFrom()
    {
        T r;
        r.Value = 2.5;
        r.Number = -7;
        return r;
    }
    static void Change(T& r)
    {
        // Needs at least two coefficients; Filled has three.
        r.CoefficientDefinitions[1].Text2 = L"changed";
        r.YAxis.Text1 = L"changed";
    }
    static Buffers Storage(const T& r)
    {
        return {r.Text1.data(),
                r.Text2.data(),
                r.Text3.data(),
                r.Text4.data(),
                r.CoefficientDefinitions.data(),
                r.XAxis.Text1.data(),
                r.YAxis.Text3.data(),
                r.ConditionDefinition.Text2.data()};
    }
};

template <>
struct RecordTraits<IPerformanceCurve> {
    using T = IPerformanceCurve;
    // For Filled, base 0.75 gives Value1 0.75, Value2 -0.75, coefficient values 0, 0.75 and 1.5,
    // points from (0.75, 0.75) to (9.75, -8.25) and the limit {-0.75, 1.5}.
    static T Make(const std::wstring& tag, int coefficients, int points, double base)
    {
        T r;
        r.Value1 = base;
        r.Value2 = -base;
        for (int i = 0; i < coefficients; ++i) {
            ICoefficient c;
            c.Definition = RecordTraits<ICoefficientDefinition>::Make(tag + std::to_wstring(i));
            c.Value = base * i;
            r.Coefficients.push_back(c);
        }
        for (int i = 0; i < points; ++i)
            r.Points.push_back(IXYPoint{base + i, base - i});
        r.Limit = ILimit{-base, base * 2};
        return r;
    }
    // Three coefficients and ten points; Other has five and two, so assignments shrink and grow.
    static T Filled() { return Make(L"filled", 3, 10, 0.75); }
    static T Other() { return Make(L"other", 5, 2, 40.0); }
    static T Sized(int extra)
    {
        const T filled = Filled();
        T r = Make(L"other", 0, static_cast<int>(SizedCount(filled.Points.size(), extra)), 40.0);
        for (const auto& text : ShortTexts(SizedCount(filled.Coefficients.size(), extra))) {
            ICoefficient coefficient;
            coefficient.Definition.Text1 = coefficient.Definition.Text2 = text;
            r.Coefficients.push_back(coefficient);
        }
        return r;
    }
    static T MovedFrom()
    {
        T r;
        r.Value1 = 0.75;
        r.Value2 = -0.75;
        // Max is twice the base of Filled, as in Make: 0.75 * 2 = 1.5.
        r.Limit = ILimit{-0.75, 1.5};
        return r;
    }
    static void Change(T& r)
    {
        r.Coefficients[0].Definition.Text1 = L"changed";
        // The last of Filled's ten points; a record from Other, with two, would be indexed out of
        // range.
        r.Points[9].Y = 1e9;
    }
    // The coefficients' texts belong to elements inside the listed array, so they go along when
    // the array changes owner.
    static Buffers Storage(const T& r) { return {r.Coefficients.data(), r.Points.data()}; }
};

} // namespace kestrel_test
