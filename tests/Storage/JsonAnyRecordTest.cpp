// A document of any record type read as the record its envelope names: the list of record
// types, the one parse, and errors that are ReadJson's own.

#include <KestrelCore/KestrelCore.h>

#include "Storage/JsonSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace {

using kestrel::JsonError;

// The golden files are named after the record types, so the name a macro spells with #R also finds
// the type's document.
std::string Golden(const std::string& name)
{
    return kestrel_test::FileText(kestrel_test::GoldenPath(name));
}

void ExpectSameError(const JsonError& expected, const JsonError& actual)
{
    EXPECT_EQ(expected.message, actual.message);
    EXPECT_EQ(expected.pointer, actual.pointer);
    EXPECT_EQ(expected.line, actual.line);
    EXPECT_EQ(expected.column, actual.column);
    EXPECT_EQ(expected.offset, actual.offset);
}

// Stops right after "type":, so each test appends the type's value and the rest of the document.
// It is 43 bytes long, which puts the type's value at offset 43, column 44.
const std::string kEnvelope = R"({"format":"KestrelCore","version":1,"type":)";

TEST(JsonAnyRecordTest, EveryNameVisitsItsRecordTypeAndNoOtherNameVisitsAny)
{
    std::vector<std::string> names;
// KESTREL_STORED_RECORDS applies this macro to each record type it lists, and #R turns the type
// into its bare name. The names thus follow the list itself, and the count of 23 checked below has
// to change whenever a record type joins or leaves it.
#define KESTREL_TEST_NAME(R) names.push_back(#R);
    KESTREL_STORED_RECORDS(KESTREL_TEST_NAME)
#undef KESTREL_TEST_NAME
    ASSERT_EQ(names.size(), 23u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        int calls = 0;
        std::string visited;
        EXPECT_TRUE(kestrel::VisitRecordType(name, [&](auto tag) {
            ++calls;
            // The tag carries only a type, so the visitor makes an empty record of it and writes
            // that. The name in the written envelope then shows which type was really visited,
            // which the call count alone could not.
            typename decltype(tag)::Type record;
            std::string document;
            kestrel::WriteJson(record, document);
            visited = document;
        }));
        EXPECT_EQ(calls, 1);
        // The type visited is the one the name stands for: its document's envelope names it.
        EXPECT_NE(visited.find("\"type\":\"" + name + "\""), std::string::npos) << visited;
    }
    // Near misses: one letter too many or too few, another case, a blank at either end, a
    // qualified name and a plural. A lookup by prefix, without regard to case or with trimming
    // would accept one of them.
    for (const char* name : {"", "ILegendd", "ILegen", "ilegend", "ILegend ", " ILegend", "kestrel::ILegend",
                             "IParameterDefinitions", "Difference"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(kestrel::VisitRecordType(name, [](auto) { ADD_FAILURE() << "visited"; }));
    }
}

// The golden document of `R` reads as an `R`, once, equal to what ReadJson reads.
template <typename R>
void ExpectReadAsItsRecord(const std::string& name)
{
    SCOPED_TRACE(name);
    const std::string document = Golden(name);
    R expected;
    ASSERT_TRUE(kestrel::ReadJson(document, expected));
    int calls = 0;
    JsonError error;
    // A message left from earlier use must be gone after a successful read; the last check of this
    // function expects it empty.
    error.message = "stale";
    EXPECT_TRUE(kestrel::ReadJsonRecord(
        document,
        [&](auto& record) {
            using Read = std::remove_reference_t<decltype(record)>;
            ++calls;
            // The generic lambda is compiled for every record type the reader can deliver, while
            // the comparison belongs to R alone. With if constexpr the other types compile only
            // the failure branch, which reports at run time what type arrived instead.
            if constexpr (std::is_same_v<Read, R>) {
                EXPECT_TRUE(kestrel_test::SameShape()(expected, record));
            } else {
                ADD_FAILURE() << "read as " << typeid(Read).name();
            }
        },
        &error));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(error.message, "");
}

TEST(JsonAnyRecordTest, EachGoldenDocumentReadsOnceAsItsRecordAsReadJsonReadsIt)
{
// R is replaced both in the qualified type and in #R, so ILegend checks kestrel::ILegend against
// the golden document "ILegend".
#define KESTREL_TEST_GOLDEN(R) ExpectReadAsItsRecord<kestrel::R>(#R);
    KESTREL_STORED_RECORDS(KESTREL_TEST_GOLDEN)
#undef KESTREL_TEST_GOLDEN
}

// Nested arrays `depth` deep as the value of `member` of an envelope, before or after its type.
std::string Nested(int depth)
{
    // Nested(2) is "[[]]". An envelope around the arrays adds a level of its own, so Nested(64)
    // alone is at the limit of 64, but as a member's value it reaches 65.
    return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']');
}

