#include "Files.h"

#include <KestrelCore/Library/Utf8.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <system_error>

#if defined(_WIN32)
#  include <fcntl.h>
#  include <io.h>
#  include <share.h>
#  include <sys/stat.h>

#  include <random>
#else
#  include <fcntl.h>
#  include <signal.h>
#  include <sys/stat.h>
#  include <unistd.h>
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

std::string FailureLine(std::string_view name, const char* what, const std::string& reason)
{
    std::string line = "kestrel-json: ";
    line += name;
    return line + ": cannot be " + what + ": " + Reason(reason) + '\n';
}

void Fail(std::string_view name, const char* what, const std::string& reason)
{
    std::fputs(FailureLine(name, what, reason).c_str(), stderr);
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

std::string FileErrorLine(std::string_view name, const char* what, int error)
{
    return FailureLine(name, what, std::strerror(error));
}

void ReportFileError(std::string_view name, const char* what, int error)
{
    Fail(name, what, std::strerror(error));
}

int Read(const std::string& path, std::string& bytes)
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
    if (error == 0)
        bytes.swap(read);
    return error;
}

bool Load(const std::string& path, std::string& bytes, const std::string& shown)
{
    const int error = Read(path, bytes);
    if (error != 0)
        ReportFileError(!shown.empty() ? shown : path == "-" ? "standard input" : path, "read", error);
    return error == 0;
}

bool Print(std::string_view text)
{
    errno = 0;
    if (Write(stdout, text))
        return true;
    ReportFileError("standard output", "written", errno ? errno : EIO);
    return false;
}

namespace {

// The temporaries not yet put in place, by their native names, and the descriptor of each while
// it is written, for the signal handler: fixed storage, written with the signals blocked, read by
// the handler without allocating.
constexpr int kSlots = 4;
constexpr std::size_t kNameUnits = 4096;
fs::path::value_type gTemporaries[kSlots][kNameUnits];
volatile std::sig_atomic_t gInUse[kSlots];
volatile std::sig_atomic_t gOpen[kSlots] = {-1, -1, -1, -1};

void CloseDescriptor(int file)
{
#if defined(_WIN32)
    _close(file);
#else
    close(file);
#endif
}

void RemoveFile(const fs::path::value_type* name)
{
#if defined(_WIN32)
    _wunlink(name);
#else
    unlink(name);
#endif
}

// Removes every temporary (closed first: Windows removes no open file), then lets the signal end
// the process as it would have.
extern "C" void RemoveTemporaries(int signal)
{
    for (int slot = 0; slot < kSlots; ++slot) {
        if (!gInUse[slot])
            continue;
        if (gOpen[slot] >= 0)
            CloseDescriptor(gOpen[slot]);
        RemoveFile(gTemporaries[slot]);
    }
#if defined(_WIN32)
    std::signal(signal, SIG_DFL);
#endif
    std::raise(signal); // the handler was reset as it was entered
}

#if defined(_WIN32)
const int kSignals[] = {SIGINT, SIGTERM};
#else
const int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
#endif

// Installs the handler once, except for a signal the process was started to ignore.
void HandleSignals()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    for (const int signal : kSignals) {
#if defined(_WIN32)
        if (std::signal(signal, RemoveTemporaries) == SIG_IGN)
            std::signal(signal, SIG_IGN);
#else
        struct sigaction action = {};
        struct sigaction before = {};
        action.sa_handler = RemoveTemporaries;
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask); // the others held while it runs, so that it runs once
        for (const int other : kSignals)
            sigaddset(&action.sa_mask, other);
        if (sigaction(signal, &action, &before) == 0 && before.sa_handler == SIG_IGN)
            sigaction(signal, &before, nullptr);
#endif
    }
}

// The signals held back while a temporary is created and registered, so that none is left unknown
// to the handler.
class SignalsBlocked {
public:
    SignalsBlocked()
    {
#if !defined(_WIN32)
        sigset_t set;
        sigemptyset(&set);
        for (const int signal : kSignals)
            sigaddset(&set, signal);
        sigprocmask(SIG_BLOCK, &set, &before_);
#endif
    }
    ~SignalsBlocked()
    {
#if !defined(_WIN32)
        sigprocmask(SIG_SETMASK, &before_, nullptr);
#endif
    }
    SignalsBlocked(const SignalsBlocked&) = delete;
    SignalsBlocked& operator=(const SignalsBlocked&) = delete;

private:
#if !defined(_WIN32)
    sigset_t before_;
#endif
};

// Creates the temporary `name`, whose last six units are replaced by random characters,
// exclusively (never through a link planted there), and registers it; its descriptor, or -1 with
// errno set. `slot` is the slot it is registered in.
int CreateTemporary(fs::path::string_type& name, int& slot)
{
    HandleSignals();
    const SignalsBlocked blocked;
    slot = -1;
    for (int i = 0; i < kSlots && slot < 0; ++i) {
        if (!gInUse[i])
            slot = i;
    }
    if (slot < 0 || name.size() >= kNameUnits) {
        errno = slot < 0 ? EMFILE : ENAMETOOLONG;
        return -1;
    }
#if defined(_WIN32)
    static const wchar_t kLetters[] = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device random;
    int file = -1;
    for (int attempt = 0; attempt < 100 && file < 0; ++attempt) {
        for (std::size_t i = name.size() - 6; i < name.size(); ++i)
            name[i] = kLetters[random() % (sizeof kLetters / sizeof kLetters[0] - 1)];
        const errno_t opened = _wsopen_s(&file, name.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _SH_DENYNO,
                                         _S_IREAD | _S_IWRITE);
        if (opened != 0) {
            file = -1;
            errno = opened;
            if (opened != EEXIST)
                return -1;
        }
    }
    if (file < 0)
        return -1;
#else
    const int file = mkstemp(name.data());
    if (file < 0)
        return -1;
#endif
    std::copy(name.begin(), name.end(), gTemporaries[slot]);
    gTemporaries[slot][name.size()] = 0;
    gOpen[slot] = file;
    gInUse[slot] = 1;
    return file;
}

