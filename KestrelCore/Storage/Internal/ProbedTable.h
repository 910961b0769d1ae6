#pragma once

// An open-addressed table probed linearly, for the look-ups on the stored form's hot paths: at
// most half full, so that a look-up rarely reads past its first slot. Internal to KestrelCore; not
// installed.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrel {
namespace detail {

// `Slot` is default-constructible as a free slot and has `bool Free() const` and
// `std::uint64_t Hash() const`. A look-up starts at the slot that the top bits of the hash times
// 2^64 / golden ratio name (Fibonacci hashing), so an address, whose low bits are zeros, serves
// as its own hash.
template <typename Slot>
class ProbedTable {
public:
    // The slot holding what `matches` looks for under `hash`, or null.
    template <typename Matches>
    const Slot* Find(std::uint64_t hash, Matches matches) const
    {
        if (m_Slots.empty())
            return nullptr;
        for (std::size_t i = Home(hash);; i = Next(i)) {
            const Slot& slot = m_Slots[i];
            if (slot.Free())
                return nullptr;
            if (matches(slot))
                return &slot;
        }
    }

    // The slot a look-up of `hash` reads first, or null while the table is empty.
    const Slot* First(std::uint64_t hash) const { return m_Slots.empty() ? nullptr : &m_Slots[Home(hash)]; }

    // Places `slot`, whose key Find does not find, and gives where it lies until the next Insert.
    Slot& Insert(const Slot& slot)
    {
        if (2 * (m_Count + 1) > m_Slots.size())
            Grow();
        ++m_Count;
        return Place(slot);
    }

private:
    std::size_t Home(std::uint64_t hash) const
    {
        return static_cast<std::size_t>((hash * 0x9E3779B97F4A7C15u) >> (64 - m_Bits));
    }
    std::size_t Next(std::size_t i) const { return (i + 1) & (m_Slots.size() - 1); }

    Slot& Place(const Slot& slot)
    {
        std::size_t i = Home(slot.Hash());
        while (!m_Slots[i].Free())
            i = Next(i);
        return m_Slots[i] = slot;
    }

    void Grow()
    {
        std::vector<Slot> old(m_Slots.empty() ? 64 : 2 * m_Slots.size());
        old.swap(m_Slots);
        m_Bits = 0;
        while ((std::size_t(1) << m_Bits) < m_Slots.size())
            ++m_Bits;
        for (const Slot& slot : old)
            if (!slot.Free())
                Place(slot);
    }

    std::vector<Slot> m_Slots;
    std::size_t m_Count = 0;
    int m_Bits = 0; ///< log2 of the number of slots
};

} // namespace detail
} // namespace kestrel
