#pragma once

// Random edits of a component, for the generated pairs and triples of the differences, patches
// and merges: a copy of a component edited in a few places, each edit replacing the object it
// touches (so the component copied is untouched).

#include <KestrelCore/KestrelCore.h>

#include "fuzz/FuzzInput.h"

#include <cstddef>
#include <cwchar>
#include <iterator>
#include <memory>
#include <type_traits>

namespace kestrel_test {

class Edits {
public:
    explicit Edits(kestrel_fuzz::FuzzInput& in) : m_in(in) {}

    void Component(kestrel::IEditingProjectComponent& c)
    {
        switch (m_in.Below(8)) {
        case 0:
            c.Text3 += L"x";
            break;
        case 7: // an equal copy in place of a definition its parameters may share
            if (!c.ParameterDefinitions.empty()) {
                auto& d = std::next(c.ParameterDefinitions.begin(), m_in.Below(c.ParameterDefinitions.size()))->second;
                if (d)
                    d = std::make_shared<kestrel::IParameterDefinition>(*d);
            }
            break;
        case 1:
            c.Number += 1;
            break;
        case 2:
            OneEntry(c.ParameterDefinitions, [this](kestrel::IParameterDefinition& d) { Definition(d); });
            break;
        case 3:
        case 4:
        case 5:
            OneEntry(c.Specifications, [this](kestrel::ISpecification& s) { Specification(s); });
            break;
        default:
            OneEntry(c.Legends, [this](kestrel::ILegend& l) {
                if (m_in.Flag())
                    l.Id += 1;
                else
                    l.Text2 = L"not compared";
            });
        }
    }

    void Specification(kestrel::ISpecification& s)
    {
        if (m_in.Below(8) == 0)
            s.Text2 = L"changed";
        else
            OneEntry(s.Parameters, [this](kestrel::IParameter& p) { Parameter(p); });
    }

    void Parameter(kestrel::IParameter& p)
    {
        switch (m_in.Below(6)) {
        case 0: { // a number moved within or beyond the tolerance, or written another way
            wchar_t* end = nullptr;
            const double number = std::wcstod(p.Value.c_str(), &end);
            if (end == p.Value.c_str()) {
                p.Value = m_in.Text({L"1.0000005", L"1.000002", L"1", L"01", L"true", L"0.9999995"});
                break;
            }
            static const double moves[] = {0, 5e-7, -9.9e-7, 1.01e-6, -3e-6};
            wchar_t moved[64];
            std::swprintf(moved, 64, L"%.12g", number + moves[m_in.Below(5)]);
            p.Value = moved;
            break;
        }
        case 1:
            p.Value = m_in.Number();
            break;
        case 2:
            p.ValueSpecified = !p.ValueSpecified;
            break;
        case 3:
            p.ParameterDefinition = nullptr;
            break;
        default:
            if (p.ParameterDefinition) {
                p.ParameterDefinition = std::make_shared<kestrel::IParameterDefinition>(*p.ParameterDefinition);
                Definition(*p.ParameterDefinition);
            } else {
                p.ParameterDefinition = kestrel_fuzz::DecodeDefinition(m_in);
            }
        }
    }

    // One member of a definition, compared by == or not, or none (an equal copy).
    void Definition(kestrel::IParameterDefinition& d)
    {
        switch (m_in.Below(9)) {
        case 0:
            d.Flag5 = !d.Flag5;
            break;
        case 1:
            d.UnitType += L"x";
            break;
        case 2:
            d.StorageType = m_in.Text({L"Integer", L"Double", L""});
            break;
        case 3:
            d.Flag9 = !d.Flag9;
            break;
        case 4:
            d.Text6 = L"t6";
            break;
        case 5:
            d.EnumValues[m_in.Text({L"1", L"2"})] = m_in.Text({L"Red", L"Blue"});
            break;
        case 6:
            d.EnumValues.clear();
            break;
        case 7:
            d.ValueType = m_in.Text({L"Enum", L"Logic"});
            break;
        default:
            break;
        }
    }

private:
    // Edits one entry of `map`: its element replaced by an edited copy, or the entry removed,
    // added, emptied.
    template <typename Map, typename Edit>
    void OneEntry(Map& map, Edit edit)
    {
        using Element = typename Map::mapped_type::element_type;
        const std::size_t choice = m_in.Below(map.size() + 3);
        if (choice < map.size()) {
            auto entry = std::next(map.begin(), static_cast<long>(choice));
            if (entry->second) {
                entry->second = std::make_shared<Element>(*entry->second);
                edit(*entry->second);
            } else {
                entry->second = std::make_shared<Element>();
            }
        } else if (choice == map.size() && !map.empty()) {
            map.erase(map.begin());
        } else if (choice == map.size() + 1 && !map.empty()) {
            std::prev(map.end())->second = nullptr;
        } else {
            map.emplace(Key(map), std::make_shared<Element>());
        }
    }
    template <typename Map>
    typename Map::key_type Key(const Map&)
    {
        if constexpr (std::is_same_v<typename Map::key_type, int>)
            return static_cast<int>(m_in.Byte()) - 128;
        else
            return m_in.Text({L"a", L"new"});
    }

    kestrel_fuzz::FuzzInput& m_in;
};

} // namespace kestrel_test
