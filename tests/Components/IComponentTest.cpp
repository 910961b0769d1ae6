/*
 * Tests the plain text records: how a display name is derived from a stored name, and how the
 * records copy. The name cases set Name, call GetDisplayName and check both the result and the
 * untouched source. The copy tests compare whole records through Tie, including after moves, which
 * here behave as copies and leave their source readable.
 */
#include <KestrelCore/Components/IComponent.h>
#include <KestrelCore/Components/IPublicComponent.h>

#include "ComponentTraits.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <utility>

namespace {

using kestrel::IComponent;
using kestrel::IPublicComponent;
using kestrel_test::RecordTraits;
using kestrel_test::Tie;

TEST(ComponentTest, GetDisplayNameRemovesOneExactTrailingSuffix)
{
    // The match is case-sensitive, needs the dot and happens once, at the very end: "Pump.qcx.qcx"
    // has 12 characters and loses 4, leaving "Pump.qcx". Names such as "x" and "qcx" are shorter
    // than the suffix, where an unguarded size() - 4 would wrap around.
    const struct {
        const wchar_t* name;
        const wchar_t* shown;
    } cases[] = {
        {L"", L""},
        {L"Pump.qcx", L"Pump"},
        {L"水泵.qcx", L"水泵"},
        {L"Pump", L"Pump"},
        {L".qcx", L""},
        {L"Pump.QCX", L"Pump.QCX"},
        {L"Pump.Qcx", L"Pump.Qcx"},
        {L"Pump.qcx.qcx", L"Pump.qcx"},
        {L"Pumpqcx", L"Pumpqcx"},
        {L"qcx", L"qcx"},
        {L"x", L"x"},
        {L"Pump.qcx ", L"Pump.qcx "},
        {L"Pump.qcx1", L"Pump.qcx1"},
        {L" .qcx", L" "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.name << "'");
        IComponent component;
        component.Name = c.name;
        EXPECT_EQ(component.GetDisplayName(), c.shown);
        EXPECT_EQ(component.Name, c.name);
    }
}

TEST(ComponentTest, FileSuffixStartsAsQcxAndDoesNotSteerTheDisplayName)
{
    EXPECT_EQ(IComponent::FileSuffix, L"qcx");
    // FileSuffix is static and writable, so the change is visible to the whole process. The checks
    // up to the restoring line are EXPECTs, which carry on after a failure; an ASSERT could return
    // early and leave "abc" for later tests.
    const std::wstring saved = IComponent::FileSuffix;
    IComponent::FileSuffix = L"abc";
    IComponent component;
    component.Name = L"Pump.qcx";
    EXPECT_EQ(component.GetDisplayName(), L"Pump");
    component.Name = L"Pump.abc";
    // The new suffix is not stripped, while ".qcx" above still was: the display name doesn't
    // depend on FileSuffix.
    EXPECT_EQ(component.GetDisplayName(), L"Pump.abc");
    IComponent::FileSuffix = saved;
}

TEST(ComponentTest, CopiesAreIndependentAndSelfAssignmentKeepsTexts)
{
    const IComponent source = RecordTraits<IComponent>::Filled();
    IComponent copy(source);
    EXPECT_EQ(Tie(copy), Tie(source));
    copy.Name = L"Other";
    EXPECT_EQ(source.Name, L"离心风机 Fan.qcx");

    IComponent assigned;
    assigned = source;
    EXPECT_EQ(Tie(assigned), Tie(source));
    IComponent& alias = assigned;
    assigned = alias;
    EXPECT_EQ(Tie(assigned), Tie(source));

    IComponent moved(std::move(copy)); // no move constructor: a copy
    EXPECT_EQ(copy.Name, L"Other");
    static_assert(!std::is_polymorphic<IComponent>::value, "IComponent has no virtual table");
}

TEST(PublicComponentTest, MovesCopyAndLeaveTheSourceWhole)
{
    const IPublicComponent reference = RecordTraits<IPublicComponent>::Filled();

    IPublicComponent source = RecordTraits<IPublicComponent>::Filled();
    IPublicComponent constructed(std::move(source));
    EXPECT_EQ(Tie(constructed), Tie(reference));
    EXPECT_EQ(Tie(source), Tie(reference));

    IPublicComponent assigned;
    // The same source is moved from a second time, which gives a full record only because the
    // first move left it intact.
    assigned = std::move(source);
    EXPECT_EQ(Tie(assigned), Tie(reference));
    EXPECT_EQ(Tie(source), Tie(reference));

    IPublicComponent& alias = assigned;
    assigned = std::move(alias);
    EXPECT_EQ(Tie(assigned), Tie(reference));
    assigned = alias;
    EXPECT_EQ(Tie(assigned), Tie(reference));
    static_assert(std::is_base_of<IComponent, IPublicComponent>::value, "an IComponent");
    // Without a virtual destructor, an IPublicComponent must not be deleted through an IComponent
    // pointer.
    static_assert(!std::is_polymorphic<IPublicComponent>::value, "no virtual table");
}

} // namespace

namespace kestrel_test {

using TextComponents = testing::Types<IComponent, IPublicComponent>;
INSTANTIATE_TYPED_TEST_SUITE_P(TextComponent, ValueRecordTest, TextComponents);

} // namespace kestrel_test
