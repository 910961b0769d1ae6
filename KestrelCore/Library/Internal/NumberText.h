#pragma once

// The number conversions of parameter values: a text read exactly as Qt reads the QString made
// from it, and a number formatted exactly as Qt formats it, without making a QString where the
// text or the number allows. Internal to KestrelCore; not installed.

#include <string>

namespace kestrel {
namespace detail {

// `text` as an int in base 10, as Qt 5's QString::toInt(ok, 10) reads QString::fromStdWString(text),
// whichever Qt major the library is built with; 0 and *ok false when it is none.
int TextToInt(const std::wstring& text, bool* ok);

// `text` as a double, as QString::toDouble(ok) reads QString::fromStdWString(text); 0 and *ok
// false when it is none.
double TextToDouble(const std::wstring& text, bool* ok);

// The same two through the QString itself, for every text: what the two above fall back on for
// a text too long, or with units too unusual, to read in place.
int TextToIntThroughQString(const std::wstring& text, bool* ok);
double TextToDoubleThroughQString(const std::wstring& text, bool* ok);

// `text` as QString::fromStdWString(text).trimmed().toDouble(ok) reads it: first the blanks that
// trimmed() removes (every Unicode blank, whichever Qt major) dropped at both ends, then the rest
// read as QString::toDouble reads it; 0 and *ok false when it is none.
double TrimmedTextToDouble(const std::wstring& text, bool* ok);

// The text QString("%1").arg(number, 0, 'f', 2) gives: the fixed form with two decimals, in the
// C locale (no group separator), and "inf", "-inf" or "nan" for what has no digits.
std::wstring FixedTwoDecimals(double number);

// The same two through Qt itself, for every text and number: what the two above fall back on.
double TrimmedTextToDoubleThroughQString(const std::wstring& text, bool* ok);
std::wstring FixedTwoDecimalsThroughQString(double number);

} // namespace detail
} // namespace kestrel
