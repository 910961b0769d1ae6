// Documents written by hand (tests/Storage/handwritten/), each read as the record type its
// envelope names: the reader accepts or refuses each as its line in cases.txt says, a refusal at
// the place and for the reason given there. The schema check validates the same documents against
// the JSON Schema and compares the two verdicts, which this suite leaves in
// $KESTREL_JSON_DUMP_DIR/handwritten-verdicts.txt when that is set.

#include "JsonSupport.h"
#include "Support/StoredRecords.h"

#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

namespace kestrel_test {
namespace {

const std::string kFolder = std::string(KESTREL_TEST_SOURCE_DIR) + "/Storage/handwritten/";

struct Case {
    std::string document; ///< The file name.
    std::string reader;   ///< "accepts", or "refuses at POINTER: TEXT".
};

std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The lines of cases.txt: "document | reader | schema | what only the reader checks".
std::vector<Case> Cases()
{
    std::vector<Case> cases;
    std::ifstream in(kFolder + "cases.txt");
    for (std::string line; std::getline(in, line);) {
        if (Trimmed(line).empty() || Trimmed(line)[0] == '#')
            continue;
        const auto bar = line.find('|');
        const auto next = bar == std::string::npos ? bar : line.find('|', bar + 1);
        EXPECT_NE(next, std::string::npos) << "cases.txt: a line without its columns: " << line;
        if (next == std::string::npos)
            continue;
        cases.push_back({Trimmed(line.substr(0, bar)), Trimmed(line.substr(bar + 1, next - bar - 1))});
    }
    return cases;
}

struct Reading {
    bool accepted = false;
    kestrel::JsonError error;
};

// The reading of one document as each record type in turn (Read<R>() for each R), until one
// accepts it or refuses it for another reason than its record type.
class TypeFinder {
public:
    explicit TypeFinder(const std::string& document) : m_Document(document) {}

    template <typename Record>
    void Read()
    {
        if (m_Decided)
            return;
        Record record;
        kestrel::JsonError error;
        if (kestrel::ReadJson(m_Document, record, &error)) {
            m_Reading.accepted = m_Decided = true;
            return;
        }
        const bool otherType = error.pointer == "/type" && error.message.rfind("the document holds a record", 0) == 0;
        if (m_First || !otherType)
            m_Reading.error = error;
        m_First = false;
        m_Decided = !otherType;
    }

    const Reading& Result() const { return m_Reading; }

private:
    const std::string& m_Document;
    Reading m_Reading;
    bool m_Decided = false;
    bool m_First = true;
};

// Reads `document` as each stored record in turn, as a reader that knows only the envelope would:
// accepted when one of them accepts it, else the error of the first read that did not stop at a
// record type other than its own (or, when all stopped there, of the first).
template <typename... Records>
Reading ReadAsItsType(const std::string& document, testing::Types<Records...>*)
{
    TypeFinder finder(document);
    (void)std::initializer_list<int>{(finder.Read<Records>(), 0)...};
    return finder.Result();
}

TEST(JsonHandWritten, EachDocumentIsAcceptedOrRefusedAsItsCaseSays)
{
    const std::vector<Case> cases = Cases();
    ASSERT_GE(cases.size(), 30u) << "cases.txt was not found, or lost its cases, in " << kFolder;
    std::string verdicts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        std::ifstream probe(kFolder + c.document, std::ios::binary);
        ASSERT_TRUE(probe.good()) << "no such document";
        const Reading reading = ReadAsItsType(FileText(kFolder + c.document), static_cast<StoredRecords*>(nullptr));
        verdicts += c.document + (reading.accepted ? " accepts\n" : " refuses\n");
        if (c.reader == "accepts") {
            EXPECT_TRUE(reading.accepted) << reading.error.message;
            continue;
        }
        const std::string prefix = "refuses at ";
        const auto colon = c.reader.find(": ", prefix.size());
        ASSERT_TRUE(c.reader.rfind(prefix, 0) == 0 && colon != std::string::npos)
            << "cases.txt: the reader's verdict is \"accepts\" or \"refuses at POINTER: TEXT\", not " << c.reader;
        ASSERT_FALSE(reading.accepted);
        EXPECT_EQ(reading.error.pointer, c.reader.substr(prefix.size(), colon - prefix.size()));
        EXPECT_NE(reading.error.message.find(c.reader.substr(colon + 2)), std::string::npos) << reading.error.message;
    }
    if (const char* folder = std::getenv("KESTREL_JSON_DUMP_DIR"))
        std::ofstream(std::string(folder) + "/handwritten-verdicts.txt", std::ios::binary) << verdicts;
}

} // namespace
} // namespace kestrel_test
