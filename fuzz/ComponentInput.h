#pragma once

// Records decoded from a fuzzer's bytes, for every fuzzer that needs one: an editing component
// with definitions under their Name, under another key and in no map, shared by parameters of
// several specifications, empty entries, legends; a performance curve of arbitrary doubles.

#include <KestrelCore/Components/IEditingProjectComponent.h>
#include <KestrelCore/Legends/ILegend.h>
#include <KestrelCore/PerformanceCurves/IPerformanceCurve.h>
#include <KestrelCore/Specifications/ISpecification.h>

#include "FuzzInput.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kestrel_fuzz {

inline kestrel::IEditingProjectComponent ComponentFrom(FuzzInput& in)
{
    kestrel::IEditingProjectComponent c;
    c.Text1 = in.CodeUnits();
    c.Number = in.Byte();
    c.Text5 = in.Text({L"t5"});
    // Definitions mostly under their Name, some under another key, some in no map at all.
    std::vector<std::shared_ptr<kestrel::IParameterDefinition>> pool;
    for (std::size_t n = in.Below(5); n > 0; --n) {
        pool.push_back(DecodeDefinition(in));
        const std::uint8_t where = in.Byte() % 4;
        if (where < 2)
            c.ParameterDefinitions[pool.back()->Name] = pool.back();
        else if (where == 2)
            c.ParameterDefinitions[in.Text({L"Other"})] = pool.back();
    }
    if (in.Flag())
        c.ParameterDefinitions[L"Empty"] = nullptr;
    // Now and then enough definitions that the clone's index of them leaves the stack.
    if (in.Byte() % 8 == 7) {
        for (std::size_t n = 100 + in.Below(200); n > 0; --n) {
            auto d = std::make_shared<kestrel::IParameterDefinition>();
            d->Name = L"pad-" + std::to_wstring(n);
            c.ParameterDefinitions[d->Name] = d;
            pool.push_back(d);
        }
    }
    for (std::size_t n = in.Below(4); n > 0; --n) {
        std::shared_ptr<kestrel::ISpecification> s;
        if (in.Byte() % 5 != 0) {
            s = std::make_shared<kestrel::ISpecification>();
            s->Text1 = in.Text({L"S"});
            for (std::size_t k = in.Below(5); k > 0; --k) {
                std::shared_ptr<kestrel::IParameter> p;
                if (in.Byte() % 5 != 0) {
                    p = std::make_shared<kestrel::IParameter>();
                    const std::size_t which = in.Below(pool.size() + 1);
                    if (which < pool.size())
                        p->ParameterDefinition = pool[which];
                    p->Value = in.Text({L"1", L"true"});
                    p->ValueSpecified = in.Flag();
                }
                s->Parameters[in.Text({L"a", L"b"})] = p;
            }
        }
        c.Specifications[in.Text({L"S", L"L"})] = s;
    }
    for (std::size_t n = in.Below(4); n > 0; --n) {
        std::shared_ptr<kestrel::ILegend> l;
        if (in.Byte() % 5 != 0) {
            l = std::make_shared<kestrel::ILegend>();
            l->Id = in.Byte() % 3;
            l->Text1 = in.CodeUnits();
        }
        c.Legends[static_cast<std::int8_t>(in.Byte())] = l;
    }
    return c;
}

// A curve whose doubles take any bits (NaNs of every payload, infinities, -0, subnormals).
inline kestrel::IPerformanceCurve CurveFrom(FuzzInput& in)
{
    kestrel::IPerformanceCurve curve;
    curve.Value1 = in.Double();
    curve.Value2 = in.Double();
    for (std::size_t n = in.Below(4); n > 0; --n) {
        kestrel::ICoefficient coefficient;
        coefficient.Definition.Text1 = in.CodeUnits();
        coefficient.Definition.Text2 = in.Text({L"a"});
        coefficient.Value = in.Double();
        curve.Coefficients.push_back(coefficient);
    }
    for (std::size_t n = in.Below(4); n > 0; --n)
        curve.Points.push_back(kestrel::IXYPoint{in.Double(), in.Double()});
    curve.Limit.Min = in.Double();
    curve.Limit.Max = in.Double();
    return curve;
}

} // namespace kestrel_fuzz
