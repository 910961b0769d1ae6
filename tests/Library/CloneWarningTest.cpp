#include <KestrelCore/Library/Internal/CloneWarning.h>

#include <PlinthDevService/DebugMessageMgr.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

using kestrel::detail::CloneSite;
using plinth::DebugMessageMgr;
using plinth::DebugWarning;

class CloneWarningTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous_ = DebugMessageMgr::SetReceiver(
            [this](const DebugWarning& warning) { received_.push_back(warning); });
    }
    void TearDown() override { DebugMessageMgr::SetReceiver(previous_); }

    std::vector<DebugWarning> received_;
    DebugMessageMgr::Receiver previous_;
};

TEST_F(CloneWarningTest, PassesTheExactTextsOfEachSite)
{
    const struct {
        CloneSite site;
        const char* function;
        const wchar_t* message;
    } cases[] = {
        {CloneSite::ParameterDefinitionClone, "kestrel::IParameterDefinition::Clone",
         L"spParameterDefinition 为空"},
        {CloneSite::ParameterClone, "kestrel::IParameter::Clone", L"spClone 为空"},
        {CloneSite::ParameterCloneWithExternalDefinition,
         "kestrel::IParameter::CloneWithExternalParameterDefinition", L"spClone 为空"},
        {CloneSite::SpecificationClone, "kestrel::ISpecification::Clone", L"spClone 为空"},
        {CloneSite::SpecificationCloneWithExternalDefinition,
         "kestrel::ISpecification::CloneWithExternalParameterDefinition", L"spClone 为空"},
        {CloneSite::EditingProjectComponentClone, "kestrel::IEditingProjectComponent::Clone",
         L"spClone 为空"},
        {CloneSite::LegendClone, "kestrel::ILegend::Clone", L"spClone 为空"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.function);
        received_.clear();
        kestrel::detail::WarnEmptyClone(c.site, "/src/KestrelCore/Legends/ILegend.cpp", 42);
        ASSERT_EQ(received_.size(), 1u);
        const DebugWarning& w = received_.front();
        EXPECT_EQ(w.file, "/src/KestrelCore/Legends/ILegend.cpp");
        EXPECT_EQ(w.line, 42);
        EXPECT_EQ(w.function, c.function);
        EXPECT_EQ(w.message, c.message);
        EXPECT_EQ(w.author, L"kestrel-core");
        EXPECT_EQ(w.date, L"2020-09-22");
    }
}

TEST_F(CloneWarningTest, MacroPassesThisFileAndLine)
{
    const int line = __LINE__ + 1;
    KESTREL_WARN_EMPTY_CLONE(LegendClone);
    ASSERT_EQ(received_.size(), 1u);
    EXPECT_EQ(received_.front().file, __FILE__);
    EXPECT_EQ(received_.front().line, line);
    EXPECT_EQ(received_.front().function, "kestrel::ILegend::Clone");
}

TEST(DebugMessageMgrTest, DefaultWriterPrintsOneReadableLine)
{
    const DebugWarning warning{"/src/a.cpp", 7, "kestrel::ILegend::Clone", L"spClone 为空",
                               L"kestrel-core", L"2020-09-22"};
    EXPECT_EQ(DebugMessageMgr::FormatLine(warning),
              "[debug warning] kestrel::ILegend::Clone: spClone \xE4\xB8\xBA\xE7\xA9\xBA "
              "(/src/a.cpp:7; kestrel-core, 2020-09-22)");

    ::testing::internal::CaptureStderr();
    DebugMessageMgr::GetDebugMessageMgr()->ShowDebugWarn(warning.file, warning.line, warning.function,
                                                         warning.message, warning.author, warning.date);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), DebugMessageMgr::FormatLine(warning) + "\n");
}

TEST(DebugMessageMgrTest, SetReceiverReturnsThePreviousOne)
{
    int calls = 0;
    DebugMessageMgr::SetReceiver([&calls](const DebugWarning&) { ++calls; });
    const auto mine = DebugMessageMgr::SetReceiver({});
    ASSERT_TRUE(mine);
    mine(DebugWarning{});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(DebugMessageMgr::GetDebugMessageMgr(), DebugMessageMgr::GetDebugMessageMgr());
}

} // namespace
