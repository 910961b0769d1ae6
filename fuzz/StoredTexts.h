#pragma once

// The texts of the records the stored-form fuzzers use, and which of them the format cannot
// hold: with a 32-bit wchar_t, a unit past U+10FFFF, and a high surrogate unit followed by a low
// one (its two escapes would read back as the one character they form).

#include <KestrelCore/Components/IEditingProjectComponent.h>
#include <KestrelCore/Legends/ILegend.h>
#include <KestrelCore/Paramters/IParameter.h>
#include <KestrelCore/Paramters/IParameterDefinition.h>
#include <KestrelCore/PerformanceCurves/IPerformanceCurve.h>
#include <KestrelCore/Specifications/ISpecification.h>

#include <string>

namespace kestrel_fuzz {

inline bool Unstorable(const std::wstring& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto unit = static_cast<unsigned long>(text[i]);
        if (unit > 0x10FFFF)
            return true;
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() &&
            static_cast<unsigned long>(text[i + 1]) >= 0xDC00 && static_cast<unsigned long>(text[i + 1]) <= 0xDFFF)
            return true;
    }
    return false;
}

template <typename Visit>
void ForEachText(const kestrel::IParameterDefinition& d, Visit& visit)
{
    for (const std::wstring* text : {&d.Text1, &d.Text2, &d.Text3, &d.Text4, &d.Name, &d.UnitType, &d.StorageType,
                                     &d.Text5, &d.Text6, &d.ValueType})
        visit(*text);
    for (const auto& entry : d.EnumValues)
        visit(entry.first), visit(entry.second);
}

// Every text `c` reaches, map keys included (a shared object's texts once per place it is held).
template <typename Visit>
void ForEachText(const kestrel::IEditingProjectComponent& c, Visit& visit)
{
    for (const std::wstring* text : {&c.Text1, &c.Text2, &c.Text3, &c.Text4, &c.Text5})
        visit(*text);
    for (const auto& d : c.ParameterDefinitions) {
        visit(d.first);
        if (d.second)
            ForEachText(*d.second, visit);
    }
    for (const auto& s : c.Specifications) {
        visit(s.first);
        if (!s.second)
            continue;
        visit(s.second->Text1), visit(s.second->Text2);
        for (const auto& p : s.second->Parameters) {
            visit(p.first);
            if (!p.second)
                continue;
            visit(p.second->Value);
            if (p.second->ParameterDefinition)
                ForEachText(*p.second->ParameterDefinition, visit);
        }
    }
    for (const auto& l : c.Legends) {
        if (l.second)
            visit(l.second->Text1), visit(l.second->Text2), visit(l.second->Text3);
    }
}

template <typename Visit>
void ForEachText(const kestrel::IPerformanceCurve& curve, Visit& visit)
{
    for (const auto& coefficient : curve.Coefficients)
        visit(coefficient.Definition.Text1), visit(coefficient.Definition.Text2);
}

// Whether some text of `record` has no stored form.
template <typename Record>
bool HoldsUnstorableText(const Record& record)
{
    bool found = false;
    auto visit = [&found](const std::wstring& text) { found = found || Unstorable(text); };
    ForEachText(record, visit);
    return found;
}

} // namespace kestrel_fuzz
