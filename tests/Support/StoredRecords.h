#pragma once

// The records that have a stored form and differences, as a GoogleTest type list in the order of
// the library's one list of them (KESTREL_STORED_RECORDS), and each one's name in its envelope.

#include <KestrelCore/KestrelCore.h>
#include <KestrelCore/Storage/Internal/StoredRecords.h>

#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace kestrel_test {

namespace stored_records {
// The list is built behind a leading void, so that every record can bring its own comma.
template <typename Tuple>
struct AfterFirst;
template <typename First, typename... Records>
struct AfterFirst<std::tuple<First, Records...>> {
    using Types = testing::Types<Records...>;
};
} // namespace stored_records

#define KESTREL_TEST_STORED_RECORD(R) , kestrel::R
using StoredRecords =
    stored_records::AfterFirst<std::tuple<void KESTREL_STORED_RECORDS(KESTREL_TEST_STORED_RECORD)>>::Types;
#undef KESTREL_TEST_STORED_RECORD

// The name of `Record` in the envelope's "type" member: its type name, spelled out here apart
// from the library's detail::JsonRecord<Record>::kName that the writer uses.
template <typename Record>
struct StoredName;
#define KESTREL_TEST_STORED_NAME(R) \
  template <> \
  struct StoredName<kestrel::R> { \
    static constexpr const char* kName = #R; \
  };
KESTREL_STORED_RECORDS(KESTREL_TEST_STORED_NAME)
#undef KESTREL_TEST_STORED_NAME

// The record's compact stored form; empty when it has none (a text the format cannot hold).
template <typename T>
std::string StoredForm(const T& record)
{
    std::string document;
    if (!kestrel::WriteJson(record, document))
        document.clear();
    return document;
}

} // namespace kestrel_test
