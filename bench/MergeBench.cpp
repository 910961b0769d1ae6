// Merge of two edits of an editing component, each its clone with 1% of its parameters changed
// (a quarter of those the same way on both sides, a tenth differently, so that the merge takes
// edits from both, takes some once and names some conflicts), beside its floor: what the merge
// must at least do, two member-by-member GetDifferences from the base (one per edit) and one Clone
// (the new objects of the result), timed one after the other as one side. Also from 100,000 to
// 1,000,000 parameters, where the time per element shows how the merge grows; and, on Linux, the
// peak of the memory the merge takes beyond the three inputs, over what the three inputs' records
// take ("peak over inputs"; the peak of the whole process is that plus one).

#include "Paired.h"
#include "Workload.h"

#include <KestrelCore/Storage/Differences.h>
#include <KestrelCore/Storage/Merge.h>

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#  include <malloc.h>
#endif

namespace kestrel_bench {
namespace {

using kestrel::IEditingProjectComponent;
using kestrel::IParameter;

// 250 specifications of 400 parameters, and 1,000 of 1,000; one round each.
const WorkloadShape kHundredThousand = {"100k", 5000, 250, 400, 50, 1};
const WorkloadShape kMillion = {"1M", 20000, 1000, 1000, 50, 1};

#if defined(__GLIBC__)
// The bytes the heap holds now.
double HeapBytes()
{
    return static_cast<double>(mallinfo2().uordblks);
}

// The resident set's kilobytes now and at its peak since the last ResetPeak.
double StatusKilobytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0)
            return std::stod(line.substr(std::string(field).size()));
    }
    return 0;
}

void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The peak of the memory `work` takes beyond what the process held before it, over `inputs` bytes.
template <typename Work>
double PeakOver(double inputs, Work&& work)
{
    malloc_trim(0);
    ResetPeak();
    const double before = StatusKilobytes("VmRSS:");
    work();
    return (StatusKilobytes("VmHWM:") - before) * 1024 / inputs;
}
#endif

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
#if defined(__GLIBC__)
    if (shape == &kHundredThousand || shape == &kMillion) {
        const double heap = HeapBytes();
        std::shared_ptr<IEditingProjectComponent> copy = base.Clone();
        const double one = HeapBytes() - heap;
        copy.reset();
        state.counters["peak over inputs"] = PeakOver(3 * one, [&] {
            IEditingProjectComponent merged;
            kestrel::Merge(base, *ours, *theirs, merged);
        });
    }
#endif
    if (conflicts != expectedConflicts)
        state.SkipWithError("the conflicts found are not the ones made");
    state.counters["elements"] = static_cast<double>(ElementCount(base));
    state.counters["conflicts"] = static_cast<double>(conflicts);
}

const int kRegistered = [] {
    for (const WorkloadShape* shape : {&kSmall, &kMedium, &kLarge, &kExtraLarge, &kHundredThousand, &kMillion}) {
        benchmark::RegisterBenchmark((std::string("Merge/percent/") + shape->name).c_str(), MergeEdits, shape)
            ->UseManualTime();
    }
    return 0;
}();

} // namespace
} // namespace kestrel_bench
