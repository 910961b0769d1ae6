#pragma once

// An editing component decoded from a fuzzer's bytes: definitions mostly under their Name, some
// under another key or in no map, empty entries, specifications whose parameters are bound to
// those definitions (or to none), and legends. Shared by the clone fuzzer and the suites that
// check properties on generated components.

#include <KestrelCore/Components/IEditingProjectComponent.h>

#include "FuzzInput.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kestrel_fuzz {

inline kestrel::IEditingProjectComponent ComponentFrom(FuzzInput& in)
{
    using namespace kestrel;
    IEditingProjectComponent c;
    c.Text1 = in.CodeUnits();
    c.Number = in.Byte();
    c.Text5 = in.Text({L"t5"});
    // Definitions mostly under their Name, some under another key, some in no map at all.
    std::vector<std::shared_ptr<IParameterDefinition>> pool;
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
            auto d = std::make_shared<IParameterDefinition>();
            d->Name = L"pad-" + std::to_wstring(n);
            c.ParameterDefinitions[d->Name] = d;
            pool.push_back(d);
        }
    }
    for (std::size_t n = in.Below(4); n > 0; --n) {
        std::shared_ptr<ISpecification> s;
        if (in.Byte() % 5 != 0) {
            s = std::make_shared<ISpecification>();
            s->Text1 = in.Text({L"S"});
            for (std::size_t k = in.Below(5); k > 0; --k) {
                std::shared_ptr<IParameter> p;
                if (in.Byte() % 5 != 0) {
                    p = std::make_shared<IParameter>();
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
        std::shared_ptr<ILegend> l;
        if (in.Byte() % 5 != 0) {
            l = std::make_shared<ILegend>();
            l->Id = in.Byte() % 3;
            l->Text1 = in.CodeUnits();
        }
        c.Legends[static_cast<std::int8_t>(in.Byte())] = l;
    }
    return c;
}

} // namespace kestrel_fuzz
