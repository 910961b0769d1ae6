#pragma once

/// @file
/// Stand-in for the platform's debug-message manager: the one interface KestrelCore calls to
/// report a debug warning, plus a hook that lets a host or a test receive the warnings itself.
/// Define PLINTH_STATIC when linking a static build.

#include <functional>
#include <string>

#if defined(PLINTH_STATIC)
#  define PLINTH_API
#elif defined(_WIN32)
#  if defined(PLINTH_BUILDING)
#    define PLINTH_API __declspec(dllexport)
#  else
#    define PLINTH_API __declspec(dllimport)
#  endif
#else
#  define PLINTH_API __attribute__((visibility("default")))
#endif

/// The platform layer KestrelCore reports to.
namespace plinth {

/// One warning as ShowDebugWarn received it.
struct DebugWarning {
    std::string file;     ///< Source file that raised it.
    int line = 0;         ///< Source line of the check.
    std::string function; ///< Qualified name of the raising operation.
    std::wstring message;
    std::wstring author; ///< Maintainer tag of the check.
    std::wstring date;
};

/// The debug-message manager of the platform, as KestrelCore calls it.
class PLINTH_API DebugMessageMgr {
public:
    /// Receives every warning in place of the default writer; may be called from any thread.
    using Receiver = std::function<void(const DebugWarning&)>;

    /// The one manager of the process; never null.
    static const DebugMessageMgr* GetDebugMessageMgr();

    /// Hands one warning to the installed receiver, or by default writes one line to stderr.
    void ShowDebugWarn(const std::string& file, int line, const std::string& function, const std::wstring& message,
                       const std::wstring& author, const std::wstring& date) const;

    /// Installs a receiver (an empty one restores the default writer) and returns the previous.
    static Receiver SetReceiver(Receiver receiver);

    /// The line the default writer prints for a warning, UTF-8 encoded, without a newline.
    static std::string FormatLine(const DebugWarning& warning);

private:
    DebugMessageMgr() = default;
};

} // namespace plinth
