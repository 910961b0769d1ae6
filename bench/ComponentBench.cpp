// IEditingProjectComponent::Clone and operator== on the four workloads, each beside the least
// work it must do: building the same objects by copy construction, and one walk comparing the
// same members. Clone also counts its allocations against the fewest possible.

#include "Paired.h"
#include "Support/LiveAllocations.h"
#include "Workload.h"

#include <KestrelCore/Legends/ILegend.h>
#include <KestrelCore/Paramters/IParameterDefinition.h>
#include <KestrelCore/Specifications/ISpecification.h>

#include <benchmark/benchmark.h>

#include <string>

namespace kestrel_bench {
namespace {

using kestrel::IEditingProjectComponent;
using kestrel::ILegend;
using kestrel::IParameter;
using kestrel::IParameterDefinition;
using kestrel::ISpecification;

template <typename Map, typename Same>
bool SameEntries(const Map& left, const Map& right, Same same)
{
    if (left.size() != right.size())
        return false;
    auto r = right.begin();
    for (auto l = left.begin(); l != left.end(); ++l, ++r) {
        if (l->first != r->first || !l->second != !r->second)
            return false;
        if (l->second && !same(*l->second, *r->second))
            return false;
    }
    return true;
}

// The comparison's floor: one walk over the same entries comparing the same members, values that
// are equal as texts taken as matching without a conversion.
bool OneWalkEqual(const IEditingProjectComponent& l, const IEditingProjectComponent& r)
{
    const auto sameParameter = [](const IParameter& a, const IParameter& b) {
        return a.ParameterDefinition && b.ParameterDefinition && a.Value == b.Value &&
               SameDefinition(*a.ParameterDefinition, *b.ParameterDefinition);
    };
    return l.Text1 == r.Text1 && l.Text2 == r.Text2 && l.Text3 == r.Text3 && l.Number == r.Number &&
           l.Text4 == r.Text4 && l.Text5 == r.Text5 &&
           SameEntries(l.ParameterDefinitions, r.ParameterDefinitions, SameDefinition) &&
           SameEntries(l.Specifications, r.Specifications,
                       [&](const ISpecification& a, const ISpecification& b) {
                           return a.Text1 == b.Text1 && a.Text2 == b.Text2 &&
                                  SameEntries(a.Parameters, b.Parameters, sameParameter);
                       }) &&
           SameEntries(l.Legends, r.Legends, [](const ILegend& a, const ILegend& b) { return a.Id == b.Id; });
}

// A clone, or a baseline's copy, made once; the time of making it, its release left out.
template <typename Make>
double TimeMaking(Make make)
{
    std::shared_ptr<IEditingProjectComponent> made;
    const double seconds = Seconds([&] { made = make(); });
    benchmark::DoNotOptimize(made.get());
    return seconds;
}

void Clone(benchmark::State& state, const WorkloadShape* shape)
{
    IEditingProjectComponent& source = Component(*shape);
    // Counted on a clone of its own, untimed, as the count is the same for every clone: counting
    // takes a locked add in operator new for each allocation, which the baselines do not pay and
    // which alone made up a tenth of a clone's time on some processors.
    kestrel_test::StartFailingAllocation(0); // count only
    source.Clone().reset();
    const long long allocations = kestrel_test::StopFailingAllocation();
    const Measured clone = [&] { return TimeMaking([&] { return source.Clone(); }); };
    RunPaired(state, clone,
              {{"baseline", [&] { return TimeMaking([&] { return CopyBuild(source, false); }); }},
               {"baseline+lookups", [&] { return TimeMaking([&] { return CopyBuild(source, true); }); }}});
    state.counters["elements"] = static_cast<double>(ElementCount(source));
    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["minimum"] = static_cast<double>(MinimumCloneAllocations(source));
}

// The source against its clone.
void Equal(benchmark::State& state, const WorkloadShape* shape)
{
    IEditingProjectComponent& source = Component(*shape);
    const auto clone = source.Clone();
    const auto timeComparing = [&](auto compare) {
        bool equal = false;
        const double seconds = Seconds([&] { equal = compare(); });
        benchmark::DoNotOptimize(equal);
        if (!equal)
            state.SkipWithError("a clone compared unequal to its source");
        return seconds;
    };
    RunPaired(state, [&] { return timeComparing([&] { return source == *clone; }); },
              {{"baseline", [&] { return timeComparing([&] { return OneWalkEqual(source, *clone); }); }}});
    state.counters["elements"] = static_cast<double>(ElementCount(source));
}

const int kRegistered = [] {
    for (const WorkloadShape* shape : {&kSmall, &kMedium, &kLarge, &kExtraLarge}) {
        const std::string size = shape->name;
        RegisterPaired("Clone/" + size, *shape, Clone, shape);
        RegisterPaired("Equal/" + size, *shape, Equal, shape);
    }
    return 0;
}();

} // namespace
} // namespace kestrel_bench
