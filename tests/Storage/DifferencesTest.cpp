#include <KestrelCore/KestrelCore.h>

#include "Categories/CategoryTraits.h"
#include "Components/ComponentTraits.h"
#include "PerformanceCurves/CurvePrimitiveTraits.h"
#include "PerformanceCurves/PerformanceCurveTraits.h"
#include "Projects/ProjectTraits.h"
#include "Support/RecordEdits.h"
#include "Support/StoredRecords.h"
#include "fuzz/ComponentInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

using kestrel::Difference;
using kestrel::DifferenceView;
using kestrel::GetDifferences;
using kestrel::IEditingProjectComponent;
using kestrel::ILegend;
using kestrel::IParameter;
using kestrel::IParameterDefinition;
using kestrel::ISpecification;
using kestrel_fuzz::FuzzInput;
using kestrel_test::RecordTraits;
using kestrel_test::StoredForm;

// The records whose operator== the equality view must agree with.
template <typename T>
constexpr bool kHasEquality =
    std::is_same_v<T, IParameterDefinition> || std::is_same_v<T, IParameter> || std::is_same_v<T, ISpecification> ||
    std::is_same_v<T, IEditingProjectComponent> || std::is_same_v<T, ILegend>;

// Keeps the operand order, because the left side's definition decides how values compare. The cast
// allows an operator== that is not declared const to be called on the left operand.
template <typename T>
bool Equal(const T& a, const T& b)
{
    return const_cast<T&>(a) == b;
}

std::wstring Render(const std::vector<Difference>& differences)
{
    return kestrel::RenderDifferences(differences);
}

// Reads a rendered place or string body back to its units: the escapes RenderDifferences writes,
// undone.
std::wstring Unescaped(const std::wstring& shown)
{
    std::wstring text;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] != L'\\') {
            text += shown[i];
            continue;
        }
        const wchar_t kind = shown[++i];
        const auto hex = [&](std::size_t digits) {
            const unsigned long value = std::wcstoul(shown.substr(i + 1, digits).c_str(), nullptr, 16);
            i += digits;
            return static_cast<wchar_t>(value);
        };
        // Each short escape's letter, followed by the character it stands for.
        static const std::wstring kShort = L"n\nr\rt\tb\bf\f";
        const std::size_t letter = kShort.find(kind);
        if (kind == L'u' || kind == L'U')
            text += hex(kind == L'u' ? 4 : 8);
        else if (letter != std::wstring::npos && letter % 2 == 0)
            text += kShort[letter + 1];
        else
            text += kind; // a backslash
    }
    return text;
}

// Reads one rendered line back to its entry by the grammar RenderDifferences gives; false when
// the line does not follow it.
bool ParseLine(const std::wstring& line, Difference& d)
{
    std::size_t at = line.find(L' ');
    if (at == std::wstring::npos)
        return false;
    d = Difference();
    d.Place = Unescaped(line.substr(0, at));
    const auto word = [&](const wchar_t* expected) {
        const std::wstring w = std::wstring(L" ") + expected;
        if (line.compare(at, w.size(), w) != 0)
            return false;
        at += w.size();
        return true;
    };
    const auto string = [&](std::wstring& text) {
        if (!word(L"\""))
            return false;
        std::size_t end = at;
        while (end < line.size() && line[end] != L'"')
            end += line[end] == L'\\' ? 2 : 1;
        if (end >= line.size())
            return false;
        text = Unescaped(line.substr(at, end - at));
        at = end + 1;
        return true;
    };
    // A string follows its word after a space: " added" and " \"..." both begin with one.
    const auto stringAfter = [&](std::wstring& text) {
        --at;
        return string(text);
    };
    bool read = false;
    if (word(L"added ")) {
        d.What = Difference::Added;
        read = stringAfter(d.After);
    } else if (word(L"removed ")) {
        d.What = Difference::Removed;
        read = stringAfter(d.Before);
    } else if (word(L"changed ")) {
        d.What = Difference::Changed;
        read = stringAfter(d.Before) && word(L"->") && string(d.After);
    } else if (word(L"unequal ")) {
        d.What = Difference::Unequal;
        read = stringAfter(d.Before) && word(L"because") && string(d.Reason);
        d.After = d.Before;
    }
    if (read && word(L"(shown"))
        read =
            string(d.DisplayBefore) && word(L"->") && string(d.DisplayAfter) && line.compare(at, 1, L")") == 0 && ++at;
    return read && at == line.size();
}

// Whether a rendering holds one line per entry, each of which reads back to its entry.
testing::AssertionResult ReadsBack(const std::vector<Difference>& differences)
{
    const std::wstring rendered = Render(differences);
    std::size_t start = 0;
    for (std::size_t i = 0; i < differences.size(); ++i) {
        const std::size_t end = rendered.find(L'\n', start);
        if (end == std::wstring::npos)
            return testing::AssertionFailure() << "no line for entry " << i;
        const std::wstring line = rendered.substr(start, end - start);
        start = end + 1;
        Difference read;
        const Difference& d = differences[i];
        if (!ParseLine(line, read) || read.Place != d.Place || read.What != d.What || read.Before != d.Before ||
            read.After != d.After || read.DisplayBefore != d.DisplayBefore || read.DisplayAfter != d.DisplayAfter ||
            read.Reason != d.Reason)
            return testing::AssertionFailure() << "line " << i << " does not read back to its entry";
    }
    if (start != rendered.size())
        return testing::AssertionFailure() << "more lines than entries";
    return testing::AssertionSuccess();
}

// What every entry of either view holds: a changed place two different texts, an unequal one (the
// equality view only) the same text on both sides and its reason, added and removed ones one side.
void ExpectWellFormed(const std::vector<Difference>& differences, DifferenceView view)
{
    for (const Difference& d : differences) {
        EXPECT_EQ(d.Place.rfind(L"/record", 0), 0u) << Render({d});
        // An added or removed text may be empty itself.
        EXPECT_TRUE(d.What != Difference::Added || d.Before.empty()) << Render({d});
        EXPECT_TRUE(d.What != Difference::Removed || d.After.empty()) << Render({d});
        EXPECT_TRUE(d.What != Difference::Changed || d.Before != d.After) << Render({d});
        if (d.What == Difference::Unequal) {
            EXPECT_EQ(view, DifferenceView::Equality) << Render({d});
            EXPECT_EQ(d.Before, d.After) << Render({d});
            EXPECT_FALSE(d.Reason.empty()) << Render({d});
        } else {
            EXPECT_TRUE(d.Reason.empty()) << Render({d});
        }
    }
    EXPECT_TRUE(ReadsBack(differences));
}

