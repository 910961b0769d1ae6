// GetDifferences of an editing component and its clone, as equality sees them, on the four
// workloads: the clone equal, one parameter changed, and 1% of the parameters changed, each beside
// the source's operator== on the same pair, the least work that answers "do they differ". == stops
// at the first difference, so the one changed parameter is the last one == reaches; with 1%
// changed, == stops early, and the walk to the end is measured against == on the equal pair too.

#include "Paired.h"
#include "Workload.h"

#include <KestrelCore/Storage/Differences.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace kestrel_bench {
namespace {

using kestrel::IEditingProjectComponent;
using kestrel::IParameter;

enum class Edit { None, OneParameter, OnePercent };

// The source's clone, with the parameters `edit` names given a value of another text.
std::shared_ptr<IEditingProjectComponent> Edited(IEditingProjectComponent& source, Edit edit)
{
    auto clone = source.Clone();
    const std::vector<IParameter*> parameters = ParametersInOrder(*clone);
    if (edit == Edit::OneParameter)
        parameters.back()->Value += L" (edited)";
    if (edit == Edit::OnePercent)
        for (std::size_t i = 50; i < parameters.size(); i += 100)
            parameters[i]->Value += L" (edited)";
    return clone;
}

void Differences(benchmark::State& state, const WorkloadShape* shape, Edit edit)
{
    IEditingProjectComponent& source = Component(*shape);
    const auto edited = Edited(source, edit);
    const auto equalClone = source.Clone();
    std::size_t found = 0;
    const auto timeDiffering = [&] {
        std::vector<kestrel::Difference> differences;
        const double seconds = Seconds([&] { differences = kestrel::GetDifferences(source, *edited); });
        found = differences.size();
        return seconds;
    };
    const auto timeComparing = [&](const IEditingProjectComponent& other) {
        return [&] {
            bool equal = false;
            const double seconds = Seconds([&] { equal = source == other; });
            benchmark::DoNotOptimize(equal);
            return seconds;
        };
    };
    std::vector<NamedBaseline> baselines = {{"baseline", timeComparing(*edited)}};
    if (edit == Edit::OnePercent)
        baselines.push_back({"== equal pair", timeComparing(*equalClone)});
    RunPaired(state, timeDiffering, baselines);
    const std::size_t expected = edit == Edit::None           ? 0
                                 : edit == Edit::OneParameter ? 1
                                                              : (ParametersInOrder(*edited).size() + 49) / 100;
    if (found != expected)
        state.SkipWithError("the differences found are not the edits made");
    state.counters["elements"] = static_cast<double>(ElementCount(source));
    state.counters["differences"] = static_cast<double>(found);
}

const int kRegistered = [] {
    for (const WorkloadShape* shape : {&kSmall, &kMedium, &kLarge, &kExtraLarge}) {
        const std::string size = shape->name;
        RegisterPaired("Differences/equal/" + size, *shape, Differences, shape, Edit::None);
        RegisterPaired("Differences/one/" + size, *shape, Differences, shape, Edit::OneParameter);
        RegisterPaired("Differences/percent/" + size, *shape, Differences, shape, Edit::OnePercent);
    }
    return 0;
}();

} // namespace
} // namespace kestrel_bench
