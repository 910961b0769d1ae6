#pragma once

// The members of every record as the stored form holds them, from the record table: the record's
// name in the envelope, then its members in declaration order, the base class's first. Internal
// to KestrelCore; not installed.
//
// Members(visit, record) calls visit(name, member) once per member; `record` may be const (for
// writing) or not (for reading). JsonRecord<T> has no kName for a type without a stored form.
// A member holding a value of no kind (a float, an unsigned number: see ValueTraits), at any
// depth of its lists and maps, stops the build of the writer and the reader here.

#include <KestrelCore/Library/Internal/RecordTable.h>
#include <KestrelCore/Storage/Internal/Walk.h>

#include <type_traits>

namespace kestrel {
namespace detail {

// Whether every value within a value of type V has a kind: V itself and, through its pointers,
// lists and maps, their elements (a record's members are checked with the record's own).
// ValueTraits stops the build, naming the type, at one of no kind.
template <typename V>
constexpr bool HasKindsThroughout()
{
    constexpr ValueKind kind = kKindOf<V>;
    if constexpr (kind == ValueKind::Pointer || kind == ValueKind::List || kind == ValueKind::Map)
        return HasKindsThroughout<typename ValueTraits<V>::Element>();
    else
        return true;
}

template <typename T, typename = void>
struct JsonRecord {
};

template <typename T>
struct JsonRecord<T, std::void_t<decltype(RecordTable<T>::kName)>> {
    static constexpr const char* kName = RecordTable<T>::kName;

    template <typename Visit, typename R>
    static void Members(Visit& visit, R& r)
    {
        ForEachMember<T>([&visit, &r](const auto& member) {
            static_assert(HasKindsThroughout<typename std::decay_t<decltype(member)>::Member>());
            visit(member.name, r.*member.pointer);
        });
    }
};

} // namespace detail
} // namespace kestrel
