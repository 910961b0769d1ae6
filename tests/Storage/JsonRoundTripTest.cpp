// Every record written and read back: every member (those that == skips included), the golden
// documents byte for byte, missing members taking their defaults, and the layouts.

#include "JsonSupport.h"
#include "Support/StoredRecords.h"

#include <map>
#include <memory>
#include <string>
#include <type_traits>

namespace kestrel_test {
namespace {

using kestrel::JsonError;
using kestrel::JsonLayout;

template <typename T>
class JsonRecordTest : public testing::Test {
};

TYPED_TEST_SUITE(JsonRecordTest, StoredRecords);

// Every member away from its default comes back, in both layouts, into a target that held
// another record; the document read back writes the same bytes again.
TYPED_TEST(JsonRecordTest, EveryMemberRoundTripsInBothLayouts)
{
    const TypeParam filled = RecordTraits<TypeParam>::Filled();
    for (const JsonLayout layout : {JsonLayout::Compact, JsonLayout::Indented}) {
        const std::string document = Written(filled, layout);
        TypeParam read = RecordTraits<TypeParam>::Other();
        JsonError error;
        ASSERT_TRUE(kestrel::ReadJson(document, read, &error)) << error.message << "\n" << document;
        EXPECT_TRUE(error.message.empty());
        EXPECT_TRUE(Same(filled, read)) << document;
        EXPECT_EQ(Written(read, layout), document);
    }
}

// The golden document of each record kind is what the filled record writes, on every platform,
// and reads back into a record that writes it again byte for byte.
TYPED_TEST(JsonRecordTest, GoldenDocumentReadsAndWritesBackByteForByte)
{
    const std::string name = StoredName<TypeParam>::kName;
    const std::string golden = ExpectGolden(name, Written(RecordTraits<TypeParam>::Filled(), JsonLayout::Indented));
    TypeParam read;
    JsonError error;
    ASSERT_TRUE(kestrel::ReadJson(golden, read, &error)) << error.message;
    EXPECT_TRUE(Same(RecordTraits<TypeParam>::Filled(), read));
    EXPECT_EQ(Written(read, JsonLayout::Indented), golden);
}

// A record without members in the document takes every default; so does a default record
// written and read into a filled one.
TYPED_TEST(JsonRecordTest, MissingMembersTakeTheirDefaults)
{
    TypeParam read = RecordTraits<TypeParam>::Filled();
    const std::string empty = std::string(R"({"record":{},"type":")") + StoredName<TypeParam>::kName +
                              R"(","version":1,"format":"KestrelCore"})";
    JsonError error;
    ASSERT_TRUE(kestrel::ReadJson(empty, read, &error)) << error.message;
    EXPECT_TRUE(Tie(read) == Defaults<TypeParam>());

    TypeParam again = RecordTraits<TypeParam>::Filled();
    ASSERT_TRUE(kestrel::ReadJson(Written(TypeParam()), again, &error)) << error.message;
    EXPECT_TRUE(Tie(again) == Defaults<TypeParam>());
}

// A value of a member's type away from `value`, where the type is one a test can make up
// (texts, numbers, flags, lists and maps of texts); false for the others.
template <typename M>
bool Perturbed(M& value)
{
    if constexpr (std::is_same_v<M, std::wstring>) {
        value += L"改 changed";
    } else if constexpr (std::is_same_v<M, bool>) {
        value = !value;
    } else if constexpr (std::is_integral_v<M> || std::is_floating_point_v<M>) {
        value = value + 3;
    } else if constexpr (std::is_same_v<M, TextPair>) {
        Perturbed(value.first);
        Perturbed(value.second);
    } else if constexpr (std::is_same_v<M, Texts>) {
        value.push_back(L"added");
    } else if constexpr (std::is_same_v<M, std::map<std::wstring, std::wstring>> ||
                         std::is_same_v<M, std::map<std::wstring, Texts>>) {
        value[L"added"];
    } else {
        return false;
    }
    return true;
}

// Each member the tests list, alone away from its default in a default record, comes back: the
// writer and the reader take every member the tests know of, whatever Filled() sets.
TYPED_TEST(JsonRecordTest, EachListedMemberRoundTripsOnItsOwn)
{
    int changed = 0;
    ForEachListedMember<TypeParam>([&](const auto& member) {
        TypeParam record;
        if (!Perturbed(record.*member.pointer))
            return;
        ++changed;
        TypeParam read;
        JsonError error;
        ASSERT_TRUE(kestrel::ReadJson(Written(record), read, &error)) << error.message;
        EXPECT_TRUE(Tie(read) == Tie(record)) << "listed member " << changed << "\n" << Written(record);
    });
    EXPECT_GT(changed, 0);
}

