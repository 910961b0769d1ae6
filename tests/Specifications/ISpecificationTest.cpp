/*
 * Pins down how a specification copies, compares, lists its definitions and clones. Copies share
 * parameter objects, Clone duplicates parameters and definitions, and the external clone
 * duplicates parameters but binds them by name to definitions handed in. Most tests start from
 * Sample, which mixes a shared definition, a separate one and a null entry. Identity is checked
 * through raw pointers and content through ==, since either alone would miss a wrong depth of
 * copying.
 */
#include <KestrelCore/Paramters/IParameter.h>
#include <KestrelCore/Paramters/IParameterDefinition.h>
#include <KestrelCore/Specifications/ISpecification.h>

#include <PlinthDevService/DebugMessageMgr.h>

#include "SpecificationTraits.h"
#include "Support/ChangeCases.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

using kestrel::IParameter;
using kestrel::IParameterDefinition;
using kestrel::ISpecification;
using kestrel::ParameterDefinitionMap;
using kestrel_test::Definition;
using kestrel_test::Parameter;

// Width and height share one definition; depth has its own; "empty" holds no parameter.
ISpecification Sample()
{
    // Each call builds new parameters and definitions, so two samples are equal in content without
    // sharing an object.
    ISpecification s;
    s.Text1 = L"规格 A";
    s.Text2 = L"a text long enough to live outside the short-string buffer";
    auto size = Definition(L"Size", L"Number", L"", L"Double");
    s.Parameters[L"width"] = Parameter(size, L"1.5");
    s.Parameters[L"height"] = Parameter(size, L"2");
    s.Parameters[L"depth"] = Parameter(Definition(L"Depth", L"Number", L"", L"Double"), L"0.5");
    s.Parameters[L"empty"] = nullptr;
    return s;
}

// Records every debug warning raised while it lives.
class SpecificationCloneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SetReceiver hands back the receiver it replaces, which is kept for TearDown. The lambda
        // captures this, so it must not stay installed after the fixture is destroyed.
        m_previous = plinth::DebugMessageMgr::SetReceiver(
            [this](const plinth::DebugWarning& warning) { m_warnings.push_back(warning); });
    }
    void TearDown() override
    {
        // TearDown also runs when an ASSERT ends the test body early, so the earlier receiver is
        // restored in that case too.
        plinth::DebugMessageMgr::SetReceiver(m_previous);
        EXPECT_TRUE(m_warnings.empty()) << "no clone here comes out empty";
    }

    std::vector<plinth::DebugWarning> m_warnings;
    plinth::DebugMessageMgr::Receiver m_previous;
};

TEST(SpecificationTest, DefaultsAreEqualAndHoldNothing)
{
    ISpecification a;
    ISpecification b;
    static_assert(std::has_virtual_destructor<ISpecification>::value, "polymorphic record");
    EXPECT_TRUE(a.Text1.empty() && a.Text2.empty() && a.Parameters.empty());
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    EXPECT_TRUE(a.GetDefinitions().empty());
    // The external clone is offered a definition that no parameter refers to; it must not create
    // an entry for it.
    for (const auto& clone : {a.Clone(), a.CloneWithExternalParameterDefinition(
                                             {{L"Size", Definition(L"Size", L"Number", L"", L"Double")}})}) {
        ASSERT_TRUE(clone);
        EXPECT_TRUE(clone->Text1.empty() && clone->Text2.empty() && clone->Parameters.empty());
        EXPECT_TRUE(*clone == a);
    }
}

