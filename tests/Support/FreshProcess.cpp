#include "Support/FreshProcess.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#if defined(_WIN32)
#  ifndef NOMINMAX
#    define NOMINMAX
#  endif
#  ifndef WIN32_LEAN_AND_MEAN
#    define WIN32_LEAN_AND_MEAN
#  endif
#  include <windows.h>
#else
#  include <fcntl.h>
#  include <spawn.h>
#  include <sys/wait.h>
#  include <unistd.h>
extern char** environ;
#endif

namespace kestrel_test {
namespace {

// Set in a child's environment: "<test>|<call>|<start>|<marker file>", the call of the test whose
// body the child runs, which start of it the child is, and the file it creates when it gets there.
constexpr const char* kChildVariable = "KESTREL_FRESH_PROCESS";
// A number N in a child's environment makes its starts 1 to N end before the body (exit code 3).
constexpr const char* kFailingStartsVariable = "KESTREL_FRESH_PROCESS_FAILING_STARTS";
constexpr int kStarts = 5;

int childrenNotStarted = 0;
int failingStarts = 0; // as SetFailingStarts set it for the children to come

// How a child ended: whether the system started it, and what it gave back.
struct Ending {
    bool spawned = false;
    bool exitedWithZero = false;
    std::string description;
};

std::string FileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Sets `variable` for the children to come, or removes it when `value` is empty.
void SetVariable(const char* variable, const std::string& value)
{
#if defined(_WIN32)
    ::SetEnvironmentVariableA(variable, value.empty() ? nullptr : value.c_str());
#else
    if (value.empty())
        ::unsetenv(variable);
    else
        ::setenv(variable, value.c_str(), 1);
#endif
}

#if defined(_WIN32)

std::string LastError(const char* what)
{
    std::ostringstream text;
    text << what << " failed with error " << ::GetLastError();
    return text.str();
}

// Starts this program with `arguments`, its standard output and error going to `log`.
Ending Run(const std::string& arguments, const std::filesystem::path& log)
{
    Ending ending;
    wchar_t program[MAX_PATH + 1];
    const DWORD length = ::GetModuleFileNameW(nullptr, program, MAX_PATH + 1);
    if (length == 0 || length > MAX_PATH) {
        ending.description = LastError("GetModuleFileNameW");
        return ending;
    }
    SECURITY_ATTRIBUTES inheritable = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE output = ::CreateFileW(log.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (output == INVALID_HANDLE_VALUE) {
        ending.description = LastError("CreateFileW of the child's log");
        return ending;
    }
    std::wstring commandLine = L"\"" + std::wstring(program) + L"\" ";
    for (char c : arguments)
        commandLine += static_cast<wchar_t>(c); // the arguments are ASCII: test names and flags
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = output;
    startup.hStdError = output;
    PROCESS_INFORMATION process{};
    const BOOL created =
        ::CreateProcessW(program, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
    if (!created) {
        ending.description = LastError("CreateProcessW");
        ::CloseHandle(output);
        return ending;
    }
    ending.spawned = true;
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    ::CloseHandle(output);
    std::ostringstream text;
    text << "exited with code " << code << " (0x" << std::hex << code << ")";
    ending.description = text.str();
    ending.exitedWithZero = code == 0;
    return ending;
}

#else

Ending Run(const std::string& arguments, const std::filesystem::path& log)
{
    Ending ending;
    std::error_code error;
    const std::string program = std::filesystem::read_symlink("/proc/self/exe", error).string();
    if (error) {
        ending.description = "reading /proc/self/exe: " + error.message();
        return ending;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::string filter = arguments;
    char* argv[] = {const_cast<char*>(program.c_str()), filter.data(), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ending.description = std::string("posix_spawn failed: ") + std::strerror(spawned);
        return ending;
    }
    ending.spawned = true;
    int status = 0;
    while (::waitpid(child, &status, 0) == -1 && errno == EINTR) {}
    std::ostringstream text;
    if (WIFEXITED(status))
        text << "exited with code " << WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        text << "was killed by signal " << WTERMSIG(status);
    else
        text << "ended with status " << status;
    ending.description = text.str();
    ending.exitedWithZero = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return ending;
}

#endif

// What became of a child that did not reach its body.
std::string Told(const Ending& ending)
{
    return ending.spawned ? ending.description : "could not be started (" + ending.description + ")";
}

} // namespace

int ChildrenNotStarted()
{
    return childrenNotStarted;
}

bool InFreshProcess()
{
    return std::getenv(kChildVariable) != nullptr;
}

void SetFailingStarts(int starts)
{
    failingStarts = starts;
    SetVariable(kFailingStartsVariable, starts > 0 ? std::to_string(starts) : std::string());
}

void ExpectPassesInFreshProcess(const std::function<void()>& body)
{
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(test->test_suite_name()) + "." + test->name();
    // The calls are counted per test, in the parent and in the child alike.
    static std::string counted;
    static int call = 0;
    if (counted != name) {
        counted = name;
        call = 0;
    }
    ++call;

    if (const char* child = std::getenv(kChildVariable)) {
        const std::string request = child;
        const std::size_t first = request.find('|');
        const std::size_t second = request.find('|', first + 1);
        const std::size_t third = request.find('|', second + 1);
        if (request.substr(0, first) != name)
            return; // a call of another test, which runs its own calls here
        if (std::atoi(request.substr(first + 1, second - first - 1).c_str()) != call)
            return; // a call that came before the one this child runs
        // The starts that a test of this runner has fail as the system fails them: before the body.
        const char* failing = std::getenv(kFailingStartsVariable);
        if (failing && std::atoi(request.substr(second + 1, third - second - 1).c_str()) <= std::atoi(failing))
            std::_Exit(3);
        std::ofstream(request.substr(third + 1)) << "started\n";
        body();
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(testing::Test::HasFailure() ? 1 : 0);
    }

    static int children = 0;
    const auto folder = std::filesystem::temp_directory_path();
    Ending ending;
    std::string output;
    for (int start = 1; start <= kStarts; ++start) {
        std::ostringstream stem;
#if defined(_WIN32)
        stem << "kestrel-fresh-" << ::GetCurrentProcessId() << '-' << ++children;
#else
        stem << "kestrel-fresh-" << ::getpid() << '-' << ++children;
#endif
        const auto marker = folder / (stem.str() + ".started");
        const auto log = folder / (stem.str() + ".log");
        std::error_code ignored;
        std::filesystem::remove(marker, ignored);
        SetVariable(kChildVariable,
                    name + "|" + std::to_string(call) + "|" + std::to_string(start) + "|" + marker.string());
        ending = Run("--gtest_filter=" + name, log);
        SetVariable(kChildVariable, "");
        output = FileText(log);
        const bool reached = std::filesystem::exists(marker);
        std::filesystem::remove(marker, ignored);
        std::filesystem::remove(log, ignored);
        if (reached) {
            EXPECT_TRUE(ending.exitedWithZero) << "the fresh process " << ending.description << "; its output:\n"
                                               << output;
            return;
        }
        ++childrenNotStarted;
        testing::Test::RecordProperty("children_not_started", childrenNotStarted);
        std::cout << "[ NOT STARTED ] the fresh process of " << name << " (call " << call << ", start " << start
                  << " of " << kStarts << ") " << Told(ending) << " before reaching its body"
                  << (failingStarts > 0 ? ", as the test asked" : "") << std::endl
                  << output;
    }
    ADD_FAILURE() << "the fresh process never reached its body in " << kStarts << " starts; the last one "
                  << Told(ending) << "; its output:\n"
                  << output;
}

} // namespace kestrel_test
