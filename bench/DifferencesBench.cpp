// GetDifferences of an editing component and its clone, as equality sees them, on the four
// workloads: the clone equal, one parameter changed, and 1% of the parameters changed, each beside
// the source's operator== on the same pair, the least work that answers "do they differ". == stops
// at the first difference, so the one changed parameter is the last one == reaches; with 1%
// changed, == stops early, and the walk to the end is measured against == on the equal pair too.
//
// The member-by-member view of the same pair, read from their documents as a caller comparing two
// files has them, beside the equality view of that pair, which walks the same records without
// looking at sharing. The memory a list of differences takes, beside the length of its texts: 40,000
// parameters each given a definition of its own, where they shared one, are 40,000 entries of a
// reference before and a whole definition after. The JSON Patch of the two documents beside the
// reading of both, which the patch must do to check them.

#include "Paired.h"
#include "Workload.h"

#include <KestrelCore/Storage/Differences.h>
#include <KestrelCore/Storage/Json.h>
#include <KestrelCore/Storage/Merge.h>

#include <benchmark/benchmark.h>

#if defined(__GLIBC__)
#  include <malloc.h>
#endif

#include <algorithm>
#include <map>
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

// The records of the source's and its edited clone's documents, read back.
struct DocumentPair {
    std::string before;
    std::string after;
    IEditingProjectComponent a;
    IEditingProjectComponent b;
};

const DocumentPair& Documents(const WorkloadShape& shape)
{
    static std::map<const WorkloadShape*, std::unique_ptr<DocumentPair>> pairs;
    auto& pair = pairs[&shape];
    if (!pair) {
        pair = std::make_unique<DocumentPair>();
        IEditingProjectComponent& source = Component(shape);
        if (!kestrel::WriteJson(source, pair->before) ||
            !kestrel::WriteJson(*Edited(source, Edit::OnePercent), pair->after) ||
            !kestrel::ReadJson(pair->before, pair->a) || !kestrel::ReadJson(pair->after, pair->b))
            pair->before.clear();
    }
    return *pair;
}

void MemberByMember(benchmark::State& state, const WorkloadShape* shape)
{
    const DocumentPair& pair = Documents(*shape);
    std::size_t members = 0;
    std::size_t equal = 0;
    const auto view = [&pair](kestrel::DifferenceView chosen, std::size_t& found) {
        return [&pair, chosen, &found] {
            std::vector<kestrel::Difference> differences;
            const double seconds = Seconds([&] { differences = kestrel::GetDifferences(pair.a, pair.b, chosen); });
            found = differences.size();
            return seconds;
        };
    };
    RunPaired(state, view(kestrel::DifferenceView::MemberByMember, members),
              {{"equality view", view(kestrel::DifferenceView::Equality, equal)}});
    if (pair.before.empty() || members != equal || members == 0)
        state.SkipWithError("the two views found other differences than the edits made");
    state.counters["differences"] = static_cast<double>(members);
}

void JsonPatch(benchmark::State& state, const WorkloadShape* shape)
{
    const DocumentPair& pair = Documents(*shape);
    std::size_t operations = 0;
    const auto timePatch = [&] {
        std::string patch;
        const double seconds = Seconds([&] { kestrel::WriteJsonPatch(pair.before, pair.after, patch); });
        operations = static_cast<std::size_t>(std::count(patch.begin(), patch.end(), '\n')) - 2;
        return seconds;
    };
    const auto timeReading = [&] {
        IEditingProjectComponent a;
        IEditingProjectComponent b;
        return Seconds([&] { kestrel::ReadJson(pair.before, a) && kestrel::ReadJson(pair.after, b); });
    };
    RunPaired(state, timePatch, {{"reading both", timeReading}});
    if (operations != (ParametersInOrder(*Edited(Component(*shape), Edit::OnePercent)).size() + 49) / 100)
        state.SkipWithError("the patch holds other operations than the edits made");
    state.counters["operations"] = static_cast<double>(operations);
}

// The bytes the heap has handed out and not taken back; -1 where unknown.
long long HeapInUse()
{
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 33)
    return static_cast<long long>(mallinfo2().uordblks);
#else
    return -1;
#endif
}

// The memory of the list of 40,000 unshared definitions: the heap it takes and the bytes of its
// texts, and their ratio.
void DifferencesMemory(benchmark::State& state)
{
    IEditingProjectComponent before;
    auto shared = std::make_shared<kestrel::IParameterDefinition>();
    shared->Name = L"Flow";
    shared->Text1 = L"Volume flow through the unit";
    shared->EnumValues = {{L"1", L"low"}, {L"2", L"high"}};
    before.ParameterDefinitions[L"Flow"] = shared;
    auto specification = std::make_shared<kestrel::ISpecification>();
    for (int i = 0; i < 40000; ++i) {
        auto parameter = std::make_shared<IParameter>();
        parameter->ParameterDefinition = shared;
        specification->Parameters[L"Parameter " + std::to_wstring(i)] = parameter;
    }
    before.Specifications[L"FP-34"] = specification;
    IEditingProjectComponent after = *before.Clone();
    for (auto& entry : after.Specifications[L"FP-34"]->Parameters)
        entry.second->ParameterDefinition = entry.second->ParameterDefinition->Clone();
    long long heap = 0;
    double texts = 0;
    std::size_t found = 0;
    for (auto _ : state) {
        const long long start = HeapInUse();
        const auto differences = kestrel::GetDifferences(before, after, kestrel::DifferenceView::MemberByMember);
        heap = HeapInUse() - start;
        texts = 0;
        for (const kestrel::Difference& d : differences)
            for (const std::wstring* text :
                 {&d.Place, &d.Before, &d.After, &d.DisplayBefore, &d.DisplayAfter, &d.Reason})
                texts += static_cast<double>(text->size() * sizeof(wchar_t));
        found = differences.size();
    }
    if (found != 40000)
        state.SkipWithError("the differences are not the 40,000 definitions unshared");
    state.counters["differences"] = static_cast<double>(found);
    state.counters["heap bytes"] = static_cast<double>(heap);
    state.counters["text bytes"] = texts;
    state.counters["heap over texts"] = heap >= 0 ? static_cast<double>(heap) / texts : -1;
}

const int kRegistered = [] {
    benchmark::RegisterBenchmark("DifferencesMemory/unshared/40000", DifferencesMemory)->Iterations(1);
    for (const WorkloadShape* shape : {&kSmall, &kMedium, &kLarge, &kExtraLarge}) {
        const std::string size = shape->name;
        RegisterPaired("Differences/equal/" + size, *shape, Differences, shape, Edit::None);
        RegisterPaired("Differences/one/" + size, *shape, Differences, shape, Edit::OneParameter);
        RegisterPaired("Differences/percent/" + size, *shape, Differences, shape, Edit::OnePercent);
        RegisterPaired("Differences/members/" + size, *shape, MemberByMember, shape);
        RegisterPaired("JsonPatch/percent/" + size, *shape, JsonPatch, shape);
    }
    return 0;
}();

} // namespace
} // namespace kestrel_bench
