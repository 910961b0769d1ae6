#pragma once

// RecordTraits of the component records, for the special-member suites and the allocation suite.

#include <KestrelCore/Components/IComponent.h>
#include <KestrelCore/Components/IDetailedProjectComponent.h>
#include <KestrelCore/Components/IEditingProjectComponent.h>
#include <KestrelCore/Components/IProjectComponent.h>
#include <KestrelCore/Components/IPublicComponent.h>
#include <KestrelCore/Components/ProjectComponentExistingCheck.h>

#include "Legends/LegendTraits.h"
#include "Paramters/ParameterTraits.h"
#include "Specifications/SpecificationTraits.h"
#include "Support/ValueRecordTest.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace kestrel_test {

using kestrel::IComponent;
using kestrel::IDetailedProjectComponent;
using kestrel::IEditingProjectComponent;
using kestrel::IProjectComponent;
using kestrel::IPublicComponent;
using kestrel::ProjectComponentExistingCheck;

// A quiet NaN with a payload: equal to nothing, so only its bits show that it was copied as is.
inline double NaNWithPayload()
{
    const std::uint64_t bits = 0x7ff800000000beefULL;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// A component record of type T with every IComponent member, and every IProjectComponent member
// where T is one, away from its default; some texts are long enough to live outside the
// short-string buffer.
template <typename T>
T FilledComponent()
{
    T c;
    c.Text1 = L"id-0001";
    c.Name = L"离心风机 Fan.qcx";
    c.Text2 = L"a";
    c.Text3 = L"b";
    c.Text4 = L"c";
    c.Text5 = L"d";
    c.Text6 = L"a text long enough to live outside the short-string buffer";
    if constexpr (std::is_base_of<IProjectComponent, T>::value) {
        c.Number1 = 7;
        c.Number2 = -42;
        c.Text7 = L"seven";
        c.Text8 = L"八";
        c.Status = L"RELEASED";
        c.Text9 = L"nine, long enough to live outside the short-string buffer";
        c.Value = NaNWithPayload();
        c.IsSyncable = true;
        c.IsUpdatable = true;
        c.VersionInLocalDb = L"2.0.1";
        c.VersionInDocument = L"1.9.0-a version text long enough for the heap";
    }
    return c;
}

// A component record of type T to assign over.
template <typename T>
T OtherComponent()
{
    T c;
    c.Name = LongText(L"other");
    return c;
}

// IComponent and IPublicComponent: the seven texts. Neither has moves of its own: a move copies.
template <typename T>
struct ComponentTextTraits {
    static T Filled() { return FilledComponent<T>(); }
    static T Other() { return OtherComponent<T>(); }
    static T MovedFrom() { return Filled(); }
    static void Change(T& r) { r.Text6[0] = L'#'; }
};

template <>
struct RecordTraits<IComponent> : ComponentTextTraits<IComponent> {
};
template <>
struct RecordTraits<IPublicComponent> : ComponentTextTraits<IPublicComponent> {
};

template <>
struct RecordTraits<IProjectComponent> {
    using T = IProjectComponent;
    static T Filled() { return FilledComponent<T>(); }
    static T Other() { return OtherComponent<T>(); }
    static T MovedFrom() { return Filled(); } // no moves of its own: a move copies
    static void Change(T& r) { r.Text9[0] = L'#'; }
};

template <>
struct RecordTraits<ProjectComponentExistingCheck> {
    using T = ProjectComponentExistingCheck;
    static T Make(bool flag, int number)
    {
        T r;
        r.Flag = flag;
        r.Number = number;
        return r;
    }
    static T Filled() { return Make(true, 12); }
    static T Other() { return Make(false, 3); }
    static T MovedFrom() { return Filled(); } // no moves of its own: a move copies
    static void Change(T& r) { r.Number = 0; }
};

// A move takes the detail and copies the inherited part.
template <>
struct RecordTraits<IDetailedProjectComponent> {
    using T = IDetailedProjectComponent;
    // Texts short and long, a map whose keys were inserted out of order, an entry with an empty
    // list, and pairs with one empty side.
    static T Filled()
    {
        T r = FilledComponent<T>();
        r.TextList = {L"first", L"a second text long enough to live outside the short-string buffer", L"第三"};
        r.TextListMap = {{L"b", {L"b1", L"b2"}},
                         {L"a", {}},
                         {L"长", {L"a mapped text long enough to live outside the short buffer"}}};
        r.TextPair1 = {L"k1", L"v1, a text long enough to live outside the short-string buffer"};
        r.TextPair2 = {L"", L"v2"};
        r.TextPair3 = {L"k3", L""};
        return r;
    }
    static T Other() { return OtherComponent<T>(); }
    static T Sized(int extra)
    {
        const T filled = Filled();
        T r = OtherComponent<T>();
        r.TextList = ShortTexts(SizedCount(filled.TextList.size(), extra));
        for (const auto& key : ShortTexts(SizedCount(filled.TextListMap.size(), extra)))
            r.TextListMap[key] = {key};
        return r;
    }
    static T MovedFrom() { return FilledComponent<T>(); } // the inherited part kept, the detail gone
    static void Change(T& r) { r.TextListMap.at(L"b").push_back(L"added inside a mapped list"); }
};

// Copies share every element, so Tie follows each one by its address and its content.
template <>
struct RecordTraits<IEditingProjectComponent> {
    using T = IEditingProjectComponent;
    // The texts and Number of Filled(), also those of the editing-component tests' sample.
    static void FillTexts(T& c)
    {
        c.Text1 = L"FCU-01";
        c.Text2 = LongText(L"风机盘管");
        c.Text3 = L"t3";
        c.Number = 12;
        c.Text4 = LongText(L"t4");
        c.Text5 = LongText(L"t5");
    }
    // Every member filled, with fresh elements: every definition of `d`, two specifications sharing
    // them, one without the definition that no map holds, legends, and an empty entry in each map.
    static T Make(const Definitions& d)
    {
        T c;
        FillTexts(c);
        c.ParameterDefinitions = d.Map();
        auto large = std::make_shared<ISpecification>(SpecificationOf(d, L"Large"));
        large->Parameters.erase(L"g");
        c.Specifications = {
            {L"S", std::make_shared<ISpecification>(SpecificationOf(d, L"Small"))}, {L"L", large}, {L"none", nullptr}};
        c.Legends = {{1, std::make_shared<ILegend>(RecordTraits<ILegend>::Filled())},
                     {-2, std::make_shared<ILegend>(RecordTraits<ILegend>::Make(200, L"侧面"))},
                     {5, nullptr}};
        return c;
    }
    // The same elements on every call, so that two Filled() compare equal; the maps are assigned
    // one by one, so that Filled() does not rest on the copy it serves to test.
    static T Filled()
    {
        static const T elements = Make(Definitions());
        T r;
        FillTexts(r);
        r.ParameterDefinitions = elements.ParameterDefinitions;
        r.Specifications = elements.Specifications;
        r.Legends = elements.Legends;
        return r;
    }
    static T Other()
    {
        T r;
        r.Text1 = LongText(L"other");
        r.Specifications = {{L"S", std::make_shared<ISpecification>(RecordTraits<ISpecification>::Other())}};
        r.Legends = {{9, std::make_shared<ILegend>(RecordTraits<ILegend>::Other())}};
        return r;
    }
    static T Sized(int extra)
    {
        const T filled = Filled();
        T r = Other();
        r.Specifications.clear();
        r.Legends.clear();
        for (const auto& key : ShortTexts(SizedCount(filled.ParameterDefinitions.size(), extra)))
            r.ParameterDefinitions[key] = std::make_shared<IParameterDefinition>();
        for (const auto& key : ShortTexts(SizedCount(filled.Specifications.size(), extra)))
            r.Specifications[key] = std::make_shared<ISpecification>();
        const auto legends = SizedCount(filled.Legends.size(), extra);
        for (std::size_t i = 0; i < legends; ++i)
            r.Legends[static_cast<int>(i)] = std::make_shared<ILegend>();
        return r;
    }
    static T MovedFrom() { return Filled(); } // no moves of its own: a move copies
    static void Change(T& r) { r.Specifications.erase(L"L"); }
};

} // namespace kestrel_test
