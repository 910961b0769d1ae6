#pragma once

// The workloads every benchmark runs on: an editing component shaped as the platform's editor
// opens them, with definitions of every kind, specifications whose parameters are bound to the
// component's own definitions, and legends; texts are realistic in length and script (Chinese and
// ASCII, 10 to 40 characters). Built deterministically, so every run measures the same data.

#include <KestrelCore/Components/IEditingProjectComponent.h>
#include <KestrelCore/Paramters/IParameter.h>

#include <memory>
#include <vector>

namespace kestrel_bench {

struct WorkloadShape {
    const char* name;
    int definitions;
    int specifications;
    int parametersPerSpecification;
    int legends;
    // The rounds of each repetition of a paired benchmark of it; 0: as many as
    // --benchmark_min_time gives.
    int rounds;
};

// 20 definitions, 5 specifications of 20 parameters, 5 legends.
extern const WorkloadShape kSmall;
// Ten times the small one: 200 definitions, 50 specifications of 20 parameters, 50 legends.
extern const WorkloadShape kMedium;
// 2,000 definitions, 200 specifications of 200 parameters (40,000), 50 legends; 8 rounds.
extern const WorkloadShape kLarge;
// 8,000 definitions, 400 specifications of 400 parameters (160,000), 50 legends; 5 rounds.
extern const WorkloadShape kExtraLarge;

// The kinds of definition the workloads mix, in the order they take turns.
enum class Kind { Text, Integer, Number, Logic, Enumeration, Angle, Hidden };

// The component of `shape`, built on first use and kept for the rest of the run.
kestrel::IEditingProjectComponent& Component(const WorkloadShape& shape);

// What the component of `shape` holds: shared objects, definitions, specifications, parameters
// and legends counted alike (the component itself excluded).
long long ElementCount(const kestrel::IEditingProjectComponent& component);

// The fewest allocations a deep copy of `component` can make: one per shared object (the
// component included), one per map node, one per text longer than the short-string buffer.
long long MinimumCloneAllocations(const kestrel::IEditingProjectComponent& component);

// Reads every text, flag and number of the component's records as a writer walking them must (each
// shared object once), and returns a sum of them that the compiler cannot drop.
unsigned long long ReadEveryText(const kestrel::IEditingProjectComponent& component);

// Every parameter of `component` in the order a walk over it meets them.
std::vector<kestrel::IParameter*> ParametersInOrder(kestrel::IEditingProjectComponent& component);

// Every parameter of the component whose definition is of `kind`, in map order. The list does not
// own them, so that they keep the one owner that the workload gives them: the writer of the
// stored form takes a parameter with a second owner for a shared object.
std::vector<const kestrel::IParameter*> ParametersOfKind(const kestrel::IEditingProjectComponent& component, Kind kind);

// A second owner of every parameter of the component, as a platform holding lists of its own.
std::vector<std::shared_ptr<kestrel::IParameter>> SecondOwners(const kestrel::IEditingProjectComponent& component);

// The members that a definition's equality compares (all but Flag5, UnitType and StorageType),
// compared directly: the baselines' share of a comparison by content.
bool SameDefinition(const kestrel::IParameterDefinition& left, const kestrel::IParameterDefinition& right);

// The clone's floor: the same objects, texts and map sizes as `source`, made by copy
// construction. The copied parameters keep the source's definitions, so no look-up is made; with
// `bindByName`, each is bound instead to the copy's definition of its Name, one map look-up each,
// as Clone must.
std::shared_ptr<kestrel::IEditingProjectComponent> CopyBuild(const kestrel::IEditingProjectComponent& source,
                                                             bool bindByName);

// The kind a definition of the workload was made as.
Kind KindOf(const kestrel::IParameterDefinition& definition);

} // namespace kestrel_bench
