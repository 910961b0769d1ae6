/*
 * Builds two filled IProject samples that differ in both texts, and derives from the type the
 * default, edited and buffer-address forms that generic record tests need.
 */
#pragma once

// RecordTraits of IProject, for the special-member suites and the allocation suite.

#include <KestrelCore/Projects/IProject.h>

#include "Support/ValueRecordTest.h"

#include <string>

namespace kestrel_test {

using kestrel::IProject;

template <>
struct RecordTraits<IProject> {
    static IProject Make(const std::wstring& id, const std::wstring& name)
    {
        IProject r;
        r.Text1 = LongText(id);
        r.Text2 = LongText(name);
        return r;
    }
    static IProject Filled() { return Make(L"P-2024-0001", L"综合楼 Office"); }
    static IProject Other() { return Make(L"P-1999-0042", L"Depot"); }
    static IProject MovedFrom() { return IProject(); }
    // Needs a non-empty Text2: index 0 of an empty string is its terminator, which must not be
    // overwritten.
    static void Change(IProject& r) { r.Text2[0] = L'#'; }
    static Buffers Storage(const IProject& r) { return {r.Text1.data(), r.Text2.data()}; }
};

} // namespace kestrel_test
