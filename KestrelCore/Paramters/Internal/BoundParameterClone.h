#pragma once

// The clone that binds a parameter to a definition of a given definitions map, and the index that
// lets a component's clone bind its parameters without searching that map by name. Internal to
// KestrelCore; not installed.

#include <KestrelCore/Paramters/IParameterDefinition.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace kestrel {

struct IParameter;

namespace detail {

// The source definitions that were cloned under a key equal to their own Name, by address, each
// with the pointer the clone's map holds under that key: for a parameter bound to one of them,
// that pointer is what a search of the clone's map by the definition's Name finds. A slot holds
// its own copy of the pointer, so a binding reads the slot and the definition's control block,
// not the map node between them. Holds up to kInlineSlots / 2 definitions in place (3 KiB),
// more in one heap block.
class ClonedDefinitionIndex {
public:
    using Entry = ParameterDefinitionMap::value_type;

    // Room for the definitions of a map of `size` entries.
    explicit ClonedDefinitionIndex(std::size_t size)
    {
        std::size_t capacity = 16;
        while (capacity < 2 * size) // at most half full: a probe rarely goes past its first slot
            capacity *= 2;
        if (capacity > kInlineSlots) {
            m_Heap.reset(new Slot[capacity]());
            m_Slots = m_Heap.get();
        } else {
            m_Slots = m_Inline;
        }
        m_Mask = capacity - 1;
        while ((std::size_t(1) << m_Bits) < capacity)
            ++m_Bits;
    }

    ClonedDefinitionIndex(const ClonedDefinitionIndex&) = delete;
    ClonedDefinitionIndex& operator=(const ClonedDefinitionIndex&) = delete;

    // Records the pointer of `cloned`, the clone's entry, for the definition of `source` when its
    // key is the definition's Name. A map holds a key once, so no definition is recorded twice.
    void Add(const Entry& source, const Entry& cloned)
    {
        if (!source.second || source.first != source.second->Name)
            return;
        std::size_t i = Home(source.second.get());
        while (m_Slots[i].source)
            i = (i + 1) & m_Mask;
        m_Slots[i].source = source.second.get();
        m_Slots[i].bound = cloned.second;
    }

    // The clone's pointer recorded for `definition`, or null when it was not recorded.
    const std::shared_ptr<IParameterDefinition>* Find(const IParameterDefinition* definition) const
    {
        for (std::size_t i = Home(definition);; i = (i + 1) & m_Mask) {
            if (m_Slots[i].source == definition)
                return &m_Slots[i].bound;
            if (!m_Slots[i].source)
                return nullptr;
        }
    }

private:
    struct Slot {
        const IParameterDefinition* source = nullptr; // null in a free slot
        std::shared_ptr<IParameterDefinition> bound;
    };
    static constexpr std::size_t kInlineSlots = 128;

    // Fibonacci hashing: the top bits of the address times 2^64 / golden ratio.
    std::size_t Home(const IParameterDefinition* definition) const
    {
        const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(definition));
        return static_cast<std::size_t>((address * 0x9E3779B97F4A7C15u) >> (64 - m_Bits));
    }

    Slot* m_Slots = nullptr;
    std::size_t m_Mask = 0;
    int m_Bits = 0;
    std::unique_ptr<Slot[]> m_Heap;
    Slot m_Inline[kInlineSlots];
};

// A clone of `source` bound to the entry `definitions` holds under its definition's Name: the
// entry `index` recorded for the definition when there is one, else the one a search finds.
// The warning of an empty clone is IParameter::CloneWithExternalParameterDefinition's.
std::shared_ptr<IParameter> CloneBoundParameter(const IParameter& source, const ParameterDefinitionMap& definitions,
                                                const ClonedDefinitionIndex* index);

} // namespace detail
} // namespace kestrel
