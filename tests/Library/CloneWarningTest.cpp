/*
 * Checks how an empty-clone warning travels from a clone site to whoever listens: the site is
 * turned into a function name and a message, the call adds file and line, and the result goes to
 * the installed receiver or, with none installed, as one line to standard error. The receiver is
 * static state shared by the whole process, so tests that install one with a lambda over their own
 * variables have to take it out again before those variables die. The fixture does this in its
 * set-up and tear-down; the plain tests work on the manager directly and also pin down the printed
 * format and its conversion to UTF-8.
 */
#include <KestrelCore/Library/Internal/CloneWarning.h>

#include <PlinthDevService/DebugMessageMgr.h>

#include "Support/WideText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kestrel::detail::CloneSite;
using kestrel_test::Units;
using plinth::DebugMessageMgr;
using plinth::DebugWarning;

// Collects the warnings raised during a test in place of printing them. The receiver captures
// `this`, so it must not stay installed beyond the fixture's life; TearDown puts back the one that
// SetUp replaced.
class CloneWarningTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previous =
            DebugMessageMgr::SetReceiver([this](const DebugWarning& warning) { m_received.push_back(warning); });
    }
    void TearDown() override { DebugMessageMgr::SetReceiver(m_previous); }

    std::vector<DebugWarning> m_received;
    // What SetReceiver returned in SetUp; it may be empty, which stands for the default writer.
    DebugMessageMgr::Receiver m_previous;
};

