// Merge of two edits of an editing component, each its clone with 1% of its parameters changed
// (a quarter of those the same way on both sides, a tenth differently, so that the merge takes
// edits from both, takes some once and names some conflicts), beside its floor: what the merge
// must at least do, two member-by-member GetDifferences from the base (one per edit) and one Clone
// (the new objects of the result), timed one after the other as one side.

#include "Paired.h"
#include "Workload.h"

#include <KestrelCore/Storage/Differences.h>
#include <KestrelCore/Storage/Merge.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace kestrel_bench {
namespace {

using kestrel::IEditingProjectComponent;
using kestrel::IParameter;

void MergeEdits(benchmark::State& state, const WorkloadShape* shape)
{
    IEditingProjectComponent& base = Component(*shape);
    const auto ours = base.Clone();
    const auto theirs = base.Clone();
    const std::vector<IParameter*> mine = ParametersInOrder(*ours);
    const std::vector<IParameter*> other = ParametersInOrder(*theirs);
    std::size_t expectedConflicts = 0;
    for (std::size_t i = 50, n = 0; i < mine.size(); i += 100, ++n) {
        mine[i]->Value += L" (ours)";
        if (n % 4 == 0)
            other[i]->Value += L" (ours)"; // the same edit on both sides
        else if (n % 10 == 5) {
            other[i]->Value += L" (theirs)"; // a conflict
            ++expectedConflicts;
        }
    }
    for (std::size_t i = 75; i < other.size(); i += 100)
        other[i]->Value += L" (theirs)";

    std::size_t conflicts = 0;
    const auto timeMerge = [&] {
        IEditingProjectComponent merged;
        std::vector<kestrel::Conflict> found;
        const double seconds = Seconds([&] { found = kestrel::Merge(base, *ours, *theirs, merged); });
        conflicts = found.size();
        return seconds;
    };
    const auto timeFloor = [&] {
        std::vector<kestrel::Difference> toOurs;
        std::vector<kestrel::Difference> toTheirs;
        std::shared_ptr<IEditingProjectComponent> clone;
        const double seconds = Seconds([&] {
            toOurs = kestrel::GetDifferences(base, *ours, kestrel::DifferenceView::MemberByMember);
            toTheirs = kestrel::GetDifferences(base, *theirs, kestrel::DifferenceView::MemberByMember);
            clone = base.Clone();
        });
        benchmark::DoNotOptimize(clone.get());
        return seconds;
    };
    RunPaired(state, timeMerge, {{"floor", timeFloor}});
    if (conflicts != expectedConflicts)
        state.SkipWithError("the conflicts found are not the ones made");
    state.counters["elements"] = static_cast<double>(ElementCount(base));
    state.counters["conflicts"] = static_cast<double>(conflicts);
}

const int kRegistered = [] {
    for (const WorkloadShape* shape : {&kSmall, &kMedium, &kLarge, &kExtraLarge}) {
        benchmark::RegisterBenchmark((std::string("Merge/percent/") + shape->name).c_str(), MergeEdits, shape)
            ->UseManualTime();
    }
    return 0;
}();

} // namespace
} // namespace kestrel_bench
