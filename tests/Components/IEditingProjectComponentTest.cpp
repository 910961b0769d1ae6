/*
 * Builds one sample component and checks what becomes of its three maps of shared pointers when it
 * is copied, assigned, cloned and compared. A copy shares each element, while Clone makes new ones
 * and binds every cloned parameter by looking up its definition's Name in the clone's own map. The
 * binding tests change the sample's definitions map, clone the component and hold the result
 * against a plain search by Name and against bindings written out by hand. The fixture counts
 * debug warnings meanwhile, and missing or empty entries must leave that count at zero.
 */
#include <KestrelCore/Components/IEditingProjectComponent.h>

#include <PlinthDevService/DebugMessageMgr.h>

#include "ComponentTraits.h"
#include "Support/ChangeCases.h"
#include "Support/ReachableObjects.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using kestrel::IEditingProjectComponent;
using kestrel::ILegend;
using kestrel::IParameter;
using kestrel::IParameterDefinition;
using kestrel::ISpecification;
using kestrel_test::Definition;
using kestrel_test::ForEachParameter;
using kestrel_test::ObjectsOf;
using kestrel_test::Parameter;

std::shared_ptr<ILegend> Legend(long long id, const wchar_t* text)
{
    // Just Id and Text1 are set and the other members keep their defaults. Legends compare by Id
    // alone, so two legends that have to be unequal need different ids.
    auto l = std::make_shared<ILegend>();
    l->Id = id;
    l->Text1 = text;
    return l;
}

// A small component with every kind of entry: definitions shared by several parameters, two
// specifications, legends, and an empty entry in each map.
IEditingProjectComponent Sample()
{
    IEditingProjectComponent c;
    // FillTexts gives the plain members their values, among them the Number 12 that later tests
    // expect.
    kestrel_test::RecordTraits<IEditingProjectComponent>::FillTexts(c);
    // Each definition is created once and then handed to both the map and the parameters, so a
    // parameter holds a shared pointer of its own. Erasing or replacing a map entry later leaves
    // the parameter bound to the old object, and the binding tests depend on that.
    const auto width = Definition(L"Width", L"Number", L"", L"Double");
    const auto angle = Definition(L"Angle", L"Number", L"Angle");
    const auto kind = Definition(L"Kind", L"Enum");
    kind->EnumValues = {{L"1", L"卧式"}, {L"2", L"立式"}};
    // Each key equals the Name of its definition, which is the condition for a cloned parameter to
    // find it again. The null entry stands for a key that has to survive a clone without an
    // object.
    c.ParameterDefinitions = {{L"Width", width}, {L"Angle", angle}, {L"Kind", kind}, {L"Empty", nullptr}};

    auto small = std::make_shared<ISpecification>();
    small->Text1 = L"Small";
    small->Parameters = {{L"a", Parameter(width, L"0.5")},
                         {L"b", Parameter(angle, L"1.5707963267948966")},
                         {L"c", Parameter(kind, L"1")},
                         {L"d", nullptr}};
    auto large = std::make_shared<ISpecification>();
    large->Text1 = L"Large";
    // Both parameters use Width, as "a" of the other specification does, so one definition serves
    // three parameters.
    large->Parameters = {{L"a", Parameter(width, L"1.25")}, {L"w2", Parameter(width, L"2")}};
    c.Specifications = {{L"S", small}, {L"L", large}, {L"none", nullptr}};
    c.Legends = {{1, Legend(100, L"plan")}, {-2, Legend(200, L"side")}, {5, nullptr}};
    return c;
}

// Gathers the keys in iteration order, including those whose value is null. Comparing two such
// lists shows whether an entry was lost, added or renamed without looking at the values, which are
// different pointers after a clone.
template <typename Map>
std::vector<typename Map::key_type> KeysOf(const Map& map)
{
    std::vector<typename Map::key_type> keys;
    for (const auto& entry : map)
        keys.push_back(entry.first);
    return keys;
}

