// WriteJson and ReadJson on the four workloads, each beside its floor in RapidJSON, the library
// that does the work: writing beside RapidJSON's Writer writing the same document from its own
// tree (a Document holding it) into a buffer reserved for it; reading beside RapidJSON parsing
// the same bytes into a Document, plus the copy construction of the component the document holds
// (every object made by copy, CopyBuild). Second floors show what those leave out: writing also
// reads every text of the records it walks ("baseline+walk"); reading also makes every shared
// object and binds to it ("baseline+clone", the parse and Clone). A write of the component whose
// parameters all have a second owner runs beside the write of the same component without. The
// peak memory of reading the extra-large document is measured in a process of its own
// (kestrel-bench-read-memory), beside the same floor. Both directions count the blocks they take
// from operator new: writing needs next to none beyond the growth of the document, reading at
// least those of the records it makes (the "minimum", as for Clone).

#include "Paired.h"
#include "Support/LiveAllocations.h"
#include "Workload.h"

#include <KestrelCore/Storage/Json.h>

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace kestrel_bench {
namespace {

using kestrel::IEditingProjectComponent;

// The floor validates UTF-8, as the reader must; numbers are read exactly.
constexpr unsigned kParseFlags = rapidjson::kParseValidateEncodingFlag | rapidjson::kParseFullPrecisionFlag;

const std::string& Written(const WorkloadShape& shape)
{
    static std::map<const WorkloadShape*, std::string> written;
    std::string& document = written[&shape];
    if (document.empty() && !kestrel::WriteJson(Component(shape), document))
        document.clear();
    return document;
}

// The time of one WriteJson of `source`, which must write `expected`.
double TimeWriting(benchmark::State& state, const IEditingProjectComponent& source, const std::string& expected)
{
    std::string document;
    const double seconds = Seconds([&] { kestrel::WriteJson(source, document); });
    benchmark::DoNotOptimize(document.data());
    if (document != expected)
        state.SkipWithError("WriteJson wrote another document");
    return seconds;
}

void WriteJson(benchmark::State& state, const WorkloadShape* shape)
{
    const IEditingProjectComponent& source = Component(*shape);
    const std::string& expected = Written(*shape);
    rapidjson::Document tree;
    tree.Parse<kParseFlags>(expected.data(), expected.size());
    if (expected.empty() || tree.HasParseError()) {
        state.SkipWithError("the workload could not be written and parsed");
        return;
    }
    // Counted on a write of its own, untimed, as for ReadJson and Clone.
    long long allocations = 0;
    {
        std::string document;
        kestrel_test::StartFailingAllocation(0); // count only
        kestrel::WriteJson(source, document);
        allocations = kestrel_test::StopFailingAllocation();
    }
    // The floors write into a buffer reserved for the whole document and its NUL before they are
    // timed, so that they never grow it: a buffer grown by reallocation copies the document at each
    // step, and whether the last step is taken depends on where the document's size falls.
    const std::size_t reserved = expected.size() + 1;
    RunPaired(state, [&] { return TimeWriting(state, source, expected); },
              {{"baseline",
                [&] {
                    rapidjson::StringBuffer buffer;
                    buffer.Reserve(reserved);
                    const double seconds = Seconds([&] {
                        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
                        tree.Accept(writer);
                    });
                    benchmark::DoNotOptimize(buffer.GetString());
                    return seconds;
                }},
               // The floor plus reading every text of the records, as a writer walking them must.
               {"baseline+walk", [&] {
                    rapidjson::StringBuffer buffer;
                    buffer.Reserve(reserved);
                    unsigned long long sum = 0;
                    const double seconds = Seconds([&] {
                        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
                        tree.Accept(writer);
                        sum = ReadEveryText(source);
                    });
                    benchmark::DoNotOptimize(buffer.GetString());
                    benchmark::DoNotOptimize(sum);
                    return seconds;
                }}});
    state.counters["elements"] = static_cast<double>(ElementCount(source));
    state.counters["bytes"] = static_cast<double>(expected.size());
    state.counters["allocations"] = static_cast<double>(allocations);
}

// WriteJson of the component while every one of its parameters has a second owner, as where a
// platform holds lists of its own of them, beside the same component written while it is their
// only owner ("baseline"). The document is the same, as each parameter occurs once, but the writer
// cannot know that without noting where each one first occurs, as it does for shared objects.
// Both sides make the list of owners before they are timed, so that both start with the
// parameters' counts just read and written; the baseline's is released first.
void WriteJsonSecondOwners(benchmark::State& state, const WorkloadShape* shape)
{
    const IEditingProjectComponent& source = Component(*shape);
    const std::string& expected = Written(*shape);
    if (expected.empty()) {
        state.SkipWithError("the workload could not be written");
        return;
    }
    const auto timeWriting = [&](bool owned) {
        return [&, owned] {
            auto owners = SecondOwners(source);
            if (!owned)
                owners = {};
            return TimeWriting(state, source, expected);
        };
    };
    RunPaired(state, timeWriting(true), {{"baseline", timeWriting(false)}});
    state.counters["bytes"] = static_cast<double>(expected.size());
    state.counters["elements"] = static_cast<double>(ElementCount(source));
}

void ReadJson(benchmark::State& state, const WorkloadShape* shape)
{
    const IEditingProjectComponent& source = Component(*shape);
    const std::string& document = Written(*shape);
    {
        IEditingProjectComponent read;
        if (document.empty() || !kestrel::ReadJson(document, read) || read != source) {
            state.SkipWithError("the workload does not read back to itself");
            return;
        }
    }
    // Counted on a read of its own, untimed, as for Clone: the count is the same for every read,
    // and counting takes a locked add in operator new for each allocation, which the floors do
    // not pay.
    long long allocations = 0;
    {
        IEditingProjectComponent read;
        kestrel_test::StartFailingAllocation(0); // count only
        kestrel::ReadJson(document, read);
        allocations = kestrel_test::StopFailingAllocation();
    }
    RunPaired(state,
              [&] {
                  IEditingProjectComponent read;
                  bool done = false;
                  const double seconds = Seconds([&] { done = kestrel::ReadJson(document, read); });
                  benchmark::DoNotOptimize(done);
                  return seconds;
              },
              {{"baseline",
                [&] {
                    rapidjson::Document tree;
                    std::shared_ptr<IEditingProjectComponent> copy;
                    const double seconds = Seconds([&] {
                        tree.Parse<kParseFlags>(document.data(), document.size());
                        copy = CopyBuild(source, false);
                    });
                    benchmark::DoNotOptimize(copy.get());
                    benchmark::DoNotOptimize(tree.HasParseError());
                    return seconds;
                }},
               // The parse plus a deep copy that makes every shared object anew and binds each
               // parameter to the copy's definition, as the reader must: Clone.
               {"baseline+clone", [&] {
                    rapidjson::Document tree;
                    std::shared_ptr<IEditingProjectComponent> copy;
                    const double seconds = Seconds([&] {
                        tree.Parse<kParseFlags>(document.data(), document.size());
                        copy = Component(*shape).Clone();
                    });
                    benchmark::DoNotOptimize(copy.get());
                    benchmark::DoNotOptimize(tree.HasParseError());
                    return seconds;
                }}});
    state.counters["elements"] = static_cast<double>(ElementCount(source));
    state.counters["bytes"] = static_cast<double>(document.size());
    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["minimum"] = static_cast<double>(MinimumCloneAllocations(source));
}

// The peak of the resident memory above its level before the work, in bytes, as
// kestrel-bench-read-memory (beside this program) measures it reading `path` with `how`.
double PeakOf(const std::string& path, const char* how)
{
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return -1;
    std::string program(self, static_cast<std::size_t>(length));
    program = program.substr(0, program.rfind('/') + 1) + "kestrel-bench-read-memory";
    const std::string command = "'" + program + "' " + how + " '" + path + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    double bytes = -1;
    if (std::fscanf(pipe, "%lf", &bytes) != 1)
        bytes = -1;
    return pclose(pipe) == 0 ? bytes : -1;
}

// Not timed: one measurement in a fresh process each way, repeated as the benchmark repeats.
void ReadJsonMemory(benchmark::State& state, const WorkloadShape* shape)
{
    const std::string& document = Written(*shape);
    const std::string path = "kestrel-bench-read-memory-" + std::to_string(getpid()) + ".json";
    std::ofstream(path, std::ios::binary) << document;
    double peak = 0, floor = 0;
    for (auto _ : state) {
        peak = PeakOf(path, "read");
        floor = PeakOf(path, "floor");
        state.SetIterationTime(1);
    }
    std::remove(path.c_str());
    if (peak < 0 || floor < 0) {
        state.SkipWithError("kestrel-bench-read-memory did not measure");
        return;
    }
    state.counters["peak MiB"] = peak / (1 << 20);
    state.counters["floor MiB"] = floor / (1 << 20);
    state.counters["document MiB"] = static_cast<double>(document.size()) / (1 << 20);
    state.counters["peak over floor"] = peak / floor;
}

const int kRegistered = [] {
    for (const WorkloadShape* shape : {&kSmall, &kMedium, &kLarge, &kExtraLarge}) {
        const std::string size = shape->name;
        RegisterPaired("WriteJson/" + size, *shape, WriteJson, shape);
        RegisterPaired("ReadJson/" + size, *shape, ReadJson, shape);
        RegisterPaired("WriteJsonSecondOwners/" + size, *shape, WriteJsonSecondOwners, shape);
    }
    benchmark::RegisterBenchmark("ReadJsonMemory/xlarge", ReadJsonMemory, &kExtraLarge)->UseManualTime();
    return 0;
}();

} // namespace
} // namespace kestrel_bench
