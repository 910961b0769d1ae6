#include <KestrelCore/Library/Internal/NumberText.h>

#include <QChar>
#include <QLatin1Char>
#include <QLocale>
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <system_error>

namespace kestrel {
namespace detail {

namespace {

// Texts up to this many units are read from a buffer on the stack.
constexpr std::size_t kInPlaceUnits = 64;

// The UTF-16 of a short text, held in place. Only units below U+D800 are taken: each of them is
// the one unit QString::fromStdWString makes of it, while a surrogate, a unit past U+FFFF, a
// leading byte order mark (dropped) or a leading byte-swapped one (read as an order mark) would
// be made into something else.
class InPlaceUtf16 {
public:
    // False, with nothing held, when `text` is too long or has a unit not taken.
    bool Take(const std::wstring& text)
    {
        if (text.size() > kInPlaceUnits)
            return false;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto unit = static_cast<char32_t>(text[i]); // a negative wchar_t becomes large
            if (unit >= 0xD800)
                return false;
            m_Units[i] = QChar(static_cast<char16_t>(unit));
        }
        m_Size = static_cast<qsizetype>(text.size());
        return true;
    }

    QChar* Units() { return m_Units; }
    qsizetype Size() const { return m_Size; }

private:
    QChar m_Units[kInPlaceUnits];
    qsizetype m_Size = 0;
};

// The plain decimal form that most stored numbers take, narrowed to ASCII: a sign, then ASCII
// digits, with (where `point` allows) one point that has digits on both sides; nothing else, no
// blank, no exponent. Qt 5 and Qt 6 read every text of this form alike, and as the standard
// library's conversions do: an int with its range checked, a double rounded correctly (no such
// text of up to kInPlaceUnits units overflows or underflows), so those read it in place of Qt's.
// A leading plus sign is dropped, as std::from_chars takes none.
class PlainDecimal {
public:
    // False when `text` is longer than kInPlaceUnits or not of the form.
    bool Take(const std::wstring& text, bool point)
    {
        if (text.size() > kInPlaceUnits)
            return false;
        std::size_t i = 0;
        if (!text.empty() && (text[0] == L'-' || text[0] == L'+')) {
            if (text[0] == L'-')
                m_Chars[m_Size++] = '-';
            ++i;
        }
        bool digitBefore = false;
        for (; i < text.size(); ++i) {
            const wchar_t unit = text[i];
            if (unit >= L'0' && unit <= L'9') {
                digitBefore = true;
            } else if (unit == L'.' && point && digitBefore) {
                point = false; // one only
                digitBefore = false;
            } else {
                return false;
            }
            m_Chars[m_Size++] = static_cast<char>(unit);
        }
        return digitBefore; // digits last, so no bare sign, no empty text and no trailing point
    }

