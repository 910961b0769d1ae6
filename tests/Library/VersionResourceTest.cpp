// The version resource of each DLL, read back as Windows reads it for a file's properties: the
// numbers and the texts must be the project version the headers give.

#include <KestrelCore/Library/Version.h>
#include <KestrelCore/Paramters/IParameterDefinition.h>
#include <PlinthDevService/DebugMessageMgr.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifndef NOMINMAX
#  define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#  define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace {

// The file of the module that holds `address`.
std::wstring ModuleFile(const void* address)
{
    HMODULE module = nullptr;
    // FROM_ADDRESS makes the second argument an address inside the module instead of a name, hence
    // the cast. UNCHANGED_REFCOUNT takes no reference, so there is no handle to release.
    if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                              static_cast<LPCWSTR>(address), &module))
        return {};
    wchar_t path[MAX_PATH + 1];
    const DWORD length = ::GetModuleFileNameW(module, path, MAX_PATH + 1);
    // A path too long for the buffer is cut and the call returns the buffer's size, MAX_PATH + 1.
    // That counts as failure too, so the caller gets an empty string and not a shortened path.
    return length == 0 || length > MAX_PATH ? std::wstring() : std::wstring(path, length);
}

// Looks only in the string block keyed 040904B0; a text stored under another key reads as missing.
// Missing and empty texts both give "(none)", which the caller can compare like any other value.
// The value found points into `info`, so it is copied out.
std::wstring Text(std::vector<char>& info, const wchar_t* name)
{
    void* value = nullptr;
    UINT length = 0;
    const std::wstring query = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    if (!::VerQueryValueW(info.data(), query.c_str(), &value, &length) || length == 0)
        return L"(none)";
    return std::wstring(static_cast<const wchar_t*>(value), length - 1); // the length counts the NUL
}

TEST(VersionResourceTest, EachDllCarriesTheProjectVersion)
{
    const std::wstring version = std::to_wstring(KESTREL_VERSION_MAJOR) + L"." +
                                 std::to_wstring(KESTREL_VERSION_MINOR) + L"." + std::to_wstring(KESTREL_VERSION_PATCH);
    // The four numbers of a Windows version, two to a double word: major.minor, patch.build.
    const DWORD majorMinor = static_cast<DWORD>(KESTREL_VERSION_MAJOR) << 16 | KESTREL_VERSION_MINOR;
    // The build number stays 0. Version 1.2.3 would give 0x00010002 and 0x00030000.
    const DWORD patchBuild = static_cast<DWORD>(KESTREL_VERSION_PATCH) << 16;
    // An address inside each library leads to the file really loaded, with no path to configure.
    const struct {
        const char* library;
        const void* address; // of a function the DLL exports
    } cases[] = {
        {"KestrelCore", reinterpret_cast<const void*>(&kestrel::IParameterDefinition::GetAvailableValueTypes)},
        {"PlinthDevService", reinterpret_cast<const void*>(&plinth::DebugMessageMgr::GetDebugMessageMgr)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.library);
        const std::wstring file = ModuleFile(c.address);
        ASSERT_FALSE(file.empty()) << "no module holds the library's function";
        const std::wstring name = file.substr(file.find_last_of(L"\\/") + 1);
        const std::wstring library(c.library, c.library + std::char_traits<char>::length(c.library));
        // A search, not an equality, so a prefix before the library's name is accepted. If the
        // function were linked into the test itself, the name would be the executable's and this
        // would fail.
        EXPECT_NE(name.find(library + L".dll"), std::wstring::npos) << "the function is not in the library's DLL";

        DWORD ignored = 0;
        const DWORD size = ::GetFileVersionInfoSizeW(file.c_str(), &ignored);
        // Stops here on 0, as the calls below need a filled buffer.
        ASSERT_GT(size, 0u) << "no version resource";
        std::vector<char> info(size);
        ASSERT_TRUE(::GetFileVersionInfoW(file.c_str(), 0, size, info.data()));

        void* fixed = nullptr;
        UINT length = 0;
        ASSERT_TRUE(::VerQueryValueW(info.data(), L"\\", &fixed, &length));
        // Checked before the cast, so that no field is read past the end of the block. `numbers`
        // points into `info` and is valid only as long as it.
        ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
        const auto* numbers = static_cast<const VS_FIXEDFILEINFO*>(fixed);
        EXPECT_EQ(numbers->dwSignature, 0xFEEF04BDu);
        EXPECT_EQ(numbers->dwFileVersionMS, majorMinor);
        EXPECT_EQ(numbers->dwFileVersionLS, patchBuild);
        EXPECT_EQ(numbers->dwProductVersionMS, majorMinor);
        EXPECT_EQ(numbers->dwProductVersionLS, patchBuild);
        EXPECT_EQ(numbers->dwFileType, static_cast<DWORD>(VFT_DLL));

        EXPECT_EQ(Text(info, L"FileVersion"), version);
        EXPECT_EQ(Text(info, L"ProductVersion"), version);
        // Both DLLs carry the same product name, PlinthDevService included.
        EXPECT_EQ(Text(info, L"ProductName"), L"KestrelCore");
        // Compared with the file's name on disk, so renaming a DLL without changing its resource
        // fails here.
        EXPECT_EQ(Text(info, L"OriginalFilename"), name);
        EXPECT_NE(Text(info, L"FileDescription"), L"(none)");
    }
}

} // namespace