// Counts the debug warnings raised while a test runs; tests that expect silence compare m_warnings
// with zero.
class EditingProjectComponentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SetReceiver hands back the receiver it replaces, which is kept for TearDown. The lambda
        // captures this, so it must not stay installed longer than the fixture lives.
        m_previous = plinth::DebugMessageMgr::SetReceiver([this](const plinth::DebugWarning&) { ++m_warnings; });
    }
    // Puts the earlier receiver back before the fixture is destroyed; otherwise the next warning
    // would write to a counter that no longer exists.
    void TearDown() override { plinth::DebugMessageMgr::SetReceiver(m_previous); }

    int m_warnings = 0;
    plinth::DebugMessageMgr::Receiver m_previous;
};

TEST_F(EditingProjectComponentTest, DefaultsAreEmptyAndEqual)
{
    IEditingProjectComponent a;
    IEditingProjectComponent b;
    EXPECT_TRUE(a.Text1.empty() && a.Text2.empty() && a.Text3.empty() && a.Text4.empty() && a.Text5.empty());
    EXPECT_EQ(a.Number, 0);
    EXPECT_TRUE(a.ParameterDefinitions.empty() && a.Specifications.empty() && a.Legends.empty());
    // Two separate default objects cover equality with every map empty, where there is no element
    // to compare.
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    static_assert(std::has_virtual_destructor<IEditingProjectComponent>::value, "polymorphic record");
}

TEST_F(EditingProjectComponentTest, CopySharesEveryElement)
{
    IEditingProjectComponent source = Sample();
    IEditingProjectComponent copy(source);
    EXPECT_EQ(copy.ParameterDefinitions, source.ParameterDefinitions); // the same pointers
    EXPECT_EQ(copy.Specifications, source.Specifications);
    EXPECT_EQ(copy.Legends, source.Legends);
    // The counts agree because both entries share one control block; two independent owners of the
    // same object would each have a count of their own.
    EXPECT_EQ(source.ParameterDefinitions.at(L"Width").use_count(), copy.ParameterDefinitions.at(L"Width").use_count());
    EXPECT_TRUE(copy == source);

    // The write goes through the copy and is read through the source: Kind starts with two enum
    // values, and the source sees three afterwards.
    copy.ParameterDefinitions.at(L"Kind")->EnumValues[L"3"] = L"吊顶式";
    EXPECT_EQ(source.ParameterDefinitions.at(L"Kind")->EnumValues.size(), 3u);
    copy.Specifications.at(L"S")->Parameters.at(L"a")->Value = L"9";
    EXPECT_EQ(source.Specifications.at(L"S")->Parameters.at(L"a")->Value, L"9");

    IEditingProjectComponent assigned;
    // Assignment is separate code from construction and must share the elements in the same way.
    assigned = source;
    EXPECT_EQ(assigned.Specifications, source.Specifications);
    EXPECT_TRUE(assigned == source);
}

