#pragma once

#include <atomic>

namespace veltora
{

/** A 4 × 4 table of signed modulation amounts: row = source (controller A, controller B, velocity,
    key position), column = target. The editor writes entries while voices read them, so each entry
    is an atomic float; a change reaches the voices at their next read. */
class ModulationMatrix
{
public:
    static constexpr int size = 4;

    ModulationMatrix() noexcept { clear(); }

    float get (int source, int target) const noexcept
    {
        return amounts[source & 3][target & 3].load (std::memory_order_relaxed);
    }

    void set (int source, int target, float amount) noexcept
    {
        amounts[source & 3][target & 3].store (amount, std::memory_order_relaxed);
    }

    void clear() noexcept
    {
        for (auto& row : amounts)
            for (auto& a : row)
                a.store (0.0f, std::memory_order_relaxed);
    }

    /** The 16 amounts, row per source. */
    void copyTo (float (&out)[size][size]) const noexcept
    {
        for (int s = 0; s < size; ++s)
            for (int t = 0; t < size; ++t)
                out[s][t] = get (s, t);
    }

    void copyFrom (const float (&in)[size][size]) noexcept
    {
        for (int s = 0; s < size; ++s)
            for (int t = 0; t < size; ++t)
                set (s, t, in[s][t]);
    }

private:
    std::atomic<float> amounts[size][size];
};

} // namespace veltora
