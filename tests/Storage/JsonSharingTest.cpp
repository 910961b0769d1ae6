// Objects shared within a record are shared the same way once read back, distinct ones stay
// distinct, and a component read back clones and compares as its source does.

#include "JsonSupport.h"

#include <cwchar>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kestrel_test {
namespace {

using kestrel::IEditingProjectComponent;
using kestrel::IParameter;
using kestrel::IParameterDefinition;
using kestrel::ISpecification;

template <typename T>
T ReadBack(const T& record)
{
    T read;
    kestrel::JsonError error;
    EXPECT_TRUE(kestrel::ReadJson(Written(record), read, &error)) << error.message;
    return read;
}

TEST(JsonSharingTest, EveryKindOfSharingIsKeptAndDistinctObjectsStayDistinct)
{
    Definitions d;
    IEditingProjectComponent component;
    component.ParameterDefinitions = d.Map();
    // The same parameter under two specifications; one definition under several parameters; a
    // definition no map holds, shared by two parameters; two distinct definitions equal by content.
    auto shared = Parameter(d.kind, L"1");
    auto twin = std::make_shared<IParameterDefinition>(*d.logic);
    auto first = std::make_shared<ISpecification>();
    first->Parameters = {{L"shared", shared},
                         {L"angle", Parameter(d.angle, L"2")},
                         {L"orphan", Parameter(d.orphan, L"")},
                         {L"twin", Parameter(twin, L"x")}};
    auto second = std::make_shared<ISpecification>();
    second->Parameters = {{L"shared", shared},
                          {L"angle", Parameter(d.angle, L"3")},
                          {L"orphan", Parameter(d.orphan, L"")},
                          {L"logic", Parameter(d.logic, L"x")}};
    component.Specifications = {{L"first", first}, {L"second", second}, {L"first again", first}};
    auto legend = std::make_shared<kestrel::ILegend>();
    component.Legends = {{1, legend}, {2, legend}, {3, std::make_shared<kestrel::ILegend>()}};

    const IEditingProjectComponent read = ReadBack(component);
    EXPECT_TRUE(Same(component, read));

    const auto& definitions = read.ParameterDefinitions;
    const auto& readFirst = read.Specifications.at(L"first");
    const auto& readSecond = read.Specifications.at(L"second");
    EXPECT_EQ(read.Specifications.at(L"first again"), readFirst);
    EXPECT_EQ(readFirst->Parameters.at(L"shared"), readSecond->Parameters.at(L"shared"));
    EXPECT_EQ(readFirst->Parameters.at(L"shared")->ParameterDefinition, definitions.at(L"Kind"));
    EXPECT_EQ(readFirst->Parameters.at(L"angle")->ParameterDefinition, definitions.at(L"Angle"));
    EXPECT_EQ(readSecond->Parameters.at(L"angle")->ParameterDefinition, definitions.at(L"Angle"));
    EXPECT_NE(readFirst->Parameters.at(L"angle"), readSecond->Parameters.at(L"angle"));
    EXPECT_EQ(readFirst->Parameters.at(L"orphan")->ParameterDefinition,
              readSecond->Parameters.at(L"orphan")->ParameterDefinition);
    EXPECT_NE(readFirst->Parameters.at(L"twin")->ParameterDefinition, definitions.at(L"Open"));
    EXPECT_EQ(readSecond->Parameters.at(L"logic")->ParameterDefinition, definitions.at(L"Open"));
    EXPECT_EQ(definitions.at(L"Empty"), nullptr);
    EXPECT_EQ(read.Legends.at(1), read.Legends.at(2));
    EXPECT_NE(read.Legends.at(1), read.Legends.at(3));

    // A document naming a different sharing is read as it says: the matching of objects is
    // checked in both directions.
    IEditingProjectComponent unshared = component;
    unshared.Specifications[L"first again"] = std::make_shared<ISpecification>(*first);
    EXPECT_FALSE(Same(component, ReadBack(unshared)));
}

// Clone() of a component rebinds its parameters to the clone's own definitions where they were
// bound to the component's: read back, the same holds, and == gives the same answers.
TEST(JsonSharingTest, AComponentReadBackClonesAndComparesAsItsSource)
{
    // Filled() has a parameter without a definition, which == never finds equal; the equal one is
    // the same component with that parameter gone.
    IEditingProjectComponent sources[3] = {RecordTraits<IEditingProjectComponent>::Make(Definitions()),
                                           RecordTraits<IEditingProjectComponent>::Make(Definitions()),
                                           RecordTraits<IEditingProjectComponent>::Other()};
    for (auto& specification : sources[1].Specifications)
        if (specification.second)
            specification.second->Parameters.erase(L"e");
    for (auto& source : sources) {
        IEditingProjectComponent read = ReadBack(source);
        EXPECT_TRUE(Same(source, read));
        EXPECT_TRUE(Same(*source.Clone(), *read.Clone()));
        for (auto& other : sources) {
            IEditingProjectComponent otherRead = ReadBack(other);
            EXPECT_EQ(read == other, source == other);
            EXPECT_EQ(read == otherRead, source == other);
            EXPECT_EQ(*read.Clone() == *otherRead.Clone(), *source.Clone() == *other.Clone());
        }
    }
    EXPECT_TRUE(ReadBack(sources[1]) == sources[1]);

    // A parameter read alone keeps its definition, and a specification its parameters' sharing.
    IParameter parameter = RecordTraits<IParameter>::Filled();
    IParameter parameterRead = ReadBack(parameter);
    EXPECT_TRUE(parameterRead == parameter);
    EXPECT_TRUE(Same(parameter, parameterRead));
    ISpecification specification = RecordTraits<ISpecification>::Filled();
    EXPECT_TRUE(Same(specification, ReadBack(specification)));
}

// Where sharing is written: a later occurrence is a reference to the first in document order.
TEST(JsonSharingTest, ALaterOccurrenceIsAReferenceToTheFirst)
{
    auto definition = std::make_shared<IParameterDefinition>();
    definition->Name = L"W";
    kestrel::ICategoryProperty property;
    property.ParameterDefinitions = {{L"a/b", definition}, {L"c~d", definition}, {L"e", nullptr}};
    const std::string document = Written(property);
    EXPECT_NE(document.find(R"("c~d":{"$ref":"/record/ParameterDefinitions/a~1b"},"e":null)"), std::string::npos)
        << document;
    kestrel::ICategoryProperty read;
    ASSERT_TRUE(kestrel::ReadJson(document, read));
    EXPECT_EQ(read.ParameterDefinitions.at(L"a/b"), read.ParameterDefinitions.at(L"c~d"));
    EXPECT_EQ(read.ParameterDefinitions.at(L"e"), nullptr);
}

// References are remembered by their text as parsed, where a lone high surrogate escape reads as
// U+FFFD: a reference through such a key must not be taken for one through U+FFFD itself.
TEST(JsonSharingTest, AReferenceThroughALoneSurrogateIsNotTakenForOneThroughTheReplacementCharacter)
{
    auto replacement = std::make_shared<IParameterDefinition>();
    replacement->Name = L"replacement";
    auto surrogate = std::make_shared<IParameterDefinition>();
    surrogate->Name = L"surrogate";
    const std::wstring surrogateKey = std::wstring(L"a") + static_cast<wchar_t>(0xD800);
    kestrel::ICategoryProperty property;
    property.ParameterDefinitions = {{L"a\xFFFD", replacement},
                                     {surrogateKey, surrogate},
                                     {L"r1", replacement},
                                     {L"r2", surrogate},
                                     {L"r3", replacement}};
    const std::string document = Written(property);
    ASSERT_NE(document.find(R"("r2":{"$ref":"/record/ParameterDefinitions/a\uD800"})"), std::string::npos) << document;
    kestrel::ICategoryProperty read;
    ASSERT_TRUE(kestrel::ReadJson(document, read));
    const auto& definitions = read.ParameterDefinitions;
    EXPECT_EQ(definitions.at(L"r1"), definitions.at(L"a\xFFFD"));
    EXPECT_EQ(definitions.at(L"r2"), definitions.at(surrogateKey));
    EXPECT_EQ(definitions.at(L"r3"), definitions.at(L"a\xFFFD"));
    EXPECT_NE(definitions.at(L"r1"), definitions.at(L"r2"));
    EXPECT_EQ(definitions.at(L"r2")->Name, L"surrogate");
}

// A reference names any object read before it, also one read after another reference into the
// same map, and one in a map still being read (a hand-written document in any order).
TEST(JsonSharingTest, AReferenceNamesObjectsReadBetweenReferencesIntoTheSameMap)
{
    const std::string document =
        R"({"format":"KestrelCore","version":1,"type":"ISpecification","record":{"Parameters":{)"
        R"("d":{"Value":"d"},"b":{"$ref":"/record/Parameters/d"},"a":{"Value":"a"},)"
        R"("c":{"$ref":"/record/Parameters/a"},"e":{"$ref":"/record/Parameters/b/.."}}}})";
    ISpecification read;
    kestrel::JsonError error;
    EXPECT_FALSE(kestrel::ReadJson(document, read, &error));
    EXPECT_NE(error.message.find("reference through a reference: \"/record/Parameters/b\""), std::string::npos)
        << error.message;
    const std::string good = document.substr(0, document.find(R"(,"e")")) + "}}}";
    ASSERT_TRUE(kestrel::ReadJson(good, read, &error)) << error.message;
    const auto& parameters = read.Parameters;
    EXPECT_EQ(parameters.at(L"b"), parameters.at(L"d"));
    EXPECT_EQ(parameters.at(L"c"), parameters.at(L"a"));
    EXPECT_NE(parameters.at(L"a"), parameters.at(L"d"));
    EXPECT_EQ(parameters.at(L"a")->Value, L"a");
}

// In long maps, with first occurrences, repeats and empty pointers close together, every
// reference names its own object.
TEST(JsonSharingTest, EveryReferenceIsRightInLongMaps)
{
    IEditingProjectComponent component;
    std::vector<std::shared_ptr<IParameterDefinition>> definitions;
    for (int i = 0; i < 40; ++i) {
        definitions.push_back(std::make_shared<IParameterDefinition>());
        definitions.back()->Name = L"d" + std::to_wstring(i);
        component.ParameterDefinitions[definitions.back()->Name] = definitions.back();
    }
    auto sharedParameter = Parameter(definitions[3], L"shared");
    const int sizes[] = {60, 1024, 1025};
    for (int s = 0; s < 3; ++s) {
        auto specification = std::make_shared<ISpecification>();
        // Definitions in no map, each first met here and met again one to three entries later.
        std::vector<std::shared_ptr<IParameterDefinition>> orphans;
        for (int k = 0; k < sizes[s]; ++k) {
            std::shared_ptr<IParameter> parameter;
            if (k % 13 == 5) {
                parameter = sharedParameter;
            } else if (k % 17 != 9) {
                std::shared_ptr<IParameterDefinition> definition;
                if (k % 10 == 0)
                    orphans.push_back(std::make_shared<IParameterDefinition>());
                if (k % 10 < 4 && !orphans.empty())
                    definition = orphans.back();
                else if (k % 11 != 7)
                    definition = definitions[static_cast<std::size_t>((7 * k + s) % 40)];
                parameter = Parameter(definition, std::to_wstring(k));
            }
            wchar_t key[8];
            std::swprintf(key, 8, L"p%04d", k);
            specification->Parameters[key] = parameter;
        }
        component.Specifications[L"s" + std::to_wstring(s)] = specification;
    }
    // Each object met again in the order of the document is written as a reference (and what it
    // holds is not written again).
    std::set<const void*> met;
    std::size_t again = 0;
    const auto meet = [&](const void* object) {
        const bool first = met.insert(object).second;
        again += !first;
        return first;
    };
    for (const auto& entry : component.ParameterDefinitions)
        meet(entry.second.get());
    for (const auto& specification : component.Specifications)
        for (const auto& entry : specification.second->Parameters)
            if (entry.second && meet(entry.second.get()) && entry.second->ParameterDefinition)
                meet(entry.second->ParameterDefinition.get());
    ASSERT_GT(again, 100u);

    const std::string document = Written(component);
    std::size_t references = 0;
    for (std::size_t at = document.find("$ref"); at != std::string::npos; at = document.find("$ref", at + 1))
        ++references;
    EXPECT_EQ(references, again);
    const IEditingProjectComponent read = ReadBack(component);
    EXPECT_TRUE(Same(component, read));
    EXPECT_EQ(Written(read), document);
}

} // namespace
} // namespace kestrel_test
