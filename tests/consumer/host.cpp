// A host that takes the library's debug warnings itself, through the installed platform layer.

#include <KestrelCore/Legends/ILegend.h>
#include <PlinthDevService/DebugMessageMgr.h>

#include <iostream>
#include <vector>

int main()
{
    std::vector<plinth::DebugWarning> received;
    plinth::DebugMessageMgr::SetReceiver(
        [&received](const plinth::DebugWarning& warning) { received.push_back(warning); });
    plinth::DebugMessageMgr::GetDebugMessageMgr()->ShowDebugWarn("host.cpp", 12, "main", L"消息", L"host",
                                                                 L"2024-01-01");
    plinth::DebugMessageMgr::SetReceiver({});

    if (received.size() != 1 || received.front().message != L"消息" || received.front().line != 12) {
        std::cerr << "FAILED: the installed receiver did not get the one warning\n";
        return 1;
    }
    // The library is loaded beside the platform layer.
    if (kestrel::ILegend::GetLegendTypeInDigitalModule(kestrel::ILegend::Side) != 2) {
        std::cerr << "FAILED: the module code of a side legend\n";
        return 1;
    }
    std::cout << "KestrelCore host consumer: all checks passed\n";
    return 0;
}
