#pragma once

// The texts of values as the differences and the merges give them (Difference::Before,
// Conflict::Base): a text as it is, a number as the stored form writes it, anything else its
// compact JSON. Internal to KestrelCore; not installed.

#include <KestrelCore/Storage/Internal/JsonCommon.h>
#include <KestrelCore/Storage/Internal/JsonRecords.h>
#include <KestrelCore/Storage/Internal/JsonText.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kestrel {
namespace detail {

inline std::uint64_t BitsOf(double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// A double as the stored form writes it (AppendJsonDouble): the shortest number text
// that reads back to the same bits, or "NaN", "NaN:0x...", "Infinity" and "-Infinity", here
// without the quotes the stored form puts around those.
inline std::wstring DoubleText(double value)
{
    std::string stored;
    AppendJsonDouble(stored, value);
    if (stored.front() == '"')
        stored = stored.substr(1, stored.size() - 2);
    return std::wstring(stored.begin(), stored.end()); // ASCII
}

inline std::wstring BoolText(bool value)
{
    return value ? L"true" : L"false";
}

// The two-character JSON escape of `unit` (a quote, a backslash, \n, \r, \t, \b, \f), or nullptr
// where it has none.
inline const wchar_t* ShortEscape(wchar_t unit)
{
    switch (unit) {
    case L'"':
        return L"\\\"";
    case L'\\':
        return L"\\\\";
    case L'\n':
        return L"\\n";
    case L'\r':
        return L"\\r";
    case L'\t':
        return L"\\t";
    case L'\b':
        return L"\\b";
    case L'\f':
        return L"\\f";
    default:
        return nullptr;
    }
}

// Appends "\u" and the four hex digits of `unit`, from `digits` (upper or lower case).
inline void AppendUnicodeEscape(std::wstring& out, wchar_t unit, const wchar_t* digits)
{
    out += L"\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += digits[(static_cast<std::uint32_t>(unit) >> shift) & 0xF];
}

// Appends `text` as a JSON string: quotes, backslash and control characters escaped, every other
// code unit as it is.
inline void AppendJsonText(std::wstring& out, const std::wstring& text)
{
    out += L'"';
    for (const wchar_t unit : text) {
        if (const wchar_t* escape = ShortEscape(unit))
            out += escape;
        else if (static_cast<std::uint32_t>(unit) < 0x20)
            AppendUnicodeEscape(out, unit, L"0123456789ABCDEF");
        else
            out += unit;
    }
    out += L'"';
}

// ---------------------------------------------------------------------------------------------
// The compact text of one value: what an entry holds for a map entry or list element present on
// one side only, or for a record behind a pointer empty on the other side.

class CompactText {
public:
    // With `seen`, sharing is written as the stored form writes it: an object met before (in
    // `seen`) as `{"$ref":"<place first met>"}`, and every object met first here noted in `seen`
    // at its place below `place`.
    // With `known`, `seen` already holds the place where the stored form first writes each object,
    // and is not changed: an object is written in full where it is first written, else as a
    // reference.
    explicit CompactText(std::wstring& out, std::unordered_map<const void*, std::wstring>* seen = nullptr,
                         const std::wstring& place = std::wstring(), bool known = false)
        : m_out(out), m_seen(seen), m_known(known)
    {
        if (m_seen)
            m_place = place;
    }

    template <typename T>
    void WriteRecord(const T& record)
    {
        m_out += L'{';
        m_first = true;
        const auto member = [this](const char* name, const auto& value) {
            Name(name);
            const std::size_t at = m_place.size();
            if (m_seen)
                AppendPointerSegment(m_place, std::string_view(name));
            Value(value);
            m_place.resize(at);
        };
        JsonRecord<T>::Members(member, record);
        m_out += L'}';
        m_first = false;
    }

    // One value of any kind the records hold.
    void Value(const std::wstring& text) { AppendJsonText(m_out, text); }
    void Value(bool flag) { m_out += BoolText(flag); }
    void Value(int number) { m_out += std::to_wstring(number); }
    void Value(long long number) { m_out += std::to_wstring(number); }
    void Value(double number)
    {
        m_out += std::isfinite(number) ? DoubleText(number) : L'"' + DoubleText(number) + L'"';
    }
    template <typename T>
    void Value(const std::shared_ptr<T>& pointer)
    {
        if (!pointer) {
            m_out += L"null";
            return;
        }
        if (m_known) {
            const auto met = m_seen->find(pointer.get());
            if (met != m_seen->end() && met->second != m_place) {
                m_out += L"{\"$ref\":";
                AppendJsonText(m_out, met->second);
                m_out += L'}';
                return;
            }
        } else if (m_seen) {
            const auto met = m_seen->emplace(pointer.get(), m_place);
            if (!met.second) {
                m_out += L"{\"$ref\":";
                AppendJsonText(m_out, met.first->second);
                m_out += L'}';
                return;
            }
        }
        WriteRecord(*pointer);
    }
    template <typename T>
    void Value(const std::vector<T>& list)
    {
        m_out += L'[';
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (i != 0)
                m_out += L',';
            const std::size_t at = m_place.size();
            if (m_seen)
                AppendPointerSegment(m_place, std::to_string(i));
            Value(list[i]);
            m_place.resize(at);
        }
        m_out += L']';
    }
    template <typename Key, typename T>
    void Value(const std::map<Key, T>& map)
    {
        m_out += L'{';
        bool first = true;
        for (const auto& entry : map) {
            if (!first)
                m_out += L',';
            first = false;
            AppendJsonText(m_out, KeyText(entry.first));
            m_out += L':';
            const std::size_t at = m_place.size();
            if (m_seen)
                AppendPointerSegment(m_place, KeyText(entry.first));
            Value(entry.second);
            m_place.resize(at);
        }
        m_out += L'}';
    }
    void Value(const std::pair<std::wstring, std::wstring>& pair)
    {
        m_out += L"{\"first\":";
        Value(pair.first);
        m_out += L",\"second\":";
        Value(pair.second);
        m_out += L'}';
    }
    template <typename T, typename = std::enable_if_t<IsRecord<T>::value>>
    void Value(const T& record)
    {
        WriteRecord(record);
    }

private:
    static const std::wstring& KeyText(const std::wstring& key) { return key; }
    static std::wstring KeyText(long long key) { return std::to_wstring(key); }
    static std::wstring KeyText(int key) { return std::to_wstring(key); }

    void Name(const char* name)
    {
        if (!m_first)
            m_out += L',';
        m_first = false;
        m_out += L'"';
        for (; *name; ++name)
            m_out += static_cast<wchar_t>(*name); // member names are ASCII
        m_out += L"\":";
    }

    std::wstring& m_out;
    std::unordered_map<const void*, std::wstring>* m_seen;
    bool m_known;
    std::wstring m_place;
    bool m_first = true;
};

template <typename T>
std::wstring TextOf(const T& value)
{
    std::wstring out;
    CompactText(out).Value(value);
    return out;
}

inline std::wstring TextOf(const std::wstring& text)
{
    return text;
}

} // namespace detail
} // namespace kestrel