// Clone must yield a closed set of new objects: nothing reachable from it belongs to the source,
// and each bound parameter points into the clone's own definitions map, not back to the source or
// to a private duplicate.
TEST_F(EditingProjectComponentTest, CloneIsDeepAndBindsParametersToItsOwnDefinitions)
{
    IEditingProjectComponent source = Sample();
    // The source stays alive during the whole test, so no object of the clone can be given one of
    // these addresses.
    const std::set<const void*> sourceObjects = ObjectsOf(source);

    const auto clone = source.Clone();
    ASSERT_TRUE(clone);
    EXPECT_EQ(m_warnings, 0); // empty entries are kept quietly
    EXPECT_EQ(clone->Text2, source.Text2);
    EXPECT_EQ(clone->Number, 12);
    EXPECT_EQ(KeysOf(clone->ParameterDefinitions), KeysOf(source.ParameterDefinitions));
    EXPECT_EQ(KeysOf(clone->Specifications), KeysOf(source.Specifications));
    EXPECT_EQ(KeysOf(clone->Legends), KeysOf(source.Legends));
    EXPECT_FALSE(clone->ParameterDefinitions.at(L"Empty"));
    EXPECT_FALSE(clone->Specifications.at(L"none"));
    EXPECT_FALSE(clone->Legends.at(5));
    EXPECT_FALSE(clone->Specifications.at(L"S")->Parameters.at(L"d"));

    for (const void* object : ObjectsOf(*clone))
        EXPECT_EQ(sourceObjects.count(object), 0u) << "the clone reaches an object of the source";

    // The null entry under "Empty" lands in this set too, so a count of one would also accept an
    // unbound parameter. The assertion on the pointer in the walk below rules that out first.
    std::set<const IParameterDefinition*> own;
    for (const auto& d : clone->ParameterDefinitions)
        own.insert(d.second.get());
    int bound = 0;
    ForEachParameter(*clone, [&](const auto&, const auto&, const std::shared_ptr<IParameter>& parameter) {
        if (!parameter)
            return;
        // A fatal assertion inside a lambda returns from the lambda only, so the walk goes on. The
        // skipped parameter is then missing from bound.
        ASSERT_TRUE(parameter->ParameterDefinition);
        EXPECT_EQ(own.count(parameter->ParameterDefinition.get()), 1u);
        // Being in the set is not enough, since a binding to the wrong definition of the clone
        // would pass, so the entry under the Name is compared as well.
        EXPECT_EQ(parameter->ParameterDefinition, clone->ParameterDefinitions.at(parameter->ParameterDefinition->Name));
        ++bound;
    });
    // Three parameters come from "S" and two from "L", while the null "d" is not counted. The
    // number also proves that the walk visited them at all.
    EXPECT_EQ(bound, 5);
    EXPECT_TRUE(*clone == source);
    // The stored 1.5707963267948966 is half of pi, and 90 is the same angle in degrees.
    EXPECT_EQ(clone->Specifications.at(L"S")->Parameters.at(L"b")->GetDisplayValue(), L"90");

    // Changing the clone's elements leaves the source alone.
    clone->ParameterDefinitions.at(L"Kind")->EnumValues[L"1"] = L"changed";
    clone->Specifications.at(L"L")->Parameters.at(L"a")->Value = L"7";
    clone->Legends.at(1)->Text1 = L"changed";
    EXPECT_EQ(source.ParameterDefinitions.at(L"Kind")->EnumValues.at(L"1"), L"卧式");
    EXPECT_EQ(source.Specifications.at(L"L")->Parameters.at(L"a")->Value, L"1.25");
    EXPECT_EQ(source.Legends.at(1)->Text1, L"plan");
    EXPECT_TRUE(*clone != source);
}

TEST_F(EditingProjectComponentTest, ParametersWhoseDefinitionIsNotFoundByNameComeOutUnbound)
{
    IEditingProjectComponent source = Sample();
    // Under a key other than its Name, a definition is not found by the cloned parameters.
    source.ParameterDefinitions[L"Breite"] = source.ParameterDefinitions.at(L"Width");
    // Only the key has changed: the object under "Breite" still has the Name "Width", and the
    // source parameters still point to it. The cloned ones search for "Width", find no such key
    // and stay without a definition, while Kind is not affected.
    source.ParameterDefinitions.erase(L"Width");
    auto clone = source.Clone();
    ASSERT_TRUE(clone);
    EXPECT_FALSE(clone->Specifications.at(L"L")->Parameters.at(L"a")->ParameterDefinition);
    EXPECT_TRUE(clone->Specifications.at(L"S")->Parameters.at(L"c")->ParameterDefinition);

    // The source parameters keep the definitions alive through their own pointers, so there is
    // still a Name to search for but no entry to find.
    source.ParameterDefinitions.clear();
    clone = source.Clone();
    ASSERT_TRUE(clone);
    ForEachParameter(*clone, [](const auto&, const auto&, const std::shared_ptr<IParameter>& parameter) {
        if (parameter) {
            EXPECT_FALSE(parameter->ParameterDefinition);
        }
    });
    // A search that finds nothing is a normal outcome and raises no warning.
    EXPECT_EQ(m_warnings, 0);
}

