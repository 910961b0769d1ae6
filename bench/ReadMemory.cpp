// kestrel-bench-read-memory read|floor FILE: prints the peak of this process's resident memory,
// in bytes, above its level once FILE is loaded (and, for the floor, the component read from it
// is held as the source to copy), while reading it: "read" by ReadJson into a component, "floor"
// by RapidJSON parsing it into a Document and copy-constructing the component it holds. Linux
// and glibc only: the peak is reset through /proc/self/clear_refs and read from /proc/self/status.

#include "Workload.h"

#include <KestrelCore/Components/IEditingProjectComponent.h>
#include <KestrelCore/Storage/Json.h>

#include <rapidjson/document.h>

#include <malloc.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

// A line of /proc/self/status ("VmHWM:", "VmRSS:"), in bytes.
long long StatusBytes(const char* name)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, std::strlen(name), name) == 0)
            return std::stoll(line.substr(std::strlen(name))) * 1024;
    }
    return -1;
}

bool ResetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    return static_cast<bool>(clear << "5");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const bool floor = std::strcmp(argv[1], "floor") == 0;
    std::ifstream file(argv[2], std::ios::binary);
    const std::string document((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    kestrel::IEditingProjectComponent source;
    if (floor && !kestrel::ReadJson(document, source))
        return 1;
    // The heap's free pages given back first, so that work reusing them counts as it would in a
    // process that had not read the source before.
    malloc_trim(0);
    if (!ResetPeak())
        return 1;
    const long long before = StatusBytes("VmRSS:");
    kestrel::IEditingProjectComponent read;
    rapidjson::Document tree;
    std::shared_ptr<kestrel::IEditingProjectComponent> copy;
    if (floor) {
        tree.Parse<rapidjson::kParseValidateEncodingFlag | rapidjson::kParseFullPrecisionFlag>(document.data(),
                                                                                               document.size());
        copy = kestrel_bench::CopyBuild(source, false);
    } else if (!kestrel::ReadJson(document, read)) {
        return 1;
    }
    std::printf("%lld\n", StatusBytes("VmHWM:") - before);
    return 0;
}
