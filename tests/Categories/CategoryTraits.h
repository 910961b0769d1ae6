#pragma once

// RecordTraits of the category records, for the special-member suites and the allocation suite.

#include <KestrelCore/Categories/ICategory.h>
#include <KestrelCore/Categories/ICategoryMapping.h>
#include <KestrelCore/Categories/ICategoryProperty.h>
#include <KestrelCore/Paramters/IParameterDefinition.h>

#include "Paramters/ParameterTraits.h"
#include "Support/ValueRecordTest.h"

#include <memory>
#include <string>
#include <vector>

namespace kestrel_test {

using kestrel::ICategory;
using kestrel::ICategoryMapping;
using kestrel::ICategoryProperty;
using kestrel::IParameterDefinition;
using kestrel::ParameterDefinitionMap;

using Texts = std::vector<std::wstring>;

template <>
struct RecordTraits<ICategory> {
    using T = ICategory;
    static T Make(const std::wstring& tag, bool isLeaf)
    {
        T r;
        r.Number1 = 11;
        r.Text1 = LongText(tag + L"-1");
        r.Text2 = LongText(tag + L"-2");
        r.Number2 = -22;
        r.Text3 = LongText(tag + L"-3");
        r.Value = 3.5e-7;
        r.Number3 = 33;
        r.Text4 = LongText(tag + L"-4");
        r.Text5 = LongText(tag + L"-5");
        r.TextList = {LongText(tag + L"-a"), L"", LongText(tag + L"-c")};
        r.Number4 = 0;
        r.SetIsLeaf(isLeaf);
        return r;
    }
    static T Filled() { return Make(L"暖通空调", false); }
    // Short list texts, so that a copy of Filled() over it allocates part way through the list.
    static T Other()
    {
        T r = Make(L"other", true);
        r.TextList = {L"o", L"", L"c"};
        return r;
    }
    static T Sized(int extra)
    {
        T r = Make(L"other", true);
        r.TextList = ShortTexts(SizedCount(Filled().TextList.size(), extra));
        return r;
    }
    static T MovedFrom() { return Filled(); } // moves copy
    static void Change(T& r) { r.TextList[2] += L"!"; }
};

template <>
struct RecordTraits<ICategoryMapping> {
    using T = ICategoryMapping;
    using Category = RecordTraits<ICategory>;
    static T Make(const ICategory& category, const std::wstring& text)
    {
        T r;
        r.Category = category;
        r.Text1 = text;
        return r;
    }
    static T Filled() { return Make(Category::Filled(), LongText(L"mapped-to")); }
    static T Other() { return Make(Category::Other(), LongText(L"elsewhere")); }
    static T Sized(int extra) { return Make(Category::Sized(extra), LongText(L"elsewhere")); }
    static T MovedFrom() { return Filled(); } // moves copy
    // A copy of a non-leaf mapping made a leaf must leave its source's category alone.
    static void Change(T& r) { r.Category.SetIsLeaf(true); }
};

template <>
struct RecordTraits<ICategoryProperty> {
    using T = ICategoryProperty;
    // The same definition objects on every call, so that two Filled() properties compare equal.
    static T Filled()
    {
        static const ParameterDefinitionMap shared = {
            {L"功率", Definition(L"功率")}, {L"Empty", nullptr}, {L"Flow", Definition(L"Flow")}};
        T r;
        r.Text1 = LongText(L"property-1");
        r.Text2 = LongText(L"property-2");
        r.ParameterDefinitions = shared;
        return r;
    }
    static T Other()
    {
        T r;
        r.Text1 = L"x";
        r.ParameterDefinitions = {{L"Flow", Definition(L"Flow")}, {L"Zeta", Definition(L"Zeta")}};
        return r;
    }
    static T Sized(int extra)
    {
        T r = Other();
        r.ParameterDefinitions.clear();
        for (const auto& key : ShortTexts(SizedCount(Filled().ParameterDefinitions.size(), extra)))
            r.ParameterDefinitions[key] = Definition(key);
        return r;
    }
    static T MovedFrom() { return Filled(); } // moves copy
    static void Change(T& r) { r.ParameterDefinitions.erase(L"Flow"); }
};

} // namespace kestrel_test