// ---------------------------------------------------------------------------------------------
// Every record: the traits' samples (every member away from its default, another filled one, a
// deeply held member changed) compared in both views.

template <typename T>
class EveryRecordDifferences : public ::testing::Test {
};

TYPED_TEST_SUITE(EveryRecordDifferences, kestrel_test::StoredRecords);

TYPED_TEST(EveryRecordDifferences, EqualityViewAgreesWithEqualityAndMemberViewWithEveryMember)
{
    using T = TypeParam;
    using Traits = RecordTraits<T>;
    T changed = Traits::Filled();
    Traits::Change(changed);
    const struct {
        const char* what;
        T before;
        T after;
    } pairs[] = {
        {"default and filled", T(), Traits::Filled()},
        {"filled and other", Traits::Filled(), Traits::Other()},
        {"filled and its copy", Traits::Filled(), Traits::Filled()},
        {"filled and a deep member changed", Traits::Filled(), changed},
        {"default and default", T(), T()},
    };
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair.what);
        const auto byMember = GetDifferences(pair.before, pair.after, DifferenceView::MemberByMember);
        EXPECT_EQ(byMember.empty(), kestrel_test::Tie(pair.before) == kestrel_test::Tie(pair.after))
            << Render(byMember);
        EXPECT_EQ(byMember.empty(), StoredForm(pair.before) == StoredForm(pair.after)) << Render(byMember);
        const auto byEquality = GetDifferences(pair.before, pair.after);
        if constexpr (kHasEquality<T>) {
            EXPECT_EQ(byEquality.empty(), Equal(pair.before, pair.after)) << Render(byEquality);
        } else {
            // Nothing here shares, so both views see the same.
            EXPECT_EQ(Render(byEquality), Render(byMember));
        }
        for (const Difference& d : byMember)
            EXPECT_EQ(d.Place.rfind(L"/record/", 0), 0u) << Render({d});
        ExpectWellFormed(byMember, DifferenceView::MemberByMember);
        ExpectWellFormed(byEquality, DifferenceView::Equality);
    }
}

// ---------------------------------------------------------------------------------------------
// Generated pairs: a component decoded from random bytes, and a second one made from a copy of it
// by a few random edits (kestrel_test::Edits).

using kestrel_test::Edits;

// Checks "no differences exactly when == gives true" for `a` and `b`, and member by member none
// for a record and its copy.
template <typename T>
void ExpectAgreesWithEquality(const T& a, const T& b)
{
    const auto differences = GetDifferences(a, b);
    ASSERT_EQ(differences.empty(), Equal(a, b)) << Render(differences);
    ExpectWellFormed(differences, DifferenceView::Equality);
}

TEST(GeneratedDifferences, NoDifferencesExactlyWhenEqual)
{
    std::mt19937 random(20261224);
    int equalPairs = 0;
    int unequalPairs = 0;
    int sameBytes = 0;
    int otherBytes = 0;
    for (int round = 0; round < 3000; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::uint8_t> bytes(200 + random() % 1800);
        for (auto& byte : bytes)
            byte = static_cast<std::uint8_t>(random());
        FuzzInput in(bytes.data(), bytes.size());
        const IEditingProjectComponent a = kestrel_fuzz::ComponentFrom(in);
        // The edits read bytes of their own: the component may have used up the first ones.
        std::vector<std::uint8_t> editBytes(64);
        for (auto& byte : editBytes)
            byte = static_cast<std::uint8_t>(random());
        FuzzInput editIn(editBytes.data(), editBytes.size());
        IEditingProjectComponent b = a;
        Edits edits(editIn);
        for (std::size_t n = editIn.Below(4); n > 0; --n)
            edits.Component(b);

        ExpectAgreesWithEquality(a, b);
        ExpectAgreesWithEquality(b, a);
        ExpectAgreesWithEquality(a, a);
        (Equal(a, b) ? equalPairs : unequalPairs) += 1;
        EXPECT_TRUE(GetDifferences(a, IEditingProjectComponent(a), DifferenceView::MemberByMember).empty());
        // Member by member: none exactly when the stored forms are the same bytes.
        const std::string storedA = StoredForm(a);
        const std::string storedB = StoredForm(b);
        if (!storedA.empty() && !storedB.empty()) {
            const auto byMember = GetDifferences(a, b, DifferenceView::MemberByMember);
            ASSERT_EQ(byMember.empty(), storedA == storedB) << Render(byMember);
            ExpectWellFormed(byMember, DifferenceView::MemberByMember);
            (storedA == storedB ? sameBytes : otherBytes) += 1;
        }
        // Every element present on both sides, compared on its own.
        for (const auto& entry : a.Specifications) {
            const auto other = b.Specifications.find(entry.first);
            if (!entry.second || other == b.Specifications.end() || !other->second)
                continue;
            ExpectAgreesWithEquality(*entry.second, *other->second);
            for (const auto& p : entry.second->Parameters) {
                const auto q = other->second->Parameters.find(p.first);
                if (p.second && q != other->second->Parameters.end() && q->second) {
                    ExpectAgreesWithEquality(*p.second, *q->second);
                    ExpectAgreesWithEquality(*q->second, *p.second);
                    if (p.second->ParameterDefinition && q->second->ParameterDefinition)
                        ExpectAgreesWithEquality(*p.second->ParameterDefinition, *q->second->ParameterDefinition);
                }
            }
        }
        for (const auto& entry : a.Legends) {
            const auto other = b.Legends.find(entry.first);
            if (entry.second && other != b.Legends.end() && other->second)
                ExpectAgreesWithEquality(*entry.second, *other->second);
        }
    }
    // Both outcomes are well represented, or the property says little.
    EXPECT_GT(equalPairs, 300);
    EXPECT_GT(unequalPairs, 300);
    EXPECT_GT(sameBytes, 150);
    EXPECT_GT(otherBytes, 300);
}

