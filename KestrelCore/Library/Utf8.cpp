/*
 * Converts each way into a local string, swapped into the caller's only on success, so a refusal
 * leaves the output as it was.
 */
#include <KestrelCore/Library/Utf8.h>

#include <KestrelCore/Storage/Internal/JsonText.h>

namespace kestrel {

bool ToUtf8(std::wstring_view text, std::string& utf8)
{
    std::string converted;
    if (!detail::ToUtf8Exactly(text, converted))
        return false;
    utf8.swap(converted);
    return true;
}

bool FromUtf8(std::string_view utf8, std::wstring& text)
{
    // The decoding below has no failure branch, so invalid bytes must be refused first.
    if (!detail::IsValidUtf8(utf8))
        return false;
    std::wstring converted;
    detail::DecodeUtf8(utf8.data(), utf8.size(), utf8.size(), converted);
    text.swap(converted);
    return true;
}

} // namespace kestrel
