// kestrel-bench-python-documents DIR REPETITIONS: writes the large and extra-large workloads'
// compact documents into DIR (large.json, extra-large.json) and prints, as JSON, the median
// seconds of WriteJson and ReadJson on each, called as the Python module calls them: a new text
// written, a new component read and then destroyed; the text written from a component read from
// the document. python/bench/bench_json.py sets the same
// calls from Python beside these.

#include "Workload.h"

#include <KestrelCore/Components/IEditingProjectComponent.h>
#include <KestrelCore/Storage/Json.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

template <typename Call>
double MedianSeconds(int repetitions, Call&& call)
{
    std::vector<double> seconds;
    for (int i = 0; i < repetitions; ++i) {
        const auto start = std::chrono::steady_clock::now();
        call();
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(seconds.begin(), seconds.end());
    return seconds[seconds.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const std::string folder = argv[1];
    const int repetitions = std::max(1, std::atoi(argv[2]));
    const kestrel_bench::WorkloadShape* shapes[] = {&kestrel_bench::kLarge, &kestrel_bench::kExtraLarge};
    const char* names[] = {"large", "extra-large"};
    std::printf("{");
    for (int i = 0; i < 2; ++i) {
        std::string document;
        if (!kestrel::WriteJson(kestrel_bench::Component(*shapes[i]), document))
            return 1;
        // Written from a component read back, as the Python side writes one: its objects laid
        // out in memory in the order reading made them.
        kestrel::IEditingProjectComponent component;
        if (!kestrel::ReadJson(document, component))
            return 1;
        std::ofstream(folder + "/" + names[i] + ".json", std::ios::binary) << document;
        bool read = true;
        const double write = MedianSeconds(repetitions, [&] {
            std::string written;
            kestrel::WriteJson(component, written);
        });
        const double readSeconds = MedianSeconds(repetitions, [&] {
            auto record = std::make_shared<kestrel::IEditingProjectComponent>();
            read = read && kestrel::ReadJson(document, *record);
        });
        if (!read)
            return 1;
        std::printf("%s\"%s\": {\"bytes\": %zu, \"write\": %.9f, \"read\": %.9f}", i == 0 ? "" : ", ", names[i],
                    document.size(), write, readSeconds);
    }
    std::printf("}\n");
    return 0;
}
