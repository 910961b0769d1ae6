#pragma once

// What the stored-form suites share: every document they write goes through Written(), which
// also drops a copy into $KESTREL_JSON_DUMP_DIR when set (the schema check validates those), and
// Same() compares two records member by member with their sharing.

#include <KestrelCore/KestrelCore.h>

#include "Categories/CategoryTraits.h"
#include "Components/ComponentTraits.h"
#include "Legends/LegendTraits.h"
#include "PerformanceCurves/CurvePrimitiveTraits.h"
#include "PerformanceCurves/PerformanceCurveTraits.h"
#include "Projects/ProjectTraits.h"
#include "Specifications/SpecificationTraits.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace kestrel_test {

// Numbers the documents dumped, across every record type.
inline int NextDocumentNumber()
{
    static int count = 0;
    return ++count;
}

// Writes `record`, expecting success, and keeps a copy for the schema check.
template <typename T>
std::string Written(const T& record, kestrel::JsonLayout layout = kestrel::JsonLayout::Compact)
{
    std::string document;
    kestrel::JsonError error;
    EXPECT_TRUE(kestrel::WriteJson(record, document, layout, &error)) << error.message;
    if (const char* folder = std::getenv("KESTREL_JSON_DUMP_DIR")) {
        std::ofstream(std::string(folder) + "/document-" + std::to_string(NextDocumentNumber()) + ".json",
                      std::ios::binary)
            << document;
    }
    return document;
}

// The tests of documents of several megabytes are named "...InALargeDocument" and left out of the
// valgrind run, where each takes seconds; the sanitizer build runs them.

inline std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::string GoldenPath(const std::string& name)
{
    return std::string(KESTREL_TEST_SOURCE_DIR) + "/Storage/golden/" + name + ".json";
}

// Expects the golden document `name` (tests/Storage/golden/) to be `document`, and returns it; with
// KESTREL_UPDATE_GOLDEN set, writes it first. scripts/regenerate.sh runs every test that calls it
// and fails when a golden document was left unwritten.
inline std::string ExpectGolden(const std::string& name, const std::string& document)
{
    if (std::getenv("KESTREL_UPDATE_GOLDEN"))
        std::ofstream(GoldenPath(name), std::ios::binary) << document;
    const std::string golden = FileText(GoldenPath(name));
    EXPECT_EQ(golden, document) << "golden document " << name;
    return golden;
}

// Compares two records member by member, and the objects they share as a one-to-one matching:
// an object shared in one is shared at the same places in the other, distinct ones stay distinct.
class SameShape {
public:
    template <typename T>
    bool operator()(const T& left, const T& right)
    {
        return Tie(left) == Tie(right);
    }
    bool operator()(const kestrel::IParameter& left, const kestrel::IParameter& right)
    {
        return left.Value == right.Value && left.ValueSpecified == right.ValueSpecified &&
               (*this)(left.ParameterDefinition, right.ParameterDefinition);
    }
    bool operator()(const kestrel::ISpecification& left, const kestrel::ISpecification& right)
    {
        return left.Text1 == right.Text1 && left.Text2 == right.Text2 && Entries(left.Parameters, right.Parameters);
    }
    bool operator()(const kestrel::ICategoryProperty& left, const kestrel::ICategoryProperty& right)
    {
        return left.Text1 == right.Text1 && left.Text2 == right.Text2 &&
               Entries(left.ParameterDefinitions, right.ParameterDefinitions);
    }
    bool operator()(const kestrel::IEditingProjectComponent& left, const kestrel::IEditingProjectComponent& right)
    {
        return left.Text1 == right.Text1 && left.Text2 == right.Text2 && left.Text3 == right.Text3 &&
               left.Number == right.Number && left.Text4 == right.Text4 && left.Text5 == right.Text5 &&
               Entries(left.ParameterDefinitions, right.ParameterDefinitions) &&
               Entries(left.Specifications, right.Specifications) && Entries(left.Legends, right.Legends);
    }
    template <typename T>
    bool operator()(const std::shared_ptr<T>& left, const std::shared_ptr<T>& right)
    {
        if (!left || !right)
            return !left && !right;
        const auto forward = m_Forward.emplace(left.get(), right.get()).first;
        const auto backward = m_Backward.emplace(right.get(), left.get()).first;
        if (forward->second != right.get() || backward->second != left.get())
            return false;
        return (*this)(*left, *right);
    }

private:
    template <typename Map>
    bool Entries(const Map& left, const Map& right)
    {
        if (left.size() != right.size())
            return false;
        for (auto l = left.begin(), r = right.begin(); l != left.end(); ++l, ++r)
            if (l->first != r->first || !(*this)(l->second, r->second))
                return false;
        return true;
    }

    std::map<const void*, const void*> m_Forward;
    std::map<const void*, const void*> m_Backward;
};

template <typename T>
bool Same(const T& left, const T& right)
{
    return SameShape()(left, right);
}

} // namespace kestrel_test