// What the clone's parameter under `parameterKey` of the specification under `specificationKey` must
// be bound to: the clone's entry under `definitionKey`, or no definition when that is null.
struct ExpectedBinding {
    const wchar_t* specificationKey;
    const wchar_t* parameterKey;
    const wchar_t* definitionKey;
};

// Checks every parameter of every cloned specification against a search of the clone's map by the
// source definition's Name, pointer for pointer, and the listed parameters against their entry.
void ExpectBoundAsSearchByNameGives(const IEditingProjectComponent& source, const IEditingProjectComponent& clone,
                                    const std::vector<ExpectedBinding>& expected)
{
    // Keys are compared first because the walk below follows the source only: it would notice a
    // parameter missing from the clone, but not an extra one.
    for (const auto& s : source.Specifications) {
        if (s.second) {
            ASSERT_EQ(KeysOf(clone.Specifications.at(s.first)->Parameters), KeysOf(s.second->Parameters));
        }
    }
    ForEachParameter(source, [&clone](const std::wstring& specificationKey, const std::wstring& parameterKey,
                                      const std::shared_ptr<IParameter>& parameter) {
        SCOPED_TRACE(testing::Message() << "parameter " << testing::PrintToString(parameterKey));
        const auto& c = clone.Specifications.at(specificationKey)->Parameters.at(parameterKey);
        // Null must match null, and this has to be settled before c is dereferenced.
        ASSERT_EQ(!c, !parameter);
        if (!parameter)
            return;
        // Stays null in three cases: the parameter has no definition, its Name is no key of the
        // clone's map, or that key holds an empty entry. The cloned parameter must be unbound in
        // each of them.
        std::shared_ptr<IParameterDefinition> byName;
        if (parameter->ParameterDefinition) {
            const auto found = clone.ParameterDefinitions.find(parameter->ParameterDefinition->Name);
            if (found != clone.ParameterDefinitions.end())
                byName = found->second;
        }
        // This compares addresses, so a definition with equal contents under another key does not
        // pass.
        EXPECT_EQ(c->ParameterDefinition, byName);
        EXPECT_EQ(c->Value, parameter->Value);
    });
    // The listed bindings do not depend on the search above, so they still catch an error that the
    // search and Clone have in common.
    for (const auto& e : expected) {
        SCOPED_TRACE(testing::Message() << "expected binding of " << testing::PrintToString(e.parameterKey));
        const auto& bound =
            clone.Specifications.at(e.specificationKey)->Parameters.at(e.parameterKey)->ParameterDefinition;
        if (e.definitionKey)
            EXPECT_EQ(bound, clone.ParameterDefinitions.at(e.definitionKey));
        else
            EXPECT_FALSE(bound);
    }
}

