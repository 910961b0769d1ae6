#pragma once

// RecordTraits of ILegend, for the special-member suites and the allocation suite.

#include <KestrelCore/Legends/ILegend.h>

#include "Support/ValueRecordTest.h"

#include <string>

namespace kestrel_test {

using kestrel::ILegend;

template <>
struct RecordTraits<ILegend> {
    using T = ILegend;
    // Every member away from its default.
    static T Make(long long id, const std::wstring& tag)
    {
        T r;
        r.Id = id;
        r.Text1 = LongText(tag + L"-1");
        r.Number = 7;
        r.Text2 = tag + L".svg";
        r.Text3 = LongText(tag + L"-3");
        return r;
    }
    static T Filled() { return Make(100, L"平面"); }
    static T Other() { return Make(7, L"other"); }
    static T MovedFrom() { return Filled(); } // moves copy
    static void Change(T& r) { r.Text3[0] = L'#'; }
};

} // namespace kestrel_test