// Parameters on their own, many more of them: a decoded definition with a number or any text,
// against an edited copy bound to the same definition, an equal copy or an edited one.
TEST(GeneratedDifferences, ParametersDifferExactlyWhenUnequal)
{
    std::mt19937 random(1224);
    int matchingValues = 0; // different texts that compare equal: the numeric rules at work
    for (int round = 0; round < 20000; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::uint8_t> bytes(96);
        for (auto& byte : bytes)
            byte = static_cast<std::uint8_t>(random());
        FuzzInput in(bytes.data(), bytes.size());
        IParameter a;
        // One outcome in eight leaves the parameter without a definition, the case in which == is
        // false whatever the edits do.
        a.ParameterDefinition = in.Below(8) == 0 ? nullptr : kestrel_fuzz::DecodeDefinition(in);
        a.Value = in.Flag() ? in.Number() : in.Text({L"1", L"true", L"1.5"});
        IParameter b = a;
        // Decoding and editing draw on one input here, so the edits depend on what the decoder
        // left unread.
        Edits edits(in);
        // Makes at least one edit, though an edit may still leave the parameter equal, for example
        // by copying its definition unchanged.
        for (std::size_t n = 1 + in.Below(2); n > 0; --n)
            edits.Parameter(b);
        ExpectAgreesWithEquality(a, b);
        ExpectAgreesWithEquality(b, a);
        // Counts pairs such as "1.5" and "1.5000005" under a Double definition, which only the
        // numeric comparison can call equal.
        if (a.Value != b.Value && Equal(a, b))
            ++matchingValues;
    }
    // Without this floor the test could pass while hardly ever exercising the tolerance.
    EXPECT_GT(matchingValues, 200);
}

// Curves whose doubles take any bits, decoded from the same bytes with one of them changed now and
// then: doubles compare bit for bit, so -0 and each NaN payload are differences of their own.
TEST(GeneratedDifferences, CurvesDifferMemberByMemberExactlyWhenTheirBytesDo)
{
    std::mt19937 random(2412);
    int sameBytes = 0;
    int otherBytes = 0;
    for (int round = 0; round < 5000; ++round) {
        SCOPED_TRACE(round);
        // Lengths run from 0 to 199, so decoding from no input at all is covered too.
        std::vector<std::uint8_t> bytes(random() % 200);
        for (auto& byte : bytes)
            byte = static_cast<std::uint8_t>(random());
        std::vector<std::uint8_t> changed = bytes;
        // In about half of the non-empty rounds a single bit is flipped. It may fall where the
        // decoder does not look, so the curves can still be equal.
        if (!changed.empty() && random() % 2 == 0)
            changed[random() % changed.size()] ^= static_cast<std::uint8_t>(1u << (random() % 8));
        FuzzInput in(bytes.data(), bytes.size());
        FuzzInput changedIn(changed.data(), changed.size());
        const kestrel::IPerformanceCurve a = kestrel_fuzz::CurveFrom(in);
        const kestrel::IPerformanceCurve b = kestrel_fuzz::CurveFrom(changedIn);
        const auto byMember = GetDifferences(a, b, DifferenceView::MemberByMember);
        // A curve has no ==: the equality view compares member by member too.
        EXPECT_EQ(Render(GetDifferences(a, b)), Render(byMember));
        const std::string storedA = StoredForm(a);
        const std::string storedB = StoredForm(b);
        if (storedA.empty() || storedB.empty())
            continue; // a text the stored form cannot hold
        // The stored bytes decide, not the input bytes, because different inputs may decode to the
        // same curve.
        ASSERT_EQ(byMember.empty(), storedA == storedB) << Render(byMember);
        (storedA == storedB ? sameBytes : otherBytes) += 1;
    }
    EXPECT_GT(sameBytes, 1000);
    // Asks for more than 1000 of the 5000 rounds on each side, so neither direction of the
    // equivalence is tested by a mere handful.
    EXPECT_GT(otherBytes, 1000);
}

// ---------------------------------------------------------------------------------------------
// Hand-made pairs with their exact entries.

struct Expected {
    Expected(std::wstring place, Difference::Kind what, std::wstring before, std::wstring after,
             std::wstring displayBefore = L"", std::wstring displayAfter = L"", std::wstring reason = L"")
        : place(std::move(place)), what(what), before(std::move(before)), after(std::move(after)),
          displayBefore(std::move(displayBefore)), displayAfter(std::move(displayAfter)), reason(std::move(reason))
    {
    }
    std::wstring place;
    Difference::Kind what;
    std::wstring before;
    std::wstring after;
    std::wstring displayBefore;
    std::wstring displayAfter;
    std::wstring reason;
};

const std::wstring kNoDefinition = L"a parameter without a definition equals no parameter, itself included";

// The entry of a parameter without a definition on either side, at `place`.
Expected WithoutDefinition(const std::wstring& place)
{
    return {place, Difference::Unequal, L"null", L"null", L"", L"", kNoDefinition};
}

void ExpectEntries(const std::vector<Difference>& found, const std::vector<Expected>& expected)
{
    ASSERT_EQ(found.size(), expected.size()) << Render(found);
    for (std::size_t i = 0; i < found.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(found[i].Place, expected[i].place);
        EXPECT_EQ(found[i].What, expected[i].what);
        EXPECT_EQ(found[i].Before, expected[i].before);
        EXPECT_EQ(found[i].After, expected[i].after);
        EXPECT_EQ(found[i].DisplayBefore, expected[i].displayBefore);
        EXPECT_EQ(found[i].DisplayAfter, expected[i].displayAfter);
        EXPECT_EQ(found[i].Reason, expected[i].reason);
    }
}

std::shared_ptr<IParameterDefinition> Definition(const wchar_t* name, const wchar_t* valueType,
                                                 const wchar_t* storageType = L"")
{
    auto d = std::make_shared<IParameterDefinition>();
    d->Name = name;
    d->ValueType = valueType;
    d->StorageType = storageType;
    return d;
}

// A component with a "Double" width, an enumeration, one specification of both and a legend.
IEditingProjectComponent Component()
{
    IEditingProjectComponent c;
    c.Text1 = L"FCU-01";
    // The same definition objects go into the component's map and into its parameters; this
    // sharing is what the "$ref" texts and the single-entry expectations rest on.
    const auto width = Definition(L"Width", L"Number", L"Double");
    const auto kind = Definition(L"Kind", L"Enum");
    kind->EnumValues = {{L"1", L"卧式"}, {L"2", L"立式"}};
    c.ParameterDefinitions = {{L"Width", width}, {L"Kind", kind}};
    auto s = std::make_shared<ISpecification>();
    s->Parameters[L"Width"] = kestrel_test::Parameter(width, L"1.5");
    s->Parameters[L"Kind"] = kestrel_test::Parameter(kind, L"1");
    // The slash in the key makes each place below this specification pass through the escaping.
    c.Specifications[L"FP/34"] = s;
    auto legend = std::make_shared<ILegend>();
    // Id 7 sits under key 1, so a place or value that confuses the two shows up in the expected
    // entries.
    legend->Id = 7;
    legend->Text1 = L"plan";
    c.Legends[1] = legend;
    return c;
}