TEST_F(EditingProjectComponentTest, CloneBindsEveryParameterAsASearchByNameWould)
{
    // Each case changes the sample's definitions map; the parameters "a" and "w2" of "L" and "a"
    // of "S" are bound to the definition "Width", "b" of "S" to "Angle", "c" of "S" to "Kind".
    const struct {
        const char* name;
        // The lambdas in the table capture nothing, so they convert to plain function pointers.
        void (*change)(IEditingProjectComponent&);
        std::vector<ExpectedBinding> expected;
    } cases[] = {
        {"every definition under its Name",
         [](IEditingProjectComponent&) {},
         {{L"L", L"a", L"Width"}, {L"S", L"b", L"Angle"}, {L"S", L"c", L"Kind"}}},
        {"a key that differs from the definition's Name",
         [](IEditingProjectComponent& c) {
             // The pointer has to reach the new key before the old one is erased, or at would
             // throw.
             c.ParameterDefinitions[L"Breite"] = c.ParameterDefinitions.at(L"Width");
             c.ParameterDefinitions.erase(L"Width");
         },
         {{L"L", L"a", nullptr}, {L"L", L"w2", nullptr}, {L"S", L"b", L"Angle"}}},
        {"one definition under its Name and under another key",
         [](IEditingProjectComponent& c) { c.ParameterDefinitions[L"Breite"] = c.ParameterDefinitions.at(L"Width"); },
         {{L"L", L"a", L"Width"}, {L"S", L"a", L"Width"}}},
        {"one definition under two keys, neither its Name",
         [](IEditingProjectComponent& c) {
             // A second key does not help: neither equals "Width", so the parameters come out
             // unbound although their definition is in the map twice.
             c.ParameterDefinitions[L"Breite"] = c.ParameterDefinitions.at(L"Width");
             c.ParameterDefinitions[L"Largeur"] = c.ParameterDefinitions.at(L"Width");
             c.ParameterDefinitions.erase(L"Width");
         },
         {{L"L", L"a", nullptr}}},
        {"the Name's key holding another definition of that Name",
         [](IEditingProjectComponent& c) {
             // The parameters still point to the original, now under "Breite", while "Width" holds
             // a duplicate. They must bind to the clone's "Width" entry, so the Name decides and
             // not the identity of the source object.
             c.ParameterDefinitions[L"Breite"] = c.ParameterDefinitions.at(L"Width");
             c.ParameterDefinitions[L"Width"] = c.ParameterDefinitions.at(L"Width")->Clone();
         },
         {{L"L", L"a", L"Width"}, {L"L", L"w2", L"Width"}}},
        {"two definitions with one Name, the parameters' under another key",
         [](IEditingProjectComponent& c) {
             // Here "Width" ends up holding a renamed duplicate of Angle, and the width parameters
             // bind to that. The renaming is done on a clone, so the original Angle keeps its Name
             // and "b" still finds it.
             auto other = c.ParameterDefinitions.at(L"Angle")->Clone();
             other->Name = L"Width";
             c.ParameterDefinitions[L"Breite"] = c.ParameterDefinitions.at(L"Width");
             c.ParameterDefinitions[L"Width"] = other;
         },
         {{L"L", L"a", L"Width"}, {L"S", L"b", L"Angle"}}},
        {"a definition in no map, with a Name no key holds",
         [](IEditingProjectComponent& c) { c.ParameterDefinitions.erase(L"Kind"); },
         {{L"S", L"c", nullptr}}},
        {"an equal-named other object under the Name's key",
         [](IEditingProjectComponent& c) { c.ParameterDefinitions[L"Kind"] = Definition(L"Kind", L"String"); },
         {{L"S", L"c", L"Kind"}}},
        {"an empty entry under the Name's key",
         [](IEditingProjectComponent& c) { c.ParameterDefinitions[L"Angle"] = nullptr; },
         {{L"S", L"b", nullptr}, {L"S", L"a", L"Width"}}},
        {"an empty definitions map",
         [](IEditingProjectComponent& c) { c.ParameterDefinitions.clear(); },
         {{L"L", L"a", nullptr}, {L"S", L"c", nullptr}}},
    };
    // Small maps and maps of many definitions, whose index lives on the heap.
    for (const int padding : {0, 300}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << padding << " more definitions");
            // The change functions edit the maps in place, so each run needs a fresh sample.
            IEditingProjectComponent source = Sample();
            c.change(source);
            for (int i = 0; i < padding; ++i) {
                // Each added definition sits under its own Name and gets one parameter in "L", so
                // a padding of 300 means 300 further bindings that have to come out right.
                const auto name = L"pad-" + std::to_wstring(i);
                source.ParameterDefinitions[name] = Definition(name, L"String");
                source.Specifications.at(L"L")->Parameters[name] =
                    Parameter(source.ParameterDefinitions.at(name), L"x");
            }
            const auto clone = source.Clone();
            ASSERT_TRUE(clone);
            ExpectBoundAsSearchByNameGives(source, *clone, c.expected);
            // The public specification clone gives the same bindings against the clone's map.
            IEditingProjectComponent alone;
            // A null specification cannot be asked to clone itself, so "none" is left out and the
            // walk below covers "S" and "L".
            for (const auto& s : source.Specifications) {
                if (s.second)
                    alone.Specifications[s.first] =
                        s.second->CloneWithExternalParameterDefinition(clone->ParameterDefinitions);
            }
            ForEachParameter(alone, [&clone](const std::wstring& specificationKey, const std::wstring& parameterKey,
                                             const std::shared_ptr<IParameter>& parameter) {
                if (parameter) {
                    // Both results point into the same map, so the pointers themselves have to
                    // agree, null included.
                    EXPECT_EQ(
                        parameter->ParameterDefinition,
                        clone->Specifications.at(specificationKey)->Parameters.at(parameterKey)->ParameterDefinition);
                }
            });
        }
    }
    EXPECT_EQ(m_warnings, 0);
}

