/*
 * Sends each debug warning to the installed receiver or, when there is none, to stderr as one
 * UTF-8 line. The receiver is process-wide state behind a single mutex, which both reporting and
 * installing take. Wide texts are converted to UTF-8 only on the stderr path; a receiver gets them
 * as they were passed in.
 */
#include "DebugMessageMgr.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace plinth {

namespace {

std::mutex& ReceiverMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Built on first use, so a warning raised during static initialisation finds it ready. Hold
// ReceiverMutex while using the reference.
DebugMessageMgr::Receiver& InstalledReceiver()
{
    static DebugMessageMgr::Receiver receiver;
    return receiver;
}

void AppendUtf8(std::string& out, char32_t cp)
{
    // A lone surrogate or a value past U+10FFFF becomes U+FFFD, which keeps the output well-formed
    // UTF-8.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        cp = 0xFFFD;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// wchar_t is UTF-16 on Windows and UTF-32 elsewhere; both are decoded here.
std::string ToUtf8(const std::wstring& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = static_cast<char32_t>(text[i]);
        if (sizeof(wchar_t) == 2 && cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size()) {
            const char32_t low = static_cast<char32_t>(text[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. An
                // unpaired half skips this and ends as U+FFFD.
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        AppendUtf8(out, cp);
    }
    return out;
}

} // namespace

const DebugMessageMgr* DebugMessageMgr::GetDebugMessageMgr()
{
    static const DebugMessageMgr manager;
    return &manager;
}

void DebugMessageMgr::ShowDebugWarn(const std::string& file, int line, const std::string& function,
                                    const std::wstring& message, const std::wstring& author,
                                    const std::wstring& date) const
{
    const DebugWarning warning{file, line, function, message, author, date};
    Receiver receiver;
    {
        // Only the copy is made under the lock. Calling the receiver while holding this
        // non-recursive mutex would deadlock if it raised a warning or called SetReceiver. A
        // replaced receiver may therefore still get a warning already under way.
        std::lock_guard<std::mutex> lock(ReceiverMutex());
        receiver = InstalledReceiver();
    }
    if (receiver) {
        receiver(warning);
        return;
    }
    const std::string text = FormatLine(warning) + '\n';
    std::fwrite(text.data(), 1, text.size(), stderr);
}

DebugMessageMgr::Receiver DebugMessageMgr::SetReceiver(Receiver receiver)
{
    std::lock_guard<std::mutex> lock(ReceiverMutex());
    return std::exchange(InstalledReceiver(), std::move(receiver));
}

std::string DebugMessageMgr::FormatLine(const DebugWarning& warning)
{
    return "[debug warning] " + warning.function + ": " + ToUtf8(warning.message) + " (" + warning.file + ':' +
           std::to_string(warning.line) + "; " + ToUtf8(warning.author) + ", " + ToUtf8(warning.date) + ')';
}

} // namespace plinth
