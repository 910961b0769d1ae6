#pragma once

// RecordTraits of ISpecification, for the special-member suites and the allocation suite.

#include <KestrelCore/Specifications/ISpecification.h>

#include "Paramters/ParameterTraits.h"
#include "Support/ValueRecordTest.h"

#include <map>
#include <memory>
#include <string>

namespace kestrel_test {

using kestrel::ISpecification;

// Parameters of every kind: definitions shared within and across specifications, an empty entry,
// one without a definition and one whose definition no map holds.
inline ISpecification SpecificationOf(const Definitions& d, const std::wstring& tag)
{
    ISpecification s;
    s.Text1 = LongText(tag);
    s.Text2 = L"t2";
    s.Parameters = {{L"a", Parameter(d.kind, L"1")},
                    {L"b", Parameter(d.angle, L"0.5")},
                    {L"c", Parameter(d.logic, L" TRUE ")},
                    {L"d", nullptr},
                    {L"e", Parameter(nullptr, LongText(L"free"))},
                    {L"f", Parameter(d.count, L"12")},
                    {L"g", Parameter(d.orphan, L"x")},
                    {LongText(L"h"), Parameter(d.angle, L"1.5707963267948966")}};
    return s;
}

template <>
struct RecordTraits<ISpecification> {
    using T = ISpecification;
    // The same parameter objects on every call, so that two Filled() compare equal; built member by
    // member, so that Filled() does not rest on the copy it serves to test.
    static T Filled()
    {
        static const auto parameters = SpecificationOf(Definitions(), L"Small").Parameters;
        T r;
        r.Text1 = LongText(L"Small");
        r.Text2 = L"t2";
        r.Parameters = parameters;
        return r;
    }
    static T Other()
    {
        T r;
        r.Text2 = LongText(L"other");
        r.Parameters = {{L"z", std::make_shared<IParameter>(RecordTraits<IParameter>::Other())}};
        return r;
    }
    static T Sized(int extra)
    {
        T r = Other();
        r.Parameters.clear();
        for (const auto& key : ShortTexts(SizedCount(Filled().Parameters.size(), extra)))
            r.Parameters[key] = std::make_shared<IParameter>(RecordTraits<IParameter>::Other());
        return r;
    }
    static T MovedFrom() { return Filled(); } // moves copy
    static void Change(T& r) { r.Parameters.erase(L"a"); }
};

} // namespace kestrel_test
