// Module entry. On Windows the library asks not to be told of thread starts and ends; it keeps
// no per-thread state. Other systems need no entry.

#if defined(_WIN32)
#  define WIN32_LEAN_AND_MEAN
#  include <windows.h>

BOOL APIENTRY DllMain(HMODULE module, DWORD reason, LPVOID /*reserved*/)
{
    if (reason == DLL_PROCESS_ATTACH)
        DisableThreadLibraryCalls(module);
    return TRUE;
}
#endif
