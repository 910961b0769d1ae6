#pragma once

// The members of every record as the stored form holds them, from the record table: the record's
// name in the envelope, then its members in declaration order, the base class's first. Internal
// to KestrelCore; not installed.
//
// Members(visit, record) calls visit(name, member) once per member; `record` may be const (for
// writing) or not (for reading). JsonRecord<T> has no kName for a type without a stored form.

#include <KestrelCore/Library/Internal/RecordTable.h>

#include <type_traits>

namespace kestrel {
namespace detail {

template <typename T, typename = void>
struct JsonRecord {
};

template <typename T>
struct JsonRecord<T, std::void_t<decltype(RecordTable<T>::kName)>> {
    static constexpr const char* kName = RecordTable<T>::kName;

    template <typename Visit, typename R>
    static void Members(Visit& visit, R& r)
    {
        ForEachMember<T>([&visit, &r](const auto& member) { visit(member.name, r.*member.pointer); });
    }
};

} // namespace detail
} // namespace kestrel