TEST(SpecificationTest, CopySharesTheParameterObjects)
{
    ISpecification source = Sample();
    ISpecification copy(source);
    ISpecification assigned;
    assigned = source;
    // Pointers are compared because equal contents would also be found in a deep copy. For the
    // "empty" entry both sides are null.
    for (const ISpecification* other : {&copy, &assigned}) {
        EXPECT_EQ(other->Text1, source.Text1);
        EXPECT_EQ(other->Text2, source.Text2);
        ASSERT_EQ(other->Parameters.size(), source.Parameters.size());
        for (const auto& entry : source.Parameters)
            EXPECT_EQ(other->Parameters.at(entry.first).get(), entry.second.get());
    }
    EXPECT_TRUE(copy == source);

    // The write goes through a parameter object held by both maps, so the source sees it as well.
    copy.Parameters.at(L"width")->SetValue(L"9");
    EXPECT_EQ(source.Parameters.at(L"width")->Value, L"9");
    copy.Parameters.erase(L"depth"); // the map itself is the copy's own
    EXPECT_EQ(source.Parameters.size(), 4u);

    ISpecification& alias = assigned;
    // Assigning through the alias is a self-assignment: the map has to keep its four entries and
    // the same parameter objects.
    assigned = alias;
    EXPECT_EQ(assigned.Parameters.size(), 4u);
    EXPECT_EQ(assigned.Parameters.at(L"width").get(), source.Parameters.at(L"width").get());

    ISpecification moved(std::move(source)); // no move constructor: a copy
    EXPECT_EQ(source.Parameters.size(), 4u);
    EXPECT_EQ(source.Text1, L"规格 A");
}

TEST(SpecificationEqualityTest, ComparesTextsAndParametersByContent)
{
    // Each case names one edit of the sample and says whether the edited record must still equal
    // an unedited one.
    const kestrel_test::ChangeCase<ISpecification> cases[] = {
        {"nothing", [](ISpecification&) {}, true},
        {"a distinct but equal parameter",
         [](ISpecification& s) {
             // New objects with the old content: equality must not depend on pointer identity.
             s.Parameters[L"depth"] = Parameter(Definition(L"Depth", L"Number", L"", L"Double"), L"0.5");
         },
         true},
        {"a value equal as a number",
         [](ISpecification& s) {
             // The definition stores a Double, so "1.5" and "1.50" compare as numbers although the
             // texts differ.
             s.Parameters[L"width"] = Parameter(Definition(L"Size", L"Number", L"", L"Double"), L"1.50");
         },
         true},
        {"Text1", [](ISpecification& s) { s.Text1 = L"规格 a"; }, false},
        {"Text2", [](ISpecification& s) { s.Text2.clear(); }, false},
        {"a value",
         [](ISpecification& s) {
             s.Parameters[L"width"] = Parameter(Definition(L"Size", L"Number", L"", L"Double"), L"1.6");
         },
         false},
        {"a definition",
         [](ISpecification& s) {
             // Only the case of the definition's name differs, while the map key and the value
             // stay as they were.
             s.Parameters[L"depth"] = Parameter(Definition(L"depth", L"Number", L"", L"Double"), L"0.5");
         },
         false},
        {"an entry emptied", [](ISpecification& s) { s.Parameters[L"depth"] = nullptr; }, false},
        {"an empty entry filled",
         [](ISpecification& s) { s.Parameters[L"empty"] = Parameter(Definition(L"", L"Number", L"", L"Double"), L""); },
         false},
        {"an extra entry", [](ISpecification& s) { s.Parameters[L"extra"] = nullptr; }, false},
        {"a missing entry", [](ISpecification& s) { s.Parameters.erase(L"empty"); }, false},
        {"the same size, another key",
         [](ISpecification& s) {
             // Erasing one null entry and adding another keeps the count at four, so comparing
             // sizes is not enough.
             s.Parameters.erase(L"empty");
             s.Parameters[L"zzz"] = nullptr;
         },
         false},
        {"a key renamed, the order kept",
         [](ISpecification& s) {
             // "wide" sorts last, just as "width" did, so walking both maps in step pairs equal
             // parameters at each position and only the keys tell them apart.
             s.Parameters[L"wide"] = s.Parameters.at(L"width");
             s.Parameters.erase(L"width");
         },
         false},
        {"the same size, a smaller key",
         [](ISpecification& s) {
             // "a" sorts before "depth", so the two maps are out of step from their first entry
             // although both hold four.
             s.Parameters.erase(L"empty");
             s.Parameters[L"a"] = nullptr;
         },
         false},
    };
    kestrel_test::ExpectEqualityAfterEachChange(cases, Sample);
}

TEST(SpecificationEqualityTest, AParameterWithoutADefinitionMakesItUnequalToItself)
{
    ISpecification s = Sample();
    s.Parameters[L"loose"] = Parameter(nullptr, L"1");
    // Equality is deliberately not reflexive here: a shortcut that returns true for the same
    // address would break this expectation.
    ISpecification& self = s;
    EXPECT_FALSE(s == self);
    EXPECT_TRUE(s != self);
    // The copy shares the loose parameter object, and even that shared object does not compare
    // equal to itself.
    ISpecification copy = s;
    EXPECT_FALSE(s == copy);
    EXPECT_FALSE(copy == s);
}

