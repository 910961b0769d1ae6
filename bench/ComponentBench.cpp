// IEditingProjectComponent::Clone and operator== on the three workloads, each beside the least
// work it must do: building the same objects by copy construction, and one walk comparing the
// same members. Clone also counts its allocations against the fewest possible.

#include "AllocationCounter.h"
#include "Workload.h"

#include <KestrelCore/Legends/ILegend.h>
#include <KestrelCore/Paramters/IParameterDefinition.h>
#include <KestrelCore/Specifications/ISpecification.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace kestrel_bench {
namespace {

using kestrel::IEditingProjectComponent;
using kestrel::ILegend;
using kestrel::IParameter;
using kestrel::IParameterDefinition;
using kestrel::ISpecification;

// Each map entry copied under its key into a map filled from the end, each set element copied
// into a new single-allocation shared object.
template <typename Map, typename CopyOne>
void CopyEntries(const Map& source, Map& target, CopyOne copyOne)
{
    for (const auto& entry : source)
        target.emplace_hint(target.end(), entry.first,
                            entry.second ? copyOne(*entry.second) : typename Map::mapped_type());
}

// The clone's floor: the same objects, texts and map sizes, made by copy construction. The
// copied parameters keep the source's definitions, so no look-up is made; with `bindByName`, each
// is bound instead to the copy's definition of its Name, one map look-up each, as Clone must.
std::shared_ptr<IEditingProjectComponent> CopyBuild(const IEditingProjectComponent& source, bool bindByName)
{
    auto copy = std::make_shared<IEditingProjectComponent>();
    copy->Text1 = source.Text1;
    copy->Text2 = source.Text2;
    copy->Text3 = source.Text3;
    copy->Number = source.Number;
    copy->Text4 = source.Text4;
    copy->Text5 = source.Text5;
    CopyEntries(source.ParameterDefinitions, copy->ParameterDefinitions,
                [](const IParameterDefinition& definition) { return std::make_shared<IParameterDefinition>(definition); });
    const auto& definitions = copy->ParameterDefinitions;
    const auto copyParameter = [&definitions, bindByName](const IParameter& parameter) {
        if (!bindByName)
            return std::make_shared<IParameter>(parameter);
        auto made = std::make_shared<IParameter>();
        made->Value = parameter.Value;
        made->ParameterDefinition = definitions.find(parameter.ParameterDefinition->Name)->second;
        made->ValueSpecified = parameter.ValueSpecified;
        return made;
    };
    CopyEntries(source.Specifications, copy->Specifications, [&copyParameter](const ISpecification& specification) {
        auto made = std::make_shared<ISpecification>();
        made->Text1 = specification.Text1;
        made->Text2 = specification.Text2;
        CopyEntries(specification.Parameters, made->Parameters, copyParameter);
        return made;
    });
    CopyEntries(source.Legends, copy->Legends, [](const ILegend& legend) { return std::make_shared<ILegend>(legend); });
    return copy;
}

// The members a definition's equality compares (all but Flag5, UnitType and StorageType).
bool SameDefinition(const IParameterDefinition& l, const IParameterDefinition& r)
{
    return l.Text1 == r.Text1 && l.Text2 == r.Text2 && l.Text3 == r.Text3 && l.Text4 == r.Text4 &&
           l.Flag1 == r.Flag1 && l.Flag2 == r.Flag2 && l.Flag3 == r.Flag3 && l.Flag4 == r.Flag4 &&
           l.Flag6 == r.Flag6 && l.Name == r.Name && l.Text5 == r.Text5 && l.Text6 == r.Text6 &&
           l.ValueType == r.ValueType && l.Flag7 == r.Flag7 && l.Flag8 == r.Flag8 && l.Flag9 == r.Flag9 &&
           l.EnumValues == r.EnumValues;
}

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

// Times `make` alone (not the release of what it made) and counts its allocations.
template <typename Make>
void MeasureMaking(benchmark::State& state, const WorkloadShape& shape, Make make)
{
    IEditingProjectComponent& source = Component(shape);
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = AllocationCount();
        const auto start = std::chrono::steady_clock::now();
        auto made = make(source);
        const auto stop = std::chrono::steady_clock::now();
        allocations += AllocationCount() - before;
        benchmark::DoNotOptimize(made.get());
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
    }
    state.counters["elements"] = static_cast<double>(ElementCount(source));
    state.counters["allocations"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["minimum"] = static_cast<double>(MinimumCloneAllocations(source));
}

void Clone(benchmark::State& state, const WorkloadShape* shape)
{
    MeasureMaking(state, *shape, [](IEditingProjectComponent& source) { return source.Clone(); });
}

void CloneBaseline(benchmark::State& state, const WorkloadShape* shape, bool bindByName)
{
    MeasureMaking(state, *shape,
                  [bindByName](const IEditingProjectComponent& source) { return CopyBuild(source, bindByName); });
}

template <typename Compare>
void MeasureComparing(benchmark::State& state, const WorkloadShape& shape, Compare compare)
{
    IEditingProjectComponent& source = Component(shape);
    const auto clone = source.Clone();
    for (auto _ : state) {
        const bool equal = compare(source, *clone);
        benchmark::DoNotOptimize(equal);
        if (!equal)
            state.SkipWithError("a clone compared unequal to its source");
    }
    state.counters["elements"] = static_cast<double>(ElementCount(source));
}

void Equal(benchmark::State& state, const WorkloadShape* shape)
{
    MeasureComparing(state, *shape, [](IEditingProjectComponent& l, const IEditingProjectComponent& r) { return l == r; });
}

void EqualBaseline(benchmark::State& state, const WorkloadShape* shape)
{
    MeasureComparing(state, *shape, OneWalkEqual);
}

const int kRegistered = [] {
    for (const WorkloadShape* shape : {&kSmall, &kMedium, &kLarge}) {
        const std::string size = shape->name;
        benchmark::RegisterBenchmark(("Clone/" + size).c_str(), Clone, shape)->UseManualTime();
        benchmark::RegisterBenchmark(("Clone/" + size + "/baseline").c_str(), CloneBaseline, shape, false)
            ->UseManualTime();
        benchmark::RegisterBenchmark(("Clone/" + size + "/baseline+lookups").c_str(), CloneBaseline, shape, true)
            ->UseManualTime();
        benchmark::RegisterBenchmark(("Equal/" + size).c_str(), Equal, shape);
        benchmark::RegisterBenchmark(("Equal/" + size + "/baseline").c_str(), EqualBaseline, shape);
    }
    return 0;
}();

} // namespace
} // namespace kestrel_bench