// The compact layout has no whitespace at all; the indented one is the compact one laid out.
TEST(JsonLayoutTest, CompactHasNoWhitespaceAndIndentedFourSpacesAndAFinalLineFeed)
{
    kestrel::IXYPoint point{1.5, -2};
    EXPECT_EQ(Written(point), R"({"format":"KestrelCore","version":1,"type":"IXYPoint","record":{"X":1.5,"Y":-2}})");
    EXPECT_EQ(Written(point, JsonLayout::Indented), "{\n"
                                                    "    \"format\": \"KestrelCore\",\n"
                                                    "    \"version\": 1,\n"
                                                    "    \"type\": \"IXYPoint\",\n"
                                                    "    \"record\": {\n"
                                                    "        \"X\": 1.5,\n"
                                                    "        \"Y\": -2\n"
                                                    "    }\n"
                                                    "}\n");
    kestrel::IPerformanceCurve curve;
    EXPECT_NE(Written(curve, JsonLayout::Indented).find("\"Points\": [],"), std::string::npos);
}

// `json` without the whitespace outside its strings.
std::string WithoutWhitespace(const std::string& json)
{
    std::string out;
    bool inString = false;
    for (std::size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inString) {
            out += c;
            if (c == '\\')
                out += json[++i];
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
            out += c;
        } else if (c != ' ' && c != '\n') {
            out += c;
        }
    }
    return out;
}

// Documents of several megabytes, each with one text of hundreds of kilobytes at another place:
// each is the indented layout (written another way) without its whitespace, and reads back to
// its record.
TEST(JsonLayoutTest, CompactIsTheIndentedLayoutWithoutWhitespaceInALargeDocument)
{
    struct Case {
        const char* what;
        int parameters;
        std::size_t longValue; // the units of the last parameter's value
    };
    const Case cases[] = {{"a long value early in the document", 300, 400000},
                          {"a long value in its middle", 2400, 200000},
                          {"a long value late in a larger document", 9000, 200000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kestrel::ISpecification specification;
        specification.Text1 = L"规格 \"一\"";
        auto definition = std::make_shared<kestrel::IParameterDefinition>();
        definition->Name = L"宽度";
        for (int i = 0; i < c.parameters; ++i) {
            auto parameter = std::make_shared<kestrel::IParameter>();
            parameter->ParameterDefinition = i % 4 ? definition : nullptr;
            parameter->Value = L"值 " + std::to_wstring(i) + L" \U0001F600 value\t" +
                               std::wstring(static_cast<std::size_t>(i % 97), L'中');
            if (c.longValue && i == c.parameters - 1) // late in the key order: "p8999" before "p9"
                parameter->Value = std::wstring(c.longValue, L'长');
            specification.Parameters[L"p" + std::to_wstring(i)] = parameter;
        }
        const std::string compact = Written(specification);
        EXPECT_GT(compact.size(), std::size_t(1) << 20);
        EXPECT_EQ(compact, WithoutWhitespace(Written(specification, JsonLayout::Indented)));
        kestrel::ISpecification read;
        JsonError error;
        ASSERT_TRUE(kestrel::ReadJson(compact, read, &error)) << error.message;
        EXPECT_TRUE(Same(specification, read));
    }
}

// Members in any order and any layout read the same; a member that == skips still comes back.
TEST(JsonReadTest, MembersInAnyOrderAndLayout)
{
    const std::string document = "{ \"record\" : {\"Flag9\":true,\n\t\"Flag5\" : true , \"UnitType\":\"Angle\","
                                 "\"StorageType\":\"Double\",\"Name\":\"N\"},\r\n \"type\":\"IParameterDefinition\","
                                 "\"format\":\"KestrelCore\",\"version\":1}";
    kestrel::IParameterDefinition read;
    JsonError error;
    ASSERT_TRUE(kestrel::ReadJson(document, read, &error)) << error.message;
    EXPECT_TRUE(read.Flag9);
    EXPECT_TRUE(read.Flag5);
    EXPECT_EQ(read.UnitType, L"Angle");
    EXPECT_EQ(read.StorageType, L"Double");
    EXPECT_EQ(read.Name, L"N");
    EXPECT_FALSE(read.Flag1);
}

// The members behind accessors are stored under their own names, and read back through them.
TEST(JsonReadTest, AccessorMembersUnderTheirOwnNames)
{
    kestrel::IProjectComponent component;
    component.SetIsSyncable(true);
    component.SetIsUpdatable(true);
    component.SetVersionInLocalDb(L"local 2");
    component.SetVersionInDocument(L"document 3");
    const std::string document = Written(component);
    EXPECT_NE(document.find(R"("IsSyncable":true,"IsUpdatable":true,"VersionInLocalDb":"local 2",)"
                            R"("VersionInDocument":"document 3")"),
              std::string::npos)
        << document;
    kestrel::IProjectComponent read;
    ASSERT_TRUE(kestrel::ReadJson(document, read));
    EXPECT_TRUE(read.GetIsSyncable());
    EXPECT_TRUE(read.GetIsUpdatable());
    EXPECT_EQ(read.GetVersionInLocalDb(), L"local 2");
    EXPECT_EQ(read.GetVersionInDocument(), L"document 3");

    kestrel::ICategory category;
    category.SetIsLeaf(false);
    const std::string categoryDocument = Written(category);
    EXPECT_NE(categoryDocument.find(R"("m_IsLeaf":false)"), std::string::npos) << categoryDocument;
    kestrel::ICategory leaf;
    ASSERT_TRUE(kestrel::ReadJson(categoryDocument, leaf));
    EXPECT_FALSE(leaf.IsLeaf());
}

} // namespace
} // namespace kestrel_test