TEST(SpecificationDefinitionsTest, SharesEachDefinitionOnceUnderItsName)
{
    ISpecification s = Sample();
    s.Parameters[L"loose"] = Parameter(nullptr, L"1");
    auto unnamed = Definition(L"", L"Number", L"", L"Double");
    s.Parameters[L"unnamed"] = Parameter(unnamed, L"");

    const ParameterDefinitionMap definitions = s.GetDefinitions();
    // Six entries give three definitions: width and height share "Size", depth gives "Depth" and
    // unnamed gives the empty name. The null entry and the parameter without a definition
    // contribute nothing.
    ASSERT_EQ(definitions.size(), 3u);
    EXPECT_EQ(definitions.at(L"Size").get(), s.Parameters.at(L"width")->ParameterDefinition.get());
    EXPECT_EQ(definitions.at(L"Size").get(), s.Parameters.at(L"height")->ParameterDefinition.get());
    EXPECT_EQ(definitions.at(L"Depth").get(), s.Parameters.at(L"depth")->ParameterDefinition.get());
    EXPECT_EQ(definitions.at(L"").get(), unnamed.get());
}

TEST(SpecificationDefinitionsTest, TheGreaterKeyWinsANameCollision)
{
    // The three definitions have equal content, so only their addresses show which one was kept.
    auto first = Definition(L"Size", L"Number", L"", L"Double");
    auto second = Definition(L"Size", L"Number", L"", L"Double");
    auto third = Definition(L"Size", L"Number", L"", L"Double");
    ISpecification s;
    // Inserted out of key order: the winner is decided by key, not by insertion.
    s.Parameters[L"b"] = Parameter(second, L"");
    s.Parameters[L"c"] = Parameter(third, L"");
    s.Parameters[L"a"] = Parameter(first, L"");
    // A null entry under the greatest key must neither win the name nor remove the definition
    // found under "c".
    s.Parameters[L"d"] = nullptr;

    const ParameterDefinitionMap definitions = s.GetDefinitions();
    ASSERT_EQ(definitions.size(), 1u);
    EXPECT_EQ(definitions.at(L"Size").get(), third.get());
}

TEST_F(SpecificationCloneTest, CloneGivesEveryParameterItsOwnDefinition)
{
    ISpecification source = Sample();
    // Guarantees that one parameter carries a set flag, so a clone that drops ValueSpecified is
    // noticed.
    source.Parameters.at(L"width")->ValueSpecified = true;
    const auto clone = source.Clone();
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->Text1, source.Text1);
    EXPECT_EQ(clone->Text2, source.Text2);
    ASSERT_EQ(clone->Parameters.size(), source.Parameters.size());
    EXPECT_TRUE(*clone == source);

    // The key must exist and map to null; checking for the key first separates a kept null entry
    // from a lost one.
    ASSERT_TRUE(clone->Parameters.count(L"empty"));
    EXPECT_FALSE(clone->Parameters.at(L"empty"));
    for (const wchar_t* key : {L"width", L"height", L"depth"}) {
        SCOPED_TRACE(testing::Message() << key);
        const auto& cloned = clone->Parameters.at(key);
        const auto& original = source.Parameters.at(key);
        ASSERT_TRUE(cloned);
        // Parameter and definition must both be new objects with the old content, which is what
        // separates Clone from an ordinary copy.
        EXPECT_NE(cloned.get(), original.get());
        EXPECT_EQ(cloned->Value, original->Value);
        EXPECT_EQ(cloned->ValueSpecified, original->ValueSpecified);
        ASSERT_TRUE(cloned->ParameterDefinition);
        EXPECT_NE(cloned->ParameterDefinition.get(), original->ParameterDefinition.get());
        EXPECT_TRUE(*cloned->ParameterDefinition == *original->ParameterDefinition);
    }
    // Width and height shared one definition in the source; in the clone each has its own.
    EXPECT_NE(clone->Parameters.at(L"width")->ParameterDefinition.get(),
              clone->Parameters.at(L"height")->ParameterDefinition.get());

    // A write to the clone stays in the clone, unlike the write through a copy in the sharing
    // test.
    clone->Parameters.at(L"width")->Value = L"7";
    EXPECT_EQ(source.Parameters.at(L"width")->Value, L"1.5");
}

