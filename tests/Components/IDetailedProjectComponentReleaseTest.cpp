// Runs in its own executable: it counts live heap blocks through a replaced global operator new.

#include <KestrelCore/Components/IDetailedProjectComponent.h>
#include <KestrelCore/Components/IProjectComponent.h>

#include "ComponentTraits.h"
#include "Support/LiveAllocations.h"

#include <gtest/gtest.h>

namespace {

using kestrel::IDetailedProjectComponent;
using kestrel::IProjectComponent;
using kestrel_test::LiveAllocations;

// Each case fills one part of a record, deletes it through its base pointer and compares block
// counts, so a leak is traced to the part that caused it.
TEST(DetailedProjectComponentReleaseTest, DestroyingThroughTheBasePointerReleasesEveryMember)
{
    const struct {
        const char* part;
        // A plain function pointer, so the lambdas below can't capture anything.
        void (*fill)(IDetailedProjectComponent& c);
    } cases[] = {
        {"inherited texts",
         [](IDetailedProjectComponent& c) {
             // Assigning through the base reference replaces the inherited members only and leaves
             // the detail empty.
             static_cast<IProjectComponent&>(c) = kestrel_test::RecordTraits<IProjectComponent>::Filled();
         }},
        {"list",
         [](IDetailedProjectComponent& c) {
             // The temporary record is destroyed at the end of this statement, so its blocks are
             // gone before the next reading.
             c.TextList = kestrel_test::RecordTraits<IDetailedProjectComponent>::Filled().TextList;
         }},
        {"map",
         [](IDetailedProjectComponent& c) {
             c.TextListMap = kestrel_test::RecordTraits<IDetailedProjectComponent>::Filled().TextListMap;
         }},
        {"pairs",
         [](IDetailedProjectComponent& c) {
             const auto filled = kestrel_test::RecordTraits<IDetailedProjectComponent>::Filled();
             c.TextPair1 = filled.TextPair1;
             // The long text is used on both sides, because the filled second pair holds only ""
             // and "v2", which fit the short-string buffer and would allocate nothing.
             c.TextPair2 = {filled.TextPair1.second, filled.TextPair1.second};
             c.TextPair3 = filled.TextPair1;
         }},
        {"every member",
         [](IDetailedProjectComponent& c) { c = kestrel_test::RecordTraits<IDetailedProjectComponent>::Filled(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.part);
        // Nothing between the two readings but the record's own life allocates.
        const long long before = LiveAllocations();
        auto* detailed = new IDetailedProjectComponent();
        c.fill(*detailed);
        const long long held = LiveAllocations() - before;
        IProjectComponent* base = detailed;
        // Relies on the virtual destructor; without one, deleting a derived object through its
        // base is undefined.
        delete base;
        const long long left = LiveAllocations() - before;

        // The record itself is one block, so a count of 1 would mean that the fill put nothing on
        // the heap and the case proved nothing.
        EXPECT_GT(held, 1) << "the record and storage of its filled part";
        EXPECT_EQ(left, 0);
    }
}

} // namespace
