#pragma once

// Member-by-member equality for the fuzzers of the stored form, stricter than the records' own
// operator==: every member counts (Flag5, UnitType, StorageType and the texts no comparison
// reads too), doubles are compared by their bits, and pointers must share alike. Two components
// are the same when a one-to-one pairing of their objects exists under which every pointer of
// one points where the paired pointer of the other does: an object shared in one is shared at the
// same places in the other, distinct objects stay distinct and empty pointers stay empty.

#include <KestrelCore/Components/IEditingProjectComponent.h>
#include <KestrelCore/Legends/ILegend.h>
#include <KestrelCore/Paramters/IParameter.h>
#include <KestrelCore/Paramters/IParameterDefinition.h>
#include <KestrelCore/PerformanceCurves/IPerformanceCurve.h>
#include <KestrelCore/Specifications/ISpecification.h>

#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace kestrel_fuzz {

inline bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

inline bool SameDefinition(const kestrel::IParameterDefinition& a, const kestrel::IParameterDefinition& b)
{
    return a.Text1 == b.Text1 && a.Text2 == b.Text2 && a.Text3 == b.Text3 && a.Text4 == b.Text4 && a.Flag1 == b.Flag1 &&
           a.Flag2 == b.Flag2 && a.Flag3 == b.Flag3 && a.Flag4 == b.Flag4 && a.Flag5 == b.Flag5 && a.Flag6 == b.Flag6 &&
           a.Name == b.Name && a.UnitType == b.UnitType && a.StorageType == b.StorageType && a.Text5 == b.Text5 &&
           a.Text6 == b.Text6 && a.ValueType == b.ValueType && a.EnumValues == b.EnumValues && a.Flag7 == b.Flag7 &&
           a.Flag8 == b.Flag8 && a.Flag9 == b.Flag9;
}

inline bool SameCurve(const kestrel::IPerformanceCurve& a, const kestrel::IPerformanceCurve& b)
{
    if (!SameBits(a.Value1, b.Value1) || !SameBits(a.Value2, b.Value2) || !SameBits(a.Limit.Min, b.Limit.Min) ||
        !SameBits(a.Limit.Max, b.Limit.Max) || a.Coefficients.size() != b.Coefficients.size() ||
        a.Points.size() != b.Points.size())
        return false;
    for (std::size_t i = 0; i < a.Coefficients.size(); ++i) {
        const auto &x = a.Coefficients[i], &y = b.Coefficients[i];
        if (x.Definition.Text1 != y.Definition.Text1 || x.Definition.Text2 != y.Definition.Text2 ||
            !SameBits(x.Value, y.Value))
            return false;
    }
    for (std::size_t i = 0; i < a.Points.size(); ++i) {
        if (!SameBits(a.Points[i].X, b.Points[i].X) || !SameBits(a.Points[i].Y, b.Points[i].Y))
            return false;
    }
    return true;
}

class SameComponents {
public:
    bool operator()(const kestrel::IEditingProjectComponent& a, const kestrel::IEditingProjectComponent& b)
    {
        return a.Text1 == b.Text1 && a.Text2 == b.Text2 && a.Text3 == b.Text3 && a.Number == b.Number &&
               a.Text4 == b.Text4 && a.Text5 == b.Text5 && SameMaps(a.ParameterDefinitions, b.ParameterDefinitions) &&
               SameMaps(a.Specifications, b.Specifications) && SameMaps(a.Legends, b.Legends);
    }

private:
    // Pairs `a` with `b`, or checks the pairing made before; compares the objects once.
    template <typename T>
    bool Pair(const std::shared_ptr<T>& a, const std::shared_ptr<T>& b)
    {
        if (!a || !b)
            return !a && !b;
        const auto there = m_pairs.emplace(a.get(), b.get());
        const auto back = m_backPairs.emplace(b.get(), a.get());
        if (!there.second || !back.second)
            return there.first->second == b.get() && back.first->second == a.get();
        return Same(*a, *b);
    }

    template <typename Map>
    bool SameMaps(const Map& a, const Map& b)
    {
        if (a.size() != b.size())
            return false;
        for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
            if (i->first != j->first || !Pair(i->second, j->second))
                return false;
        }
        return true;
    }

    bool Same(const kestrel::IParameterDefinition& a, const kestrel::IParameterDefinition& b)
    {
        return SameDefinition(a, b);
    }
    bool Same(const kestrel::IParameter& a, const kestrel::IParameter& b)
    {
        return a.Value == b.Value && a.ValueSpecified == b.ValueSpecified &&
               Pair(a.ParameterDefinition, b.ParameterDefinition);
    }
    bool Same(const kestrel::ISpecification& a, const kestrel::ISpecification& b)
    {
        return a.Text1 == b.Text1 && a.Text2 == b.Text2 && SameMaps(a.Parameters, b.Parameters);
    }
    bool Same(const kestrel::ILegend& a, const kestrel::ILegend& b)
    {
        return a.Id == b.Id && a.Text1 == b.Text1 && a.Number == b.Number && a.Text2 == b.Text2 && a.Text3 == b.Text3;
    }

    std::map<const void*, const void*> m_pairs;
    std::map<const void*, const void*> m_backPairs;
};

// Every pointer a component holds, in the order of its maps, empty ones included: equal before
// and after an operation when it replaced no pointer.
inline std::vector<const void*> PointersOf(const kestrel::IEditingProjectComponent& c)
{
    std::vector<const void*> pointers;
    for (const auto& d : c.ParameterDefinitions)
        pointers.push_back(d.second.get());
    for (const auto& s : c.Specifications) {
        pointers.push_back(s.second.get());
        if (!s.second)
            continue;
        for (const auto& p : s.second->Parameters) {
            pointers.push_back(p.second.get());
            if (p.second)
                pointers.push_back(p.second->ParameterDefinition.get());
        }
    }
    for (const auto& l : c.Legends)
        pointers.push_back(l.second.get());
    return pointers;
}

} // namespace kestrel_fuzz