// The edited copy of a component: every object the edit touches replaced by its own copy.
IParameter& EditedParameter(IEditingProjectComponent& c, const wchar_t* name)
{
    auto& s = c.Specifications.at(L"FP/34");
    // Copying the specification only copies its pointers, so the parameter needs a copy of its own
    // too. Skipping either step would also change the source component.
    s = std::make_shared<ISpecification>(*s);
    auto& p = s->Parameters.at(name);
    p = std::make_shared<IParameter>(*p);
    return *p;
}

TEST(HandMadeDifferences, EachEditGivesItsEntries)
{
    const IEditingProjectComponent source = Component();
    // A slash in a key is written as "~1", so "FP~134" reads as "FP", "~1", "34" and stands for
    // the key "FP/34".
    const std::wstring kWidthValue = L"/record/Specifications/FP~134/Parameters/Width/Value";
    // The compact stored form of the definitions added and removed.
    static const std::wstring kDepth =
        L"{\"Text1\":\"\",\"Text2\":\"\",\"Text3\":\"\",\"Text4\":\"\",\"Flag1\":false,\"Flag2\":false,"
        L"\"Flag3\":false,\"Flag4\":false,\"Flag5\":false,\"Flag6\":false,\"Name\":\"Depth\",\"UnitType\":\"\","
        L"\"StorageType\":\"\",\"Text5\":\"\",\"Text6\":\"\",\"ValueType\":\"Int\",\"EnumValues\":{},"
        L"\"Flag7\":false,\"Flag8\":false,\"Flag9\":false}";
    static const std::wstring kWidth =
        L"{\"Text1\":\"\",\"Text2\":\"\",\"Text3\":\"\",\"Text4\":\"\",\"Flag1\":false,\"Flag2\":false,"
        L"\"Flag3\":false,\"Flag4\":false,\"Flag5\":false,\"Flag6\":false,\"Name\":\"Width\",\"UnitType\":\"\","
        L"\"StorageType\":\"Double\",\"Text5\":\"\",\"Text6\":\"\",\"ValueType\":\"Number\",\"EnumValues\":{},"
        L"\"Flag7\":false,\"Flag8\":false,\"Flag9\":false}";
    // Each case pairs one edit with the entries of both views. An empty first list marks a change
    // that == does not see but the member view still reports.
    const struct {
        const char* what;
        void (*edit)(IEditingProjectComponent&);
        std::vector<Expected> byEquality;
        std::vector<Expected> byMember;
    } cases[] = {
        {"a definition added",
         [](IEditingProjectComponent& c) { c.ParameterDefinitions[L"Depth"] = Definition(L"Depth", L"Int"); },
         {{L"/record/ParameterDefinitions/Depth", Difference::Added, L"", kDepth}},
         {{L"/record/ParameterDefinitions/Depth", Difference::Added, L"", kDepth}}},
        {"a definition removed",
         [](IEditingProjectComponent& c) { c.ParameterDefinitions.erase(L"Width"); },
         {{L"/record/ParameterDefinitions/Width", Difference::Removed, kWidth, L""}},
         // Member by member, the parameter bound to it now holds it first.
         {{L"/record/ParameterDefinitions/Width", Difference::Removed, kWidth, L""},
          {L"/record/Specifications/FP~134/Parameters/Width/ParameterDefinition", Difference::Changed,
           L"{\"$ref\":\"/record/ParameterDefinitions/Width\"}", kWidth}}},
        {"a Double value changed within the tolerance",
         [](IEditingProjectComponent& c) { EditedParameter(c, L"Width").Value = L"1.500001"; },
         {},
         {{kWidthValue, Difference::Changed, L"1.5", L"1.500001", L"1.5", L"1.500001"}}},
        {"a Double value changed just beyond the tolerance",
         [](IEditingProjectComponent& c) { EditedParameter(c, L"Width").Value = L"1.5000011"; },
         {{kWidthValue, Difference::Changed, L"1.5", L"1.5000011", L"1.5", L"1.5000011"}},
         {{kWidthValue, Difference::Changed, L"1.5", L"1.5000011", L"1.5", L"1.5000011"}}},
        {"an enumeration value changed",
         [](IEditingProjectComponent& c) { EditedParameter(c, L"Kind").Value = L"2"; },
         {{L"/record/Specifications/FP~134/Parameters/Kind/Value", Difference::Changed, L"1", L"2", L"卧式", L"立式"}},
         {{L"/record/Specifications/FP~134/Parameters/Kind/Value", Difference::Changed, L"1", L"2", L"卧式", L"立式"}}},
        {"a legend replaced by one of another Id",
         [](IEditingProjectComponent& c) {
             // The edited component still points to the source's legend, so the change is made on
             // a copy that then takes its place.
             auto legend = std::make_shared<ILegend>(*c.Legends.at(1));
             legend->Id = 8;
             legend->Text1 = L"elevation";
             c.Legends.at(1) = legend;
         },
         {{L"/record/Legends/1/Id", Difference::Changed, L"7", L"8"}},
         {{L"/record/Legends/1/Id", Difference::Changed, L"7", L"8"},
          {L"/record/Legends/1/Text1", Difference::Changed, L"plan", L"elevation"}}},
        {"a legend replaced by one of the same Id",
         [](IEditingProjectComponent& c) {
             auto legend = std::make_shared<ILegend>(*c.Legends.at(1));
             legend->Text1 = L"elevation";
             c.Legends.at(1) = legend;
         },
         {},
         {{L"/record/Legends/1/Text1", Difference::Changed, L"plan", L"elevation"}}},
        {"a shared definition replaced by an equal copy",
         [](IEditingProjectComponent& c) {
             // Only the map gets the copy, while the parameter keeps the old object. Equal
             // contents satisfy ==, but the parameter can no longer be written as a reference, so
             // its whole definition appears.
             c.ParameterDefinitions.at(L"Kind") =
                 std::make_shared<IParameterDefinition>(*c.ParameterDefinitions.at(L"Kind"));
         },
         {},
         {{L"/record/Specifications/FP~134/Parameters/Kind/ParameterDefinition", Difference::Changed,
           L"{\"$ref\":\"/record/ParameterDefinitions/Kind\"}",
           L"{\"Text1\":\"\",\"Text2\":\"\",\"Text3\":\"\",\"Text4\":\"\",\"Flag1\":false,\"Flag2\":false,"
           L"\"Flag3\":false,\"Flag4\":false,\"Flag5\":false,\"Flag6\":false,\"Name\":\"Kind\",\"UnitType\":\"\","
           L"\"StorageType\":\"\",\"Text5\":\"\",\"Text6\":\"\",\"ValueType\":\"Enum\","
           L"\"EnumValues\":{\"1\":\"卧式\",\"2\":\"立式\"},\"Flag7\":false,\"Flag8\":false,\"Flag9\":false}"}}},
        {"a definition's skipped member changed",
         [](IEditingProjectComponent& c) {
             auto& d = c.ParameterDefinitions.at(L"Width");
             d = std::make_shared<IParameterDefinition>(*d);
             d->UnitType = L"Angle";
             // The parameter is bound to the same new object as the map. Leaving it on the old
             // definition would break the sharing and add a second entry.
             EditedParameter(c, L"Width").ParameterDefinition = d;
         },
         {},
         // Member by member once: the parameter shares the definition on both sides.
         {{L"/record/ParameterDefinitions/Width/UnitType", Difference::Changed, L"", L"Angle"}}},
    };
    // The texts of whole definitions are their records in the stored form.
    for (const std::wstring* text : {&kDepth, &kWidth}) {
        const auto name = text == &kDepth ? L"Depth" : L"Width";
        const auto definition = text == &kDepth ? Definition(name, L"Int") : Definition(name, L"Number", L"Double");
        const std::string document = StoredForm(*definition);
        // The nine characters skipped are `"record":`, so the remainder is the record followed by
        // the closing brace of the enclosing document.
        const std::string record = document.substr(document.find("\"record\":") + 9);
        // The added brace matches the one left at the end of the document. Narrowing character by
        // character works because these two texts are pure ASCII.
        EXPECT_EQ(std::string(text->begin(), text->end()) + "}", record);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts again from the unchanged source, so no edit can influence a later one.
        IEditingProjectComponent edited = source;
        c.edit(edited);
        ExpectEntries(GetDifferences(source, edited), c.byEquality);
        ExpectEntries(GetDifferences(source, edited, DifferenceView::MemberByMember), c.byMember);
    }
}