TEST(JsonAnyRecordTest, ADocumentRefusedBeforeItsTypeGivesReadJsonsOwnError)
{
    // Completes a document that stops after "type":, closing brace included.
    const std::string legend = R"("ILegend","record":{}})";
    const struct {
        const char* what;
        std::string document;
    } cases[] = {
        {"empty", ""},
        {"malformed", kEnvelope + "\"ILegend\",\"record\":{"},
        {"an array, at the deepest nesting read", Nested(64)},
        {"an array nested one deeper", Nested(65)},
        {"nesting past the limit in a member before the type",
         R"({"format":"KestrelCore","version":1,"x":)" + Nested(100000) + R"(,"type":)" + legend},
        {"nesting in the record past the limit", kEnvelope + R"("ILegend","record":)" + Nested(64) + "}"},
        {"not an object", "\"ILegend\""},
        {"no type", R"({"format":"KestrelCore","version":1,"record":{}})"},
        {"a type that is no string", kEnvelope + R"(7,"record":{}})"},
        {"another format, the type unknown too", R"({"format":"Other","version":1,"type":"ILegendd","record":{}})"},
        {"a newer version", R"({"format":"KestrelCore","version":2,"type":)" + legend},
        {"an unknown member of the envelope", R"({"format":"KestrelCore","version":1,"kind":1,"type":)" + legend},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        JsonError expected;
        // No case names IParameterDefinition as its type. If ReadJson reached the comparison of
        // types, it would report a mismatch that ReadJsonRecord, which expects no particular type,
        // could not give, and the two errors would differ. Equal errors therefore show that both
        // stop at the same earlier problem.
        kestrel::IParameterDefinition definition;
        ASSERT_FALSE(kestrel::ReadJson(c.document, definition, &expected));
        JsonError error;
        EXPECT_FALSE(kestrel::ReadJsonRecord(
            c.document, [](auto&) { ADD_FAILURE() << "visited"; }, &error));
        ExpectSameError(expected, error);
    }
}

TEST(JsonAnyRecordTest, ARecordRefusedGivesReadJsonsErrorForItsType)
{
    const std::string document = kEnvelope + "\"ILegend\",\"record\":{\n\"Id\":\"seven\"}}";
    JsonError expected;
    kestrel::ILegend legend;
    ASSERT_FALSE(kestrel::ReadJson(document, legend, &expected));
    JsonError error;
    EXPECT_FALSE(kestrel::ReadJsonRecord(
        document, [](auto&) { ADD_FAILURE() << "visited"; }, &error));
    ExpectSameError(expected, error);
    EXPECT_EQ(error.pointer, "/record/Id");
}

TEST(JsonAnyRecordTest, ATypeOfNoRecordIsRefusedAtItsValue)
{
    for (const char* type : {"ILegendd", "", "IParameterDefinitions"}) {
        SCOPED_TRACE(type);
        const std::string document = kEnvelope + "\"" + type + "\",\"record\":{}}";
        JsonError error;
        EXPECT_FALSE(kestrel::ReadJsonRecord(
            document, [](auto&) { ADD_FAILURE() << "visited"; }, &error));
        // The position is that of the value's opening quote, offset 43 and column 44, so it is the
        // same for all three names, the empty one included.
        EXPECT_EQ(error.message, "\"" + std::string(type) +
                                     "\" is not a record type of this library (at /type, "
                                     "line 1, column 44)");
        EXPECT_EQ(error.pointer, "/type");
        EXPECT_EQ(error.offset, 43u);
    }
}

TEST(JsonAnyRecordTest, AUseThatKnowsNoSuchRecordIsRefusedAsAnUnknownType)
{
    // What a caller whose headers are older than the library sees of a record added since.
    const std::string document = Golden("ILegend");
    int calls = 0;
    // The use gets its state through the context pointer, here the call counter, and the record as
    // an untyped pointer that it must cast by the type's name. The record is already read when the
    // use is called, as its Id of 100 shows; returning false still turns the read into a refusal.
    const kestrel::JsonRecordUse refuse = [](void* context, std::string_view type, void* record) {
        ++*static_cast<int*>(context);
        EXPECT_EQ(type, "ILegend");
        EXPECT_EQ(static_cast<kestrel::ILegend*>(record)->Id, 100);
        return false;
    };
    JsonError error;
    EXPECT_FALSE(kestrel::ReadJsonUntyped(document, refuse, &calls, &error));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(error.pointer, "/type");
    // rfind with position 0 can match only at the start, so this tests a prefix. The text stops
    // before the line number, which depends on the layout of the golden file.
    EXPECT_EQ(error.message.rfind("\"ILegend\" is not a record type of this library (at /type, line ", 0), 0u)
        << error.message;
}

} // namespace