TEST_F(EditingProjectComponentTest, CloneBindsEveryParameterAtEverySizeOfItsIndex)
{
    // The clone's index of definitions doubles past 8, 16, 32, 64 and 128 definitions, staying at
    // most half full, and moves to the heap past 64: at each of those counts it is at its fullest,
    // and the parameters bound to a definition in no map search it for one it does not hold.
    for (const int count : {1, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64, 65, 127, 128, 129}) {
        SCOPED_TRACE(testing::Message() << count << " definitions");
        IEditingProjectComponent source;
        auto specification = std::make_shared<ISpecification>();
        for (int i = 0; i < count; ++i) {
            const auto name = L"d" + std::to_wstring(i);
            source.ParameterDefinitions[name] = Definition(name, L"String");
            // Each parameter has a definition of its own, so a mix-up between just two of them
            // shows.
            specification->Parameters[name] = Parameter(source.ParameterDefinitions.at(name), L"x");
        }
        // In no map: with a Name no key holds, and with the Name of a definition the map holds.
        specification->Parameters[L"orphan"] = Parameter(Definition(L"orphan", L"String"), L"x");
        // This is another object than the "d0" in the map but has the same Name, so its clone
        // binds to the clone's "d0".
        specification->Parameters[L"namesake"] = Parameter(Definition(L"d0", L"String"), L"x");
        // Without a definition there is no Name to search for, and the cloned parameter has to
        // stay unbound.
        specification->Parameters[L"unbound"] = Parameter(nullptr, L"x");
        source.Specifications[L"S"] = specification;
        const std::vector<ExpectedBinding> named = {
            {L"S", L"d0", L"d0"}, {L"S", L"orphan", nullptr}, {L"S", L"namesake", L"d0"}, {L"S", L"unbound", nullptr}};

        const auto clone = source.Clone();
        ASSERT_TRUE(clone);
        ExpectBoundAsSearchByNameGives(source, *clone, named);
    }
    EXPECT_EQ(m_warnings, 0);
}