// The one place where the equality view finds the same text on both sides unequal, with its
// reason, wherever the parameter stands; a definition on one side only is a change.
TEST(HandMadeDifferences, ParameterWithoutDefinitionDiffersEvenFromItself)
{
    const auto p = kestrel_test::Parameter(nullptr, L"3");
    ExpectEntries(GetDifferences(*p, *p), {WithoutDefinition(L"/record/ParameterDefinition")});
    EXPECT_TRUE(GetDifferences(*p, *p, DifferenceView::MemberByMember).empty());
    EXPECT_EQ(Render(GetDifferences(*p, *p)),
              L"/record/ParameterDefinition unequal \"null\" because \"" + kNoDefinition + L"\"\n");
    // With another value, the value is a change of its own as well.
    const auto four = kestrel_test::Parameter(nullptr, L"4");
    ExpectEntries(GetDifferences(*p, *four), {{L"/record/Value", Difference::Changed, L"3", L"4", L"3", L"4"},
                                              WithoutDefinition(L"/record/ParameterDefinition")});
    const auto bound = kestrel_test::Parameter(Definition(L"n", L""), L"3");
    const auto found = GetDifferences(*p, *bound);
    ASSERT_EQ(found.size(), 1u) << Render(found);
    EXPECT_EQ(found[0].What, Difference::Changed);
    EXPECT_EQ(found[0].Before, L"null");
    EXPECT_TRUE(found[0].Reason.empty());

    ISpecification s;
    s.Parameters[L"n"] = p;
    ExpectEntries(GetDifferences(s, s), {WithoutDefinition(L"/record/Parameters/n/ParameterDefinition")});
    // Shared by two specifications of a component: once under each, as == meets it.
    IEditingProjectComponent c;
    c.Specifications[L"A"] = std::make_shared<ISpecification>(s);
    c.Specifications[L"B"] = c.Specifications[L"A"];
    ExpectEntries(GetDifferences(c, c),
                  {WithoutDefinition(L"/record/Specifications/A/Parameters/n/ParameterDefinition"),
                   WithoutDefinition(L"/record/Specifications/B/Parameters/n/ParameterDefinition")});
    EXPECT_TRUE(GetDifferences(c, c, DifferenceView::MemberByMember).empty());
    // Empty entries on both sides are no difference.
    s.Parameters[L"n"] = nullptr;
    EXPECT_TRUE(GetDifferences(s, s).empty());
}

TEST(HandMadeDifferences, IntegerValuesCompareAsNumbersByTheFirstDefinition)
{
    // The two definitions differ only in StorageType, which == skips, so they count as equal
    // although they choose different value rules.
    const auto integer = Definition(L"Count", L"Int", L"Integer");
    const auto text = Definition(L"Count", L"Int", L"");
    const auto p = kestrel_test::Parameter(integer, L"7");
    const auto padded = kestrel_test::Parameter(text, L"007");
    // Equal definitions by content (StorageType is skipped); the first one's rule applies.
    EXPECT_TRUE(GetDifferences(*p, *padded).empty());
    // With the sides exchanged, the definition without a storage type leads and the values compare
    // as texts, so "007" and "7" differ.
    ExpectEntries(GetDifferences(*padded, *p), {{L"/record/Value", Difference::Changed, L"007", L"7", L"007", L"7"}});
    // The member view applies no numeric rule and skips no member, so both the spelling of the
    // value and the storage type are listed.
    ExpectEntries(GetDifferences(*p, *padded, DifferenceView::MemberByMember),
                  {{L"/record/Value", Difference::Changed, L"7", L"007", L"7", L"007"},
                   {L"/record/ParameterDefinition/StorageType", Difference::Changed, L"Integer", L""}});
}

TEST(HandMadeDifferences, DoublesMemberByMemberAreComparedBitForBit)
{
    // Numeric comparison would give the opposite result on both members: 0 equals -0, and a NaN
    // differs from itself. Bit for bit, X differs and Y does not.
    kestrel::IXYPoint a{0.0, std::numeric_limits<double>::quiet_NaN()};
    kestrel::IXYPoint b{-0.0, std::numeric_limits<double>::quiet_NaN()};
    ExpectEntries(GetDifferences(a, b), {{L"/record/X", Difference::Changed, L"0", L"-0"}});
    b.X = 0.1;
    // Y remains a NaN on both sides, but with other bits, and the rendered payload is what makes
    // the two texts distinguishable.
    b.Y = kestrel_test::NaNWithPayload();
    ExpectEntries(GetDifferences(a, b), {{L"/record/X", Difference::Changed, L"0", L"0.1"},
                                         {L"/record/Y", Difference::Changed, L"NaN", L"NaN:0x7ff800000000beef"}});
}

