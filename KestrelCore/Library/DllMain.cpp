// Module entry. On Windows the library asks not to be told of thread starts and ends; it keeps
// no per-thread state. Other systems need no entry.

#if defined(_WIN32)
#  define WIN32_LEAN_AND_MEAN
#  include <windows.h>

// Texts are std::wstring of UTF-16 code units on Windows.
static_assert(sizeof(wchar_t) == 2, "wchar_t is one UTF-16 code unit on Windows");

BOOL APIENTRY DllMain(HMODULE module, DWORD reason, LPVOID /*reserved*/)
{
    if (reason == DLL_PROCESS_ATTACH)
        DisableThreadLibraryCalls(module);
    return TRUE;
}
#endif
