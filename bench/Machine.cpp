// Names the processor the benchmarks ran on in the results' context ("cpu_model"), so that the
// table and the drawing say which kind of machine their figures come from: the model name of
// /proc/cpuinfo with its family, model and stepping numbers (a virtual machine may show only a
// generic name, and the numbers still tell the generation), and whether a hypervisor runs it.

#include <benchmark/benchmark.h>

#include <fstream>
#include <map>
#include <string>

namespace kestrel_bench {
namespace {

// The fields of the first processor in /proc/cpuinfo; empty where the file is missing.
std::map<std::string, std::string> FirstProcessor()
{
    std::map<std::string, std::string> fields;
    std::ifstream info("/proc/cpuinfo");
    std::string line;
    while (std::getline(info, line) && !line.empty()) {
        const auto colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::string key = line.substr(0, colon);
        key.erase(key.find_last_not_of(" \t") + 1);
        const auto start = line.find_first_not_of(' ', colon + 1);
        fields[key] = start == std::string::npos ? std::string() : line.substr(start);
    }
    return fields;
}

std::string CpuModel()
{
    auto fields = FirstProcessor();
    std::string model = fields["model name"];
    if (model.empty())
        return "unknown processor";
    if (!fields["cpu family"].empty())
        model += " (family " + fields["cpu family"] + ", model " + fields["model"] + ", stepping " +
                 fields["stepping"] + ")";
    if (fields["flags"].find(" hypervisor") != std::string::npos)
        model += ", virtual machine";
    return model;
}

const int kNamed = [] {
    benchmark::AddCustomContext("cpu_model", CpuModel());
    return 0;
}();

} // namespace
} // namespace kestrel_bench