TEST_F(EditingProjectComponentTest, EqualityComparesContentNotAddresses)
{
    // Each case makes one change and states whether equality should survive it. Definitions and
    // specifications are cloned before they are edited, because the sample's parameters share the
    // definitions: an edit in place would reach the specifications too and blur which map caused
    // the result.
    const kestrel_test::ChangeCase<IEditingProjectComponent> cases[] = {
        {"distinct objects with equal contents", [](IEditingProjectComponent&) {}, true},
        {"legend text under an equal Id",
         [](IEditingProjectComponent& c) { c.Legends[1] = Legend(100, L"other text"); }, true},
        {"definition skipped member",
         [](IEditingProjectComponent& c) {
             auto d = c.ParameterDefinitions.at(L"Width")->Clone();
             // StorageType goes from Double to Integer and the components stay equal, so the
             // comparison of definitions does not cover this member.
             d->StorageType = L"Integer";
             c.ParameterDefinitions[L"Width"] = d;
         },
         true},
        {"Text1", [](IEditingProjectComponent& c) { c.Text1 = L"fcu-01"; }, false},
        {"Text3", [](IEditingProjectComponent& c) { c.Text3.clear(); }, false},
        {"Number", [](IEditingProjectComponent& c) { c.Number = 13; }, false},
        {"Text5", [](IEditingProjectComponent& c) { c.Text5 = L"x"; }, false},
        {"a definition",
         [](IEditingProjectComponent& c) {
             auto d = c.ParameterDefinitions.at(L"Kind")->Clone();
             d->EnumValues[L"2"] = L"x";
             c.ParameterDefinitions[L"Kind"] = d;
         },
         false},
        {"a definition key",
         [](IEditingProjectComponent& c) {
             // One null entry takes the place of another, so the map keeps its four entries and
             // only a key differs.
             c.ParameterDefinitions[L"Empty2"] = nullptr;
             c.ParameterDefinitions.erase(L"Empty");
         },
         false},
        {"an extra definition", [](IEditingProjectComponent& c) { c.ParameterDefinitions[L"Zz"] = nullptr; }, false},
        {"empty on one side",
         [](IEditingProjectComponent& c) { c.ParameterDefinitions[L"Empty"] = Definition(L"Empty", L""); }, false},
        {"set on one side only", [](IEditingProjectComponent& c) { c.Legends[1] = nullptr; }, false},
        {"a specification",
         [](IEditingProjectComponent& c) {
             auto s = c.Specifications.at(L"L")->Clone();
             s->Text2 = L"x";
             c.Specifications[L"L"] = s;
         },
         false},
        {"a specification key",
         [](IEditingProjectComponent& c) {
             // The specification itself moves to a new key, so size and contents still agree and
             // the key alone makes the difference.
             c.Specifications[L"M"] = c.Specifications.at(L"L");
             c.Specifications.erase(L"L");
         },
         false},
        {"a legend Id", [](IEditingProjectComponent& c) { c.Legends[-2] = Legend(201, L"side"); }, false},
        {"a legend key",
         [](IEditingProjectComponent& c) {
             // The new key 2 sorts between -2 and 5 just as 1 did, so comparing the values in
             // order without their keys would miss the change.
             c.Legends[2] = c.Legends.at(1);
             c.Legends.erase(1);
         },
         false},
    };
    // Sample is passed as a function, so separate components with equal contents can be built, not
    // copies that share their elements.
    kestrel_test::ExpectEqualityAfterEachChange(cases, Sample);
}

TEST_F(EditingProjectComponentTest, ASpecificationWithAnUnboundParameterMakesTheComponentUnequalToItself)
{
    IEditingProjectComponent c = Sample();
    // A default parameter has no definition, and that is enough to make the comparison false.
    // Equality is therefore not reflexive, and a shortcut returning true for the same address
    // would change this result.
    c.Specifications.at(L"L")->Parameters[L"unbound"] = std::make_shared<IParameter>();
    EXPECT_FALSE(c == c);
}

TEST_F(EditingProjectComponentTest, SelfAssignmentKeepsEveryEntry)
{
    IEditingProjectComponent c = Sample();
    // These copies hold pointers of their own, so an entry lost or replaced by the assignment can
    // be told from the original.
    const auto definitions = c.ParameterDefinitions;
    const auto specifications = c.Specifications;
    const auto legends = c.Legends;
    IEditingProjectComponent& alias = c;
    // Source and target are one object here, so an assignment that cleared its maps before reading
    // them would lose everything.
    c = alias;
    EXPECT_EQ(c.ParameterDefinitions, definitions);
    EXPECT_EQ(c.Specifications, specifications);
    EXPECT_EQ(c.Legends, legends);
    EXPECT_EQ(c.Text2, Sample().Text2);
    EXPECT_EQ(c.Number, 12);

    IEditingProjectComponent moved(std::move(c)); // no move constructor: a copy
    EXPECT_EQ(c.Specifications, specifications);
}

} // namespace

namespace kestrel_test {

using EditingProjectComponents = testing::Types<IEditingProjectComponent>;
// Runs the type-parameterized ValueRecordTest suite on this record. The macro takes the suite's
// name unqualified, so it stands in the suite's namespace, and its prefix must be unique in the
// test program.
INSTANTIATE_TYPED_TEST_SUITE_P(EditingProjectComponent, ValueRecordTest, EditingProjectComponents);

} // namespace kestrel_test