TEST(HandMadeDifferences, ListsMapsAndPairsByIndexKeyAndPart)
{
    kestrel::IDetailedProjectComponent a;
    a.TextList = {L"a", L"b"};
    a.TextListMap[L"k"] = {L"x"};
    kestrel::IDetailedProjectComponent b = a;
    // Items are matched by position: index 0 is equal and gives no entry, index 1 changes from "b"
    // to "c", and index 2 exists only on the right and counts as added.
    b.TextList = {L"a", L"c", L"d"};
    b.TextListMap[L"k"].push_back(L"y");
    b.TextPair2.second = L"s";
    ExpectEntries(GetDifferences(a, b), {
                                            {L"/record/TextList/1", Difference::Changed, L"b", L"c"},
                                            {L"/record/TextList/2", Difference::Added, L"", L"d"},
                                            {L"/record/TextListMap/k/1", Difference::Added, L"", L"y"},
                                            {L"/record/TextPair2/second", Difference::Changed, L"", L"s"},
                                        });
}

// The text of a value on one side only is its compact JSON: a quote, a backslash and every
// control character escaped (\u and uppercase hex where there is no short escape), every other
// unit as it is, a lone surrogate too; a double JSON has no number for as its string.
TEST(HandMadeDifferences, AValueOnOneSideOnlyIsItsCompactJson)
{
    const struct {
        std::wstring text;
        std::wstring json;
    } cases[] = {
        {L"plain 中文", LR"("plain 中文")"},
        {L"a\"b\\c", LR"("a\"b\\c")"},
        {L"\n\r\t\b\f", LR"("\n\r\t\b\f")"},
        {std::wstring(1, 0x01) + std::wstring(1, 0x1F) + std::wstring(1, 0x1A), LR"("\u0001\u001F\u001A")"},
        {std::wstring(1, 0x7F) + std::wstring(1, 0x85) + std::wstring(1, 0x2028), L"\"\x7F\x85\x2028\""},
        {L"x" + std::wstring(1, 0xD800) + L"y", L"\"x" + std::wstring(1, 0xD800) + L"y\""},
        {L"/~", LR"("/~")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.json));
        kestrel::ISpecification a, b;
        auto parameter = std::make_shared<kestrel::IParameter>();
        parameter->Value = c.text;
        b.Parameters[L"p"] = parameter;
        ExpectEntries(GetDifferences(a, b),
                      {{L"/record/Parameters/p", Difference::Added, L"",
                        LR"({"Value":)" + c.json + LR"(,"ParameterDefinition":null,"ValueSpecified":false})"}});
    }
    kestrel::IPerformanceCurve a, b;
    b.Points.push_back({std::numeric_limits<double>::quiet_NaN(), 0});
    b.Points.push_back({-std::numeric_limits<double>::infinity(), 0.1});
    ExpectEntries(GetDifferences(a, b),
                  {{L"/record/Points/0", Difference::Added, L"", LR"({"X":"NaN","Y":0})"},
                   {L"/record/Points/1", Difference::Added, L"", LR"({"X":"-Infinity","Y":0.1})"}});
}

// A place is made at its exact length: every "~" and "/" of a key escaped wherever it stands, keys
// longer than any guess at a place's length, and integer keys of every sign and width.
TEST(HandMadeDifferences, PlacesEscapeEveryTildeAndSlashOfAKey)
{
    const std::wstring longKey(300, L'键');
    const struct {
        std::wstring key;
        std::wstring segment;
    } keys[] = {
        {L"", L""},
        {L"~", L"~0"},
        {L"/", L"~1"},
        {L"~/", L"~0~1"},
        {L"//x~", L"~1~1x~0"},
        {L"a~1b", L"a~01b"},
        {L"~0", L"~00"},
        {longKey + L"/" + longKey, longKey + L"~1" + longKey},
    };
    // In "a~1b" the tilde itself becomes "~0", giving "a~01b"; left alone, the key would read back
    // as "a/b".
    for (const auto& k : keys) {
        SCOPED_TRACE(testing::Message() << k.key.size() << " units");
        kestrel::IDetailedProjectComponent a;
        kestrel::IDetailedProjectComponent b;
        // The key is absent from the other record, so the list is reported once as a whole, not
        // item by item.
        b.TextListMap[k.key] = {L"x"};
        ExpectEntries(GetDifferences(a, b),
                      {{L"/record/TextListMap/" + k.segment, Difference::Added, L"", L"[\"x\"]"}});
    }
    for (const int id : {std::numeric_limits<int>::min(), -1, 0, 9, 10, std::numeric_limits<int>::max()}) {
        SCOPED_TRACE(id);
        IEditingProjectComponent a;
        IEditingProjectComponent b;
        a.Legends[id] = std::make_shared<ILegend>();
        b.Legends[id] = std::make_shared<ILegend>();
        // The legend in `a` keeps its default Id of -1, which is the before text expected below.
        // Both sides own separate legends, so this write reaches only one of them.
        b.Legends[id]->Id = 1;
        ExpectEntries(GetDifferences(a, b),
                      {{L"/record/Legends/" + std::to_wstring(id) + L"/Id", Difference::Changed, L"-1", L"1"}});
    }
}

TEST(HandMadeDifferences, RenderingGivesOneLinePerDifference)
{
    const auto entry = [](const wchar_t* place, Difference::Kind what, const wchar_t* before, const wchar_t* after) {
        Difference d;
        d.Place = place;
        d.What = what;
        d.Before = before;
        d.After = after;
        return d;
    };
    std::vector<Difference> differences = {
        entry(L"/record/Specifications/FP-34/Parameters/Angle/Value", Difference::Changed, L"1.5707963267948966",
              L"0.7853981633974483"),
        entry(L"/record/Text1", Difference::Changed, L"two\nlines\\", L""),
        entry(L"/record/Legends/3", Difference::Added, L"", L"{\"Id\":3}"),
        entry(L"/record/TextList/0", Difference::Removed, L"a\u2028b", L""),
    };
    differences[0].DisplayBefore = L"90";
    differences[0].DisplayAfter = L"45";
    EXPECT_EQ(kestrel::RenderDifferences(differences),
              L"/record/Specifications/FP-34/Parameters/Angle/Value changed \"1.5707963267948966\" -> "
              L"\"0.7853981633974483\" (shown \"90\" -> \"45\")\n"
              L"/record/Text1 changed \"two\\nlines\\\\\" -> \"\"\n"
              L"/record/Legends/3 added \"{\\\"Id\\\":3}\"\n"
              L"/record/TextList/0 removed \"a\\u2028b\"\n");
    EXPECT_EQ(kestrel::RenderDifferences({}), L"");
}

// Each character that could end a line or hide one, in the place, the values and the shown values,
// escaped as JSON escapes it; a character JSON leaves alone stays as it is.
TEST(HandMadeDifferences, RenderingEscapesThePlaceAsTheValues)
{
    const auto entry = [](std::wstring place, Difference::Kind what, std::wstring before, std::wstring after) {
        Difference d;
        d.Place = std::move(place);
        d.What = what;
        d.Before = std::move(before);
        d.After = std::move(after);
        return d;
    };
    const auto unit = [](unsigned value) { return std::wstring(1, static_cast<wchar_t>(value)); };
    Difference shown = entry(L"/record/Value", Difference::Changed, L"", L"0.7853981633974483");
    shown.DisplayAfter = L"45";
    Difference unequal = entry(L"/record/ParameterDefinition", Difference::Unequal, L"null", L"null");
    unequal.Reason = L"a parameter without a definition equals no parameter, itself included";
    const struct {
        Difference difference;
        std::wstring line;
    } cases[] = {
        {entry(L"/record/EnumValues/a\nb", Difference::Added, L"", L"x\ry"),
         L"/record/EnumValues/a\\nb added \"x\\ry\""},
        {entry(L"/record/EnumValues/" + unit(0) + unit(0x1F), Difference::Removed, unit(0x1B), L""),
         L"/record/EnumValues/\\u0000\\u001f removed \"\\u001b\""},
        {entry(L"/record/EnumValues/\t\b\f", Difference::Changed, L"\\", L"\\n"),
         L"/record/EnumValues/\\t\\b\\f changed \"\\\\\" -> \"\\\\n\""},
        {entry(L"/record/EnumValues/" + unit(0x7F) + unit(0x80) + unit(0x85) + unit(0x9F), Difference::Changed,
               unit(0x85), unit(0x7F)),
         L"/record/EnumValues/\\u007f\\u0080\\u0085\\u009f changed \"\\u0085\" -> \"\\u007f\""},
        {entry(L"/record/EnumValues/" + unit(0x2028) + unit(0x2029), Difference::Changed, unit(0x2029), unit(0x2028)),
         L"/record/EnumValues/\\u2028\\u2029 changed \"\\u2029\" -> \"\\u2028\""},
        // Left alone: the last character before U+007F and the first after U+009F, a tilde; a quote
        // is escaped, in the place as in a value.
        {entry(L"/record/EnumValues/~0\"" + unit(0x7E) + unit(0xA0), Difference::Added, L"",
               unit(0x2027) + unit(0x202A) + L"\""),
         L"/record/EnumValues/~0\\\"" + unit(0x7E) + unit(0xA0) + L" added \"" + unit(0x2027) + unit(0x202A) +
             L"\\\"\""},
        {entry(L"/record/EnumValues/" + unit(0xDFFF), Difference::Changed, unit(0xD800), unit(0xDBFF) + L"x"),
         L"/record/EnumValues/\\udfff changed \"\\ud800\" -> \"\\udbffx\""},
        {entry(L"/record/EnumValues/\U0001F600", Difference::Added, L"", L"\U0001F600"),
         L"/record/EnumValues/\U0001F600 added \"\U0001F600\""},
        // An empty text and a text of two quotes; a key holding the words of the line, its spaces
        // escaped so that the place ends at the first space.
        {entry(L"/record/Text1", Difference::Changed, L"", L"a"), L"/record/Text1 changed \"\" -> \"a\""},
        {entry(L"/record/Text1", Difference::Changed, L"\"\"", L"a"), L"/record/Text1 changed \"\\\"\\\"\" -> \"a\""},
        {entry(L"/record/EnumValues/x changed y", Difference::Added, L"", L"z"),
         L"/record/EnumValues/x\\u0020changed\\u0020y added \"z\""},
        {entry(L"/record/EnumValues/x", Difference::Changed, L"y", L"z -> w"),
         L"/record/EnumValues/x changed \"y\" -> \"z -> w\""},
        {shown, L"/record/Value changed \"\" -> \"0.7853981633974483\" (shown \"\" -> \"45\")"},
        {unequal, L"/record/ParameterDefinition unequal \"null\" because \"a parameter without a definition equals "
                  L"no parameter, itself included\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << Render({c.difference}).size() << " units");
        EXPECT_EQ(Render({c.difference}), c.line + L"\n");
        EXPECT_TRUE(ReadsBack({c.difference}));
    }
    if (sizeof(wchar_t) == 4) {
        // A unit past U+10FFFF, which only a 32-bit wchar_t holds, and the two halves of a pair,
        // which are no character there.
        const Difference beyond =
            entry(L"/record/Text1", Difference::Changed, unit(0x110000), unit(0xD83D) + unit(0xDE00));
        EXPECT_EQ(Render({beyond}), L"/record/Text1 changed \"\\U00110000\" -> \"\\ud83d\\ude00\"\n");
        EXPECT_TRUE(ReadsBack({beyond}));
    }
}

// Whether two units are a surrogate pair, one character (only with a 16-bit wchar_t).
bool IsPair(wchar_t high, wchar_t low)
{
    const auto value = [](wchar_t unit) { return static_cast<std::uint32_t>(unit) & 0xFFFFFFFFu; };
    return sizeof(wchar_t) == 2 && value(high) >= 0xD800 && value(high) <= 0xDBFF && value(low) >= 0xDC00 &&
           value(low) <= 0xDFFF;
}

// Keys and values made of every character that ends or hides a line (U+0000 to U+001F, U+007F to
// U+009F, U+2028, U+2029), lone surrogates, backslashes and plain characters, in every kind of
// entry: each difference is one line, no line holds such a character, and each line reads back
// to its entry.
TEST(GeneratedDifferences, EveryDifferenceIsOneLineAndReadsBackToItsEntry)
{
    std::vector<wchar_t> awkward;
    for (unsigned c = 0; c < 0x20; ++c)
        awkward.push_back(static_cast<wchar_t>(c));
    for (unsigned c = 0x7F; c <= 0x9F; ++c)
        awkward.push_back(static_cast<wchar_t>(c));
    for (const unsigned c : {0x2028u, 0x2029u, 0xD800u, 0xDBFFu, 0xDC00u, 0xDFFFu})
        awkward.push_back(static_cast<wchar_t>(c));
    const std::wstring plain = L"a~/\\ \"x";
    const auto endsLine = [](wchar_t c) {
        const auto value = static_cast<std::uint32_t>(c) & (sizeof(wchar_t) == 2 ? 0xFFFFu : 0xFFFFFFFFu);
        return value < 0x20 || (value >= 0x7F && value <= 0x9F) || value == 0x2028 || value == 0x2029 ||
               (value >= 0xD800 && value <= 0xDFFF);
    };
    std::mt19937 random(2029);
    const auto text = [&](std::size_t round) {
        std::wstring t;
        if (round < awkward.size())
            return L"k" + std::wstring(1, awkward[round]) + L"k"; // each character once on its own
        for (std::size_t n = 1 + random() % 6; n > 0; --n)
            t += random() % 2 ? awkward[random() % awkward.size()] : plain[random() % plain.size()];
        return t;
    };
    for (std::size_t round = 0; round < 2000; ++round) {
        SCOPED_TRACE(round);
        IParameterDefinition a;
        IParameterDefinition b;
        const std::wstring added = text(round);
        const std::wstring removed = L"r" + text(round + 1);
        const std::wstring changed = L"c" + text(round + 2);
        b.EnumValues[added] = text(round + 3);
        a.EnumValues[removed] = text(round + 4);
        a.EnumValues[changed] = text(round + 5);
        b.EnumValues[changed] = a.EnumValues[changed] + text(round + 6);
        a.Name = text(round + 7);
        b.Name = a.Name + L"\u2029";
        const auto differences = GetDifferences(a, b);
        ASSERT_GE(differences.size(), 3u);
        const std::wstring rendered = Render(differences);
        std::size_t start = 0;
        for (const Difference& d : differences) {
            const std::size_t end = rendered.find(L'\n', start);
            ASSERT_NE(end, std::wstring::npos);
            const std::wstring line = rendered.substr(start, end - start);
            start = end + 1;
            for (std::size_t i = 0; i < line.size(); ++i) {
                // Two random units may form a pair with a 16-bit wchar_t: a character, written as is.
                if (i + 1 < line.size() && IsPair(line[i], line[i + 1])) {
                    ++i;
                    continue;
                }
                ASSERT_FALSE(endsLine(line[i])) << "U+" << std::hex << static_cast<std::uint32_t>(line[i]);
            }
            Difference read;
            ASSERT_TRUE(ParseLine(line, read));
            EXPECT_TRUE(read.Place == d.Place && read.What == d.What && read.Before == d.Before &&
                        read.After == d.After);
        }
        EXPECT_EQ(start, rendered.size()); // one line per difference, nothing more
    }
}

// The texts of values the stored form writes as strings, and of references member by member.
TEST(HandMadeDifferences, ValuesOnOneSideAndReferencesAreTheirStoredForm)
{
    kestrel::IPerformanceCurve a;
    kestrel::IPerformanceCurve b;
    b.Points.push_back({std::numeric_limits<double>::quiet_NaN(), 0});
    b.Points.push_back({-HUGE_VAL, 0.5});
    ExpectEntries(GetDifferences(a, b),
                  {{L"/record/Points/0", Difference::Added, L"", L"{\"X\":\"NaN\",\"Y\":0}"},
                   {L"/record/Points/1", Difference::Added, L"", L"{\"X\":\"-Infinity\",\"Y\":0.5}"}});
    ExpectEntries(GetDifferences(b, a),
                  {{L"/record/Points/0", Difference::Removed, L"{\"X\":\"NaN\",\"Y\":0}", L""},
                   {L"/record/Points/1", Difference::Removed, L"{\"X\":\"-Infinity\",\"Y\":0.5}", L""}});

    // A definition first met under a key holding "/", then shared by a second parameter, against
    // two distinct equal definitions: the reference names the member under its escaped key.
    const auto definition = Definition(L"Width", L"Number");
    IEditingProjectComponent shared;
    shared.Specifications[L"A"] = std::make_shared<ISpecification>();
    shared.Specifications[L"A"]->Parameters[L"p/1"] = kestrel_test::Parameter(definition, L"1");
    shared.Specifications[L"A"]->Parameters[L"q"] = kestrel_test::Parameter(definition, L"1");
    IEditingProjectComponent apart = shared;
    apart.Specifications[L"A"] = std::make_shared<ISpecification>(*shared.Specifications[L"A"]);
    apart.Specifications[L"A"]->Parameters[L"q"] =
        kestrel_test::Parameter(std::make_shared<IParameterDefinition>(*definition), L"1");
    const auto found = GetDifferences(shared, apart, DifferenceView::MemberByMember);
    ASSERT_EQ(found.size(), 1u) << Render(found);
    EXPECT_EQ(found[0].Place, L"/record/Specifications/A/Parameters/q/ParameterDefinition");
    EXPECT_EQ(found[0].Before, L"{\"$ref\":\"/record/Specifications/A/Parameters/p~11/ParameterDefinition\"}");
    EXPECT_EQ(found[0].After.rfind(L"{\"Text1\":", 0), 0u) << found[0].After;
    EXPECT_TRUE(GetDifferences(shared, apart).empty());
    // The same where the first parameter is in a specification on one side only.
    IEditingProjectComponent removed = shared;
    removed.Specifications[L"B"] = std::make_shared<ISpecification>();
    removed.Specifications[L"B"]->Parameters[L"q"] = shared.Specifications[L"A"]->Parameters[L"q"];
    removed.Specifications[L"A"] = std::make_shared<ISpecification>();
    removed.Specifications[L"A"]->Parameters[L"p/1"] = shared.Specifications[L"A"]->Parameters[L"p/1"];
    IEditingProjectComponent alone;
    alone.Specifications[L"B"] = std::make_shared<ISpecification>();
    alone.Specifications[L"B"]->Parameters[L"q"] = apart.Specifications[L"A"]->Parameters[L"q"];
    const auto fromRemoved = GetDifferences(removed, alone, DifferenceView::MemberByMember);
    ASSERT_EQ(fromRemoved.size(), 2u) << Render(fromRemoved);
    EXPECT_EQ(fromRemoved[0].What, Difference::Removed);
    EXPECT_EQ(fromRemoved[1].Place, L"/record/Specifications/B/Parameters/q/ParameterDefinition");
    EXPECT_EQ(fromRemoved[1].Before, L"{\"$ref\":\"/record/Specifications/A/Parameters/p~11/ParameterDefinition\"}");
}

} // namespace
