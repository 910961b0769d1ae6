#include "Files.h"

#include <KestrelCore/Library/Utf8.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <system_error>

#if !defined(_WIN32)
#  include <unistd.h>
#else
#  include <process.h>
#endif

namespace kestrel_json {
namespace {

namespace fs = std::filesystem;

// A system's reason, its first letter in lower case as it follows a colon.
std::string Reason(std::string reason)
{
    if (reason.size() > 1 && reason[0] >= 'A' && reason[0] <= 'Z' && reason[1] >= 'a' && reason[1] <= 'z')
        reason[0] = static_cast<char>(reason[0] - 'A' + 'a');
    return reason;
}

void Fail(std::string_view name, const char* what, const std::string& reason)
{
    std::fprintf(stderr, "kestrel-json: %.*s: cannot be %s: %s\n", static_cast<int>(name.size()), name.data(), what,
                 Reason(reason).c_str());
}

// The file system's name for `path`: its wide form on Windows; false when it is no UTF-8.
bool NativePath(const std::string& path, fs::path& native)
{
#if defined(_WIN32)
    std::wstring wide;
    if (!kestrel::FromUtf8(path, wide))
        return false;
    native = fs::path(wide);
#else
    native = fs::path(path);
#endif
    return true;
}

std::FILE* Open(const fs::path& path, bool write)
{
#if defined(_WIN32)
    return _wfopen(path.c_str(), write ? L"wb" : L"rb");
#else
    return std::fopen(path.c_str(), write ? "wb" : "rb");
#endif
}

struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Reads `file` to its end into `bytes`, a block at a time; the error number, or 0.
int ReadAll(std::FILE* file, std::string& bytes)
{
    constexpr std::size_t kBlock = 1 << 20;
    std::size_t used = 0;
    errno = 0;
    for (;;) {
        if (bytes.size() < used + kBlock)
            bytes.resize(std::max(2 * bytes.size(), used + kBlock));
        used += std::fread(bytes.data() + used, 1, bytes.size() - used, file);
        if (used < bytes.size()) { // the end, or an error
            if (std::ferror(file))
                return errno ? errno : EIO;
            break;
        }
    }
    bytes.resize(used);
    return 0;
}

bool Write(std::FILE* file, std::string_view bytes)
{
    return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0;
}

} // namespace

void ReportFileError(std::string_view name, const char* what, int error)
{
    Fail(name, what, std::strerror(error));
}

bool Load(const std::string& path, std::string& bytes)
{
    std::string read;
    int error = 0;
    try {
        if (path == "-") {
            error = ReadAll(stdin, read);
        } else {
            fs::path native;
            std::error_code status;
            if (!NativePath(path, native))
                error = EINVAL;
            else if (fs::is_directory(native, status))
                error = EISDIR;
            else if (const std::unique_ptr<std::FILE, CloseFile> file(Open(native, false)); file)
                error = ReadAll(file.get(), read); // closed also when the read runs out of memory
            else
                error = errno ? errno : ENOENT;
        }
    } catch (const std::bad_alloc&) {
        error = ENOMEM;
    }
    if (error != 0) {
        ReportFileError(path == "-" ? "standard input" : path, "read", error);
        return false;
    }
    bytes.swap(read);
    return true;
}

bool Print(std::string_view text)
{
    errno = 0;
    if (Write(stdout, text))
        return true;
    ReportFileError("standard output", "written", errno ? errno : EIO);
    return false;
}

bool Save(const std::string& path, std::string_view bytes)
{
    if (path == "-")
        return Print(bytes);
    fs::path native;
    if (!NativePath(path, native)) {
        ReportFileError(path, "written", EINVAL);
        return false;
    }
    std::error_code status;
    // A link is followed: the file it names is replaced, and the link kept.
    if (fs::is_symlink(fs::symlink_status(native, status)))
        native = fs::weakly_canonical(native, status);
    const fs::file_status kind = fs::status(native, status);
    const bool replace = kind.type() == fs::file_type::regular || kind.type() == fs::file_type::not_found;
    fs::path temporary = native;
    if (replace) {
#if defined(_WIN32)
        const int process = _getpid();
#else
        const int process = static_cast<int>(getpid());
#endif
        temporary += ".kestrel-json-" + std::to_string(process);
    }
    errno = 0;
    std::FILE* file = Open(temporary, true);
    int error = file ? 0 : (errno ? errno : EACCES);
    if (file) {
        if (!Write(file, bytes))
            error = errno ? errno : EIO;
        if (std::fclose(file) != 0 && error == 0)
            error = errno ? errno : EIO;
    }
    std::error_code renamed;
    if (error == 0 && replace) {
        // The file replaced keeps who may read and write it.
        if (kind.type() == fs::file_type::regular)
            fs::permissions(temporary, kind.permissions(), status);
        fs::rename(temporary, native, renamed);
    }
    if (error == 0 && !renamed)
        return true;
    if (file && replace)
        fs::remove(temporary, status);
    if (renamed)
        Fail(path, "written", renamed.message());
    else
        ReportFileError(path, "written", error);
    return false;
}

} // namespace kestrel_json
