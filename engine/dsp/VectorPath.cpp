#include "engine/dsp/VectorPath.h"

#include <atomic>

namespace
{
    std::atomic<bool> baselineHeld { false };

    bool detectAvx2() noexcept
    {
       #if defined (__GNUC__) && (defined (__x86_64__) || defined (__i386__))
        // libgcc's check includes the system's support for the wide registers (XGETBV)
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx2") != 0 && __builtin_cpu_supports ("fma") != 0;
       #else
        return false;
       #endif
    }

    // decided when the module loads, so the audio thread never waits on a first-use guard
    const bool hasAvx2 = detectAvx2();
}

bool VectorPath::processorHasAvx2() noexcept
{
    return hasAvx2;
}

VectorPath::Kind VectorPath::active() noexcept
{
    return processorHasAvx2() && ! baselineHeld.load (std::memory_order_relaxed) ? Kind::avx2 : Kind::sse2;
}

void VectorPath::holdBaseline (bool hold) noexcept
{
    baselineHeld.store (hold, std::memory_order_relaxed);
}