    template <typename Number>
    Number Read(bool* ok) const
    {
        Number number = 0;
        const auto read = std::from_chars(m_Chars, m_Chars + m_Size, number);
        *ok = read.ec == std::errc() && read.ptr == m_Chars + m_Size;
        return *ok ? number : 0;
    }

private:
    char m_Chars[kInPlaceUnits];
    std::size_t m_Size = 0;
};

#if QT_VERSION_MAJOR < 6
// What QString::toInt and QString::toDouble read with: the C locale, refusing group separators.
// Built once, then only read.
const QLocale& CLocaleRejectingGroups()
{
    static const QLocale locale = [] {
        QLocale c = QLocale::c();
        c.setNumberOptions(QLocale::RejectGroupSeparator);
        return c;
    }();
    return locale;
}
#endif

// Qt 5's QString::toInt(ok, 10) of the UTF-16 text of `size` units at `units`, which the reading
// may change. Qt 5 skips at both ends every blank that trimmed() removes (U+00A0, U+3000 and the
// like, not only ASCII ones), reads U+2212 as a minus sign and refuses a NUL anywhere; Qt 6
// skips ASCII blanks only, refuses U+2212 and stops at a NUL, reading "1", NUL, "2" as 1.
int IntAsQt5(QChar* units, qsizetype size, bool* ok)
{
    const QStringView number(units, size);
#if QT_VERSION_MAJOR >= 6
    if (number.contains(QChar(0))) {
        *ok = false;
        return 0;
    }
    std::replace(units, units + size, QChar(0x2212), QChar(u'-'));
    return number.trimmed().toInt(ok, 10);
#else
    return CLocaleRejectingGroups().toInt(number, ok);
#endif
}

// Whether Qt refuses `text` as a double for one of its units alone, whatever the others: a text
// of ASCII units, without a NUL (where some of Qt's readings stop), that holds a unit no number
// Qt reads has anywhere. Those it may have are the digits, signs, point, group separator and
// blanks, and, in either case, the letters of an exponent, of "infinity" and "nan" and of a
// hexadecimal form; which texts made of them Qt takes is left to Qt.
bool RefusedForAUnit(const std::wstring& text)
{
    static constexpr auto kNumberUnits = [] {
        std::array<bool, 0x80> units{};
        for (const char unit : std::string_view("0123456789+-.,eEiInNfFtTyYaApPxX \t\n\v\f\r"))
            units[static_cast<unsigned char>(unit)] = true;
        return units;
    }();
    bool refused = false;
    for (const wchar_t unit : text) {
        const auto code = static_cast<char32_t>(unit); // a negative wchar_t becomes large
        if (code == 0 || code >= 0x80)
            return false;
        refused |= !kNumberUnits[code];
    }
    return refused;
}

// QString::toDouble(ok) of the UTF-16 text `number`.
double DoubleAsQt(QStringView number, bool* ok)
{
#if QT_VERSION_MAJOR >= 6
    return number.toDouble(ok);
#else
    return CLocaleRejectingGroups().toDouble(number, ok);
#endif
}

// The longest fixed form with two decimals: a sign, the 309 digits of the largest double, the
// point and the decimals.
constexpr std::size_t kFixedTwoDecimalsChars = 1 + 309 + 1 + 2;

} // namespace

int TextToInt(const std::wstring& text, bool* ok)
{
    PlainDecimal plain;
    if (plain.Take(text, false))
        return plain.Read<int>(ok);
    InPlaceUtf16 number;
    if (!number.Take(text))
        return TextToIntThroughQString(text, ok);
    return IntAsQt5(number.Units(), number.Size(), ok);
}

double TextToDouble(const std::wstring& text, bool* ok)
{
    PlainDecimal plain;
    if (plain.Take(text, true))
        return plain.Read<double>(ok);
    InPlaceUtf16 number;
    if (!number.Take(text))
        return TextToDoubleThroughQString(text, ok);
    return DoubleAsQt(QStringView(number.Units(), number.Size()), ok);
}

int TextToIntThroughQString(const std::wstring& text, bool* ok)
{
    QString number = QString::fromStdWString(text);
#if QT_VERSION_MAJOR >= 6
    return IntAsQt5(number.data(), number.size(), ok);
#else
    return number.toInt(ok, 10);
#endif
}

double TextToDoubleThroughQString(const std::wstring& text, bool* ok)
{
    return QString::fromStdWString(text).toDouble(ok);
}

double TrimmedTextToDouble(const std::wstring& text, bool* ok)
{
    PlainDecimal plain;
    if (plain.Take(text, true)) // no blank, so nothing to trim
        return plain.Read<double>(ok);
    if (RefusedForAUnit(text)) {
        *ok = false;
        return 0;
    }
    InPlaceUtf16 number;
    if (!number.Take(text))
        return TrimmedTextToDoubleThroughQString(text, ok);
    return DoubleAsQt(QStringView(number.Units(), number.Size()).trimmed(), ok);
}

std::wstring FixedTwoDecimals(double number)
{
    // Qt drops the sign of a zero, not that of a number that rounds to zero ("-0.00").
    if (number == 0)
        return L"0.00";
    std::uint64_t bits = 0;
    std::memcpy(&bits, &number, sizeof bits);
    const bool negative = (bits >> 63) != 0;
    const auto biasedExponent = static_cast<int>((bits >> 52) & 0x7FF);
    std::uint64_t significand = bits & ((std::uint64_t(1) << 52) - 1);
    if (biasedExponent != 0)
        significand |= std::uint64_t(1) << 52;
    // |number| is significand * 2^exponent.
    const int exponent = (biasedExponent != 0 ? biasedExponent : 1) - 1075;
    if (biasedExponent == 0x7FF) // NaN and the infinities
        return FixedTwoDecimalsThroughQString(number);
    if (exponent > 0) {
        // A whole number of 2^53 and more: every digit exact on both sides, nothing to round.
        char digits[kFixedTwoDecimalsChars];
        const auto written = std::to_chars(digits, digits + sizeof digits, number, std::chars_format::fixed, 2);
        return std::wstring(digits, written.ptr); // ASCII
    }
    // The hundredths of |number|, exactly: significand * 100 < 2^60, then shifted right, rounded
    // as Qt rounds, half way away from zero (where std::to_chars and printf round to even).
    const std::uint64_t scaled = significand * 100;
    std::uint64_t hundredths = scaled;
    if (exponent < -63) {
        hundredths = 0; // |number| * 100 < 2^60 * 2^-64
    } else if (exponent < 0) {
        const int shift = -exponent;
        hundredths = scaled >> shift;
        if ((scaled >> (shift - 1)) & 1) // the first bit below is set: at least half way
            ++hundredths;
    }
    wchar_t text[1 + 20 + 1 + 2];
    wchar_t* const end = text + sizeof text / sizeof text[0];
    wchar_t* at = end;
    *--at = static_cast<wchar_t>(L'0' + hundredths % 10);
    *--at = static_cast<wchar_t>(L'0' + hundredths / 10 % 10);
    *--at = L'.';
    std::uint64_t whole = hundredths / 100;
    do {
        *--at = static_cast<wchar_t>(L'0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    if (negative)
        *--at = L'-';
    return std::wstring(at, end);
}

double TrimmedTextToDoubleThroughQString(const std::wstring& text, bool* ok)
{
    return QString::fromStdWString(text).trimmed().toDouble(ok);
}

std::wstring FixedTwoDecimalsThroughQString(double number)
{
    return QStringLiteral("%1").arg(number, 0, 'f', 2, QLatin1Char(' ')).toStdWString();
}

} // namespace detail
} // namespace kestrel