TEST_F(CloneWarningTest, PassesTheExactTextsOfEachSite)
{
    const struct {
        CloneSite site;
        const char* function;
        const wchar_t* message;
    } cases[] = {
        {CloneSite::ParameterDefinitionClone, "kestrel::IParameterDefinition::Clone", L"spParameterDefinition 为空"},
        {CloneSite::ParameterClone, "kestrel::IParameter::Clone", L"spClone 为空"},
        {CloneSite::ParameterCloneWithExternalDefinition, "kestrel::IParameter::CloneWithExternalParameterDefinition",
         L"spClone 为空"},
        {CloneSite::SpecificationClone, "kestrel::ISpecification::Clone", L"spClone 为空"},
        {CloneSite::SpecificationCloneWithExternalDefinition,
         "kestrel::ISpecification::CloneWithExternalParameterDefinition", L"spClone 为空"},
        {CloneSite::EditingProjectComponentClone, "kestrel::IEditingProjectComponent::Clone", L"spClone 为空"},
        {CloneSite::LegendClone, "kestrel::ILegend::Clone", L"spClone 为空"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.function);
        // The receiver appends, so without this the second case would find two warnings and
        // front() would still be the first case's.
        m_received.clear();
        // The path and 42 are arbitrary and must come through untouched, while function, message,
        // author and date are supplied from the site alone.
        kestrel::detail::WarnEmptyClone(c.site, "/src/KestrelCore/Legends/ILegend.cpp", 42);
        // Stops the test here if nothing arrived, as front() on an empty vector is undefined.
        ASSERT_EQ(m_received.size(), 1u);
        const DebugWarning& w = m_received.front();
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
    // Counts on the macro standing on the very next line; anything inserted between the two makes
    // the expected number wrong.
    const int line = __LINE__ + 1;
    const kestrel::detail::CloneSiteAt at = KESTREL_CLONE_SITE(LegendClone);
    kestrel::detail::WarnEmptyClone(at.site, at.file, at.line); // as MakeClone raises it
    ASSERT_EQ(m_received.size(), 1u);
    EXPECT_EQ(m_received.front().file, __FILE__);
    EXPECT_EQ(m_received.front().line, line);
    EXPECT_EQ(m_received.front().function, "kestrel::ILegend::Clone");
}

TEST(DebugMessageMgrTest, DefaultWriterPrintsOneReadableLine)
{
    const DebugWarning warning{"/src/a.cpp", 7, "kestrel::ILegend::Clone", L"spClone 为空", L"kestrel-core",
                               L"2020-09-22"};
    // The escaped bytes are the UTF-8 form of the two Chinese characters in the message, three
    // bytes each.
    EXPECT_EQ(DebugMessageMgr::FormatLine(warning),
              "[debug warning] kestrel::ILegend::Clone: spClone \xE4\xB8\xBA\xE7\xA9\xBA "
              "(/src/a.cpp:7; kestrel-core, 2020-09-22)");

    ::testing::internal::CaptureStderr();
    DebugMessageMgr::GetDebugMessageMgr()->ShowDebugWarn(warning.file, warning.line, warning.function, warning.message,
                                                         warning.author, warning.date);
    // FormatLine gives the text without a line end; the writer adds exactly one.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), DebugMessageMgr::FormatLine(warning) + "\n");
}

TEST(DebugMessageMgrTest, WritesTextsAsUtf8AtEveryLengthBoundary)
{
    const std::string replacement = "\xEF\xBF\xBD"; // U+FFFD
    struct Case {
        const char* what;
        std::wstring text;
        std::string utf8;
    };
    // Lengths change where the payload bits run out: U+07FF fills the 5 + 6 bits of DF BF, so
    // U+0800 needs a third byte and becomes E0 A0 80. Surrogates are not characters by themselves,
    // so each lone one becomes U+FFFD.
    std::vector<Case> cases = {
        {"U+007F, the last of one byte", Units(0x7F), "\x7F"},
        {"U+0080, the first of two bytes", Units(0x80), "\xC2\x80"},
        {"U+07FF, the last of two bytes", Units(0x7FF), "\xDF\xBF"},
        {"U+0800, the first of three bytes", Units(0x800), "\xE0\xA0\x80"},
        {"U+D7FF, just below the surrogates", Units(0xD7FF), "\xED\x9F\xBF"},
        {"U+D800, a lone high surrogate", Units(0xD800), replacement},
        {"U+DBFF, a lone high surrogate", Units(0xDBFF), replacement},
        {"U+DC00, a lone low surrogate", Units(0xDC00), replacement},
        {"U+DFFF, a lone low surrogate", Units(0xDFFF), replacement},
        {"U+E000, just above the surrogates", Units(0xE000), "\xEE\x80\x80"},
        {"U+FFFF, the last of three bytes", Units(0xFFFF), "\xEF\xBF\xBF"},
        {"U+10000, the first of four bytes", Units(0x10000), "\xF0\x90\x80\x80"},
        {"U+10FFFF, the last code point", Units(0x10FFFF), "\xF4\x8F\xBF\xBF"},
        {"a lone surrogate between letters", L"a" + Units(0xD800) + L"b", "a" + replacement + "b"},
        {"a low surrogate before a high one", Units(0xDC00) + Units(0xD800), replacement + replacement},
    };
    // Values past U+10FFFF fit only in a 32-bit wchar_t, and the same two surrogate units mean
    // different things at each width.
    if (sizeof(wchar_t) == 4) {
        cases.push_back({"U+110000, past the last code point", Units(0x110000), replacement});
        cases.push_back({"a unit with every bit set", Units(0xFFFFFFFF), replacement});
        // UTF-32 has no surrogate pairs: each half is a lone surrogate.
        cases.push_back({"a surrogate pair in UTF-32", L"\xD83D\xDE00", replacement + replacement});
    } else {
        // The halves join as 0x10000 + (0x3D << 10) + 0x200 = U+1F600, which takes four bytes.
        cases.push_back({"a surrogate pair in UTF-16", L"\xD83D\xDE00", "\xF0\x9F\x98\x80"});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Message, author and date are each written as UTF-8; file and function are narrow already.
        const DebugWarning warning{"/src/a.cpp", 7, "f", c.text, c.text, c.text};
        EXPECT_EQ(DebugMessageMgr::FormatLine(warning),
                  "[debug warning] f: " + c.utf8 + " (/src/a.cpp:7; " + c.utf8 + ", " + c.utf8 + ")");
    }
}

TEST(DebugMessageMgrTest, AnInstalledReceiverGetsTheWarningAloneAndNothingReachesStandardError)
{
    std::vector<DebugWarning> received;
    const auto previous =
        DebugMessageMgr::SetReceiver([&received](const DebugWarning& warning) { received.push_back(warning); });
    // Fetched once and used under both receivers below, which shows that a change of receiver
    // takes effect on a manager already in hand.
    const DebugMessageMgr* manager = DebugMessageMgr::GetDebugMessageMgr();

    ::testing::internal::CaptureStderr();
    manager->ShowDebugWarn("/src/a.cpp", 7, "kestrel::ILegend::Clone", L"spClone 为空", L"kestrel-core", L"2020-09-22");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received.front().file, "/src/a.cpp");
    EXPECT_EQ(received.front().line, 7);
    EXPECT_EQ(received.front().function, "kestrel::ILegend::Clone");
    EXPECT_EQ(received.front().message, L"spClone 为空");
    EXPECT_EQ(received.front().author, L"kestrel-core");
    EXPECT_EQ(received.front().date, L"2020-09-22");

    // An empty receiver brings the default writer back, and the one before stops receiving.
    DebugMessageMgr::SetReceiver({});
    ::testing::internal::CaptureStderr();
    manager->ShowDebugWarn("/src/a.cpp", 8, "f", L"m", L"a", L"d");
    EXPECT_NE(::testing::internal::GetCapturedStderr(), "");
    // Still the one warning from before, so the second went to standard error only.
    EXPECT_EQ(received.size(), 1u);
    DebugMessageMgr::SetReceiver(previous);
}

TEST(DebugMessageMgrTest, SetReceiverReturnsThePreviousOne)
{
    int calls = 0;
    DebugMessageMgr::SetReceiver([&calls](const DebugWarning&) { ++calls; });
    // Takes the counting receiver out and gets it back as the return value; calling it directly
    // then proves that it is the same one, since `calls` goes from 0 to 1.
    const auto mine = DebugMessageMgr::SetReceiver({});
    ASSERT_TRUE(mine);
    mine(DebugWarning{});
    EXPECT_EQ(calls, 1);
    // Repeated calls give the same manager, not a new one each time.
    EXPECT_EQ(DebugMessageMgr::GetDebugMessageMgr(), DebugMessageMgr::GetDebugMessageMgr());
}

} // namespace
