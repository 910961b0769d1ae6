#pragma once

// The rule by which IParameter::operator== compares two values, shared with the differences of
// records, which must agree with it exactly. Internal to KestrelCore; not installed.

#include <string>

namespace kestrel {
namespace detail {

// Whether `left` and `right` match under the storage type `storageType` (the left definition's):
// "Integer" as base-10 integers, "Double" within 0.000001 (a NaN matches only its own text),
// anything else as texts. Equal texts always match.
bool ParameterValuesMatch(const std::wstring& storageType, const std::wstring& left, const std::wstring& right);

} // namespace detail
} // namespace kestrel