TEST_F(SpecificationCloneTest, ExternalCloneBindsToTheDefinitionsOfTheMap)
{
    ISpecification source = Sample();
    source.Parameters[L"loose"] = Parameter(nullptr, L"1");

    // Bound to the source's own definitions, given back by GetDefinitions.
    const auto own = source.CloneWithExternalParameterDefinition(source.GetDefinitions());
    ASSERT_TRUE(own);
    EXPECT_EQ(own->Text1, source.Text1);
    EXPECT_EQ(own->Text2, source.Text2);
    ASSERT_EQ(own->Parameters.size(), source.Parameters.size());
    for (const auto& entry : source.Parameters) {
        SCOPED_TRACE(testing::Message() << entry.first);
        const auto& cloned = own->Parameters.at(entry.first);
        if (!entry.second) {
            EXPECT_FALSE(cloned);
            continue;
        }
        ASSERT_TRUE(cloned);
        EXPECT_NE(cloned.get(), entry.second.get());
        EXPECT_EQ(cloned->Value, entry.second->Value);
        // The definition must be the very object the source uses. For "loose" both pointers are
        // null, since there is no name to look up.
        EXPECT_EQ(cloned->ParameterDefinition.get(), entry.second->ParameterDefinition.get());
    }

    // Bound to another map's definitions by name; names absent from it leave no definition.
    auto size = Definition(L"Size", L"Number", L"", L"Double");
    const auto other = source.CloneWithExternalParameterDefinition(
        {{L"Size", size}, {L"Unused", Definition(L"Unused", L"Number", L"", L"Double")}});
    ASSERT_TRUE(other);
    EXPECT_EQ(other->Parameters.at(L"width")->ParameterDefinition.get(), size.get());
    EXPECT_EQ(other->Parameters.at(L"height")->ParameterDefinition.get(), size.get());
    EXPECT_FALSE(other->Parameters.at(L"depth")->ParameterDefinition);
    EXPECT_FALSE(other->Parameters.at(L"empty"));
    // The three owners are the local variable, width and height. The map passed in was a temporary
    // and is gone by now, so a higher count would mean the clone kept a further reference.
    EXPECT_EQ(size.use_count(), 3);

    // An empty map still clones each parameter but leaves it without a definition, and the null
    // entry stays null.
    const auto bare = source.CloneWithExternalParameterDefinition({});
    ASSERT_TRUE(bare);
    ASSERT_EQ(bare->Parameters.size(), source.Parameters.size());
    for (const wchar_t* key : {L"width", L"height", L"depth", L"loose"}) {
        ASSERT_TRUE(bare->Parameters.at(key));
        EXPECT_FALSE(bare->Parameters.at(key)->ParameterDefinition);
    }
    EXPECT_FALSE(bare->Parameters.at(L"empty"));
}

TEST_F(SpecificationCloneTest, ParametersWhoseDefinitionsShareANameShareTheMapsOne)
{
    // Two separate source definitions carry the same name. Lookup goes by name, so both clones end
    // up on the single object of the map.
    ISpecification source;
    source.Parameters[L"a"] = Parameter(Definition(L"Size", L"Number", L"", L"Double"), L"1");
    source.Parameters[L"b"] = Parameter(Definition(L"Size", L"Number", L"", L"Double"), L"2");
    auto size = Definition(L"Size", L"Number", L"", L"Double");
    const auto clone = source.CloneWithExternalParameterDefinition({{L"Size", size}});
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->Parameters.at(L"a")->ParameterDefinition.get(), size.get());
    EXPECT_EQ(clone->Parameters.at(L"b")->ParameterDefinition.get(), size.get());
}

} // namespace

namespace kestrel_test {

using Specifications = testing::Types<ISpecification>;
// Instantiates just the value suite: moving a specification copies it, so the source is not
// emptied.
INSTANTIATE_TYPED_TEST_SUITE_P(Specification, ValueRecordTest, Specifications);

} // namespace kestrel_test
