#pragma once

// Reads a fuzzer's bytes as a sequence of small choices. Every read succeeds: once the bytes are
// used up, each choice takes its first option and each text is empty, so every input decodes.

#include <KestrelCore/Paramters/IParameterDefinition.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>

namespace kestrel_fuzz {

class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    std::uint8_t Byte() { return m_position < m_size ? m_data[m_position++] : 0; }
    bool Flag() { return (Byte() & 1) != 0; }
    // A number from 0 to count - 1.
    std::size_t Below(std::size_t count) { return count == 0 ? 0 : Byte() % count; }

    // Code units of every kind: blanks of several widths, digits and number signs, letters, lone
    // surrogates, units outside the Basic Multilingual Plane and past the last code point.
    std::wstring CodeUnits()
    {
        static const wchar_t special[] = {L' ', L'\t', L'\n', L'\r', 0x00A0, 0x3000, 0x2028, L'.',   L'-',   L'+',
                                          L'e', L'E',  L'0',  L'1',  L'5',   L'9',   0xD800, 0xDFFF, 0xFFFF, 0};
        std::wstring text;
        for (std::size_t length = Below(24); length > 0; --length) {
            const std::uint8_t kind = Byte();
            if (kind < 128) {
                text += special[kind % (sizeof special / sizeof special[0])];
            } else if (kind < 250) {
                text += static_cast<wchar_t>(Bits(2));
            } else {
                text += static_cast<wchar_t>(0x10000 + Bits(3));
            }
        }
        return text;
    }

    // A decimal number as a caller would store it: blanks, a sign, digits, a point, an exponent.
    std::wstring Number()
    {
        std::wstring text(Below(3), L' ');
        const std::uint8_t shape = Byte();
        if (shape & 1)
            text += (shape & 2) ? L'-' : L'+';
        Digits(text, Below(12));
        if (shape & 4) {
            text += L'.';
            Digits(text, Below(12));
        }
        if (shape & 8) {
            text += (shape & 16) ? L'e' : L'E';
            if (shape & 32)
                text += (shape & 64) ? L'-' : L'+';
            Digits(text, 1 + Below(3));
        }
        text.append(Below(3), L'\t');
        return text;
    }

    // A double of any bits, now and then one of the values that are awkward to store.
    double Double()
    {
        static const double awkward[] = {0.0, -0.0, 0.1, 1e300, 5e-324, -1.5, 1.0 / 3};
        const std::uint8_t kind = Byte();
        if (kind < 64)
            return awkward[kind % (sizeof awkward / sizeof awkward[0])];
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits = (bits << 8) | Byte();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    // One of `literals`, or arbitrary code units, or a number.
    std::wstring Text(std::initializer_list<const wchar_t*> literals)
    {
        const std::size_t choice = Below(literals.size() + 2);
        if (choice < literals.size())
            return literals.begin()[choice];
        return choice == literals.size() ? CodeUnits() : Number();
    }

private:
    // The next `bytes` bytes as one number, the first the highest.
    unsigned long Bits(int bytes)
    {
        unsigned long bits = 0;
        for (; bytes > 0; --bytes)
            bits = (bits << 8) | Byte();
        return bits;
    }

    void Digits(std::wstring& text, std::size_t count)
    {
        for (; count > 0; --count)
            text += static_cast<wchar_t>(L'0' + Byte() % 10);
    }

    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_position = 0;
};

// A definition with type texts drawn from the literals that change behaviour and from arbitrary
// text, a few enumeration entries and the flags that matter to values.
inline std::shared_ptr<kestrel::IParameterDefinition> DecodeDefinition(FuzzInput& in)
{
    auto d = std::make_shared<kestrel::IParameterDefinition>();
    d->Name = in.Text({L"Width", L"Angle", L""});
    d->ValueType = in.Text({L"Enum", L"Logic", L"String", L"Int", L"Number", L"enum"});
    d->UnitType = in.Text({L"Angle", L"NoDisplay", L"", L"angle"});
    d->StorageType = in.Text({L"Integer", L"Double", L"ElementId", L""});
    for (std::size_t entries = in.Below(4); entries > 0; --entries)
        d->EnumValues[in.Text({L"1", L"2", L""})] = in.Text({L"Red", L""});
    const std::uint8_t flags = in.Byte();
    d->Flag5 = (flags & 1) != 0;
    d->Flag6 = (flags & 2) != 0;
    d->Flag9 = (flags & 4) != 0;
    return d;
}

// Ends the run with a message when a property does not hold; the fuzzer reports it as a crash.
inline void Require(bool holds, const char* property)
{
    if (!holds) {
        std::fprintf(stderr, "property broken: %s\n", property);
        std::abort();
    }
}

} // namespace kestrel_fuzz