// Writes `bytes` to the descriptor `file` of the temporary in `slot` and closes it; the error
// number, or 0.
int WriteAndClose(int file, int slot, std::string_view bytes)
{
    int error = 0;
    for (std::size_t done = 0; done < bytes.size() && error == 0;) {
        const std::size_t piece = std::min<std::size_t>(bytes.size() - done, 1 << 26);
#if defined(_WIN32)
        const int written = _write(file, bytes.data() + done, static_cast<unsigned>(piece));
#else
        const ssize_t written = write(file, bytes.data() + done, piece);
#endif
        if (written > 0)
            done += static_cast<std::size_t>(written);
        else if (written == 0 || errno != EINTR)
            error = written == 0 ? EIO : errno;
    }
#if defined(_WIN32)
    if (error == 0 && _commit(file) != 0)
        error = errno;
    if (_close(file) != 0 && error == 0)
        error = errno;
#else
    if (error == 0 && fsync(file) != 0 && errno != EINVAL)
        error = errno;
    if (close(file) != 0 && error == 0)
        error = errno;
#endif
    gOpen[slot] = -1;
    return error;
}

// The file a link leads to, link after link, dangling or not; false, with `error`, for a loop or
// a link that cannot be read.
bool FollowLinks(fs::path& path, int& error)
{
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code status;
        if (!fs::is_symlink(fs::symlink_status(path, status)))
            return true;
        const fs::path target = fs::read_symlink(path, status);
        if (status) {
            error = status.value();
            return false;
        }
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    error = ELOOP;
    return false;
}

// The mode a new file is given: all may read and write it, less the process's umask.
unsigned NewFileMode()
{
#if defined(_WIN32)
    return 0666;
#else
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~static_cast<unsigned>(mask);
#endif
}

} // namespace

struct StagedFile::Temporary {
    fs::path name;   // the temporary
    fs::path target; // the file it replaces
    std::string shown;
    int slot = -1;

    // Removes the temporary and forgets it.
    void Remove()
    {
        if (gOpen[slot] >= 0) {
            CloseDescriptor(gOpen[slot]);
            gOpen[slot] = -1;
        }
        RemoveFile(gTemporaries[slot]);
        gInUse[slot] = 0;
    }
};

StagedFile::StagedFile() = default;

StagedFile::~StagedFile()
{
    if (temporary_)
        temporary_->Remove();
}

bool StagedFile::Stage(const std::string& path, std::string_view bytes)
{
    if (path == "-")
        return Print(bytes);
    int error = 0;
    try {
        fs::path native;
        if (!NativePath(path, native)) {
            error = EINVAL;
        } else if (FollowLinks(native, error)) {
            std::error_code status;
            const fs::file_status kind = fs::status(native, status);
            if (kind.type() == fs::file_type::directory) {
                error = EISDIR;
            } else if (kind.type() == fs::file_type::regular || kind.type() == fs::file_type::not_found) {
                auto temporary = std::make_unique<Temporary>();
                fs::path folder = native.parent_path();
                if (folder.empty())
                    folder = ".";
                fs::path::string_type name = (folder / native.filename()).native() +
                                             fs::path(kTemporarySuffix).native() + fs::path("XXXXXX").native();
                const unsigned mode =
                    kind.type() == fs::file_type::regular ? static_cast<unsigned>(kind.permissions()) : NewFileMode();
                const int file = CreateTemporary(name, temporary->slot);
                if (file < 0) {
                    error = errno ? errno : EACCES;
                } else {
                    temporary_ = std::move(temporary); // removed from here on, whatever is thrown
                    temporary_->name = name;
                    temporary_->target = native;
                    temporary_->shown = path;
#if !defined(_WIN32)
                    if (fchmod(file, static_cast<mode_t>(mode)) != 0)
                        error = errno;
                    else
#endif
                        error = WriteAndClose(file, temporary_->slot, bytes);
#if defined(_WIN32)
                    if (error == 0)
                        fs::permissions(temporary_->name, static_cast<fs::perms>(mode), status);
#endif
                }
            } else if (const std::unique_ptr<std::FILE, CloseFile> file(Open(native, true)); !file) {
                error = errno ? errno : EACCES; // a device, a named pipe: written where it is
            } else if (!Write(file.get(), bytes)) {
                error = errno ? errno : EIO;
            }
        }
    } catch (const std::bad_alloc&) {
        error = ENOMEM;
    }
    if (error == 0)
        return true;
    if (temporary_) {
        temporary_->Remove();
        temporary_.reset();
    }
    ReportFileError(path, "written", error);
    return false;
}

bool StagedFile::Commit()
{
    if (!temporary_)
        return true;
    std::error_code renamed;
    fs::rename(temporary_->name, temporary_->target, renamed);
    if (!renamed) {
        gInUse[temporary_->slot] = 0;
        temporary_.reset();
        return true;
    }
    Fail(temporary_->shown, "written", renamed.message());
    temporary_->Remove();
    temporary_.reset();
    return false;
}

bool Save(const std::string& path, std::string_view bytes)
{
    StagedFile file;
    return file.Stage(path, bytes) && file.Commit();
}

} // namespace kestrel_json
