#include "engine/dsp/PortableMaths.h"

#include <algorithm>
#include <iterator>

namespace veltora
{

namespace
{
    struct PlayedRatio
    {
        float octaves, ratio;
    };

    // The pitch-bend exponents (semitones 0..12 of bend range times the wheel's 16384 positions, over 12)
    // whose ratio the instrument has always played one float step away from the correctly rounded 2^x:
    // the library it was first built with rounded those few the other way. A phase that drifts by one
    // step per sample is audible as a changed rendering, so they keep their old values. The note numbers'
    // exponents have none. Sorted by exponent.
    constexpr PlayedRatio playedRatios[] = {
        { -0x1.d4p-1f, 0x1.0fb66cp-1f }, { -0x1.99dp-1f, 0x1.25fb72p-1f }, { -0x1.8aep-1f, 0x1.2bfcdep-1f },
        { -0x1.55ed56p-1f, 0x1.4247d8p-1f }, { -0x1.553aaap-1f, 0x1.4295d6p-1f }, { -0x1.36a2aap-1f, 0x1.503a06p-1f },
        { -0x1.16ep-1f, 0x1.5effb2p-1f }, { -0x1.0b8d56p-1f, 0x1.646bb4p-1f }, { -0x1.e9ed56p-2f, 0x1.6f7d14p-1f },
        { -0x1.e858p-2f, 0x1.6fe1f6p-1f }, { -0x1.e85p-2f, 0x1.6fe3f4p-1f }, { -0x1.dbfp-2f, 0x1.72fc2ep-1f },
        { -0x1.538p-2f, 0x1.96e11ap-1f }, { -0x1.4d9p-2f, 0x1.988494p-1f }, { -0x1.349p-2f, 0x1.9f7d68p-1f },
        { -0x1.345d56p-2f, 0x1.9f8ba8p-1f }, { -0x1.2c7556p-2f, 0x1.a1c68p-1f }, { -0x1.2bc2aap-2f, 0x1.a1f90ap-1f },
        { -0x1.e68556p-3f, 0x1.b2448cp-1f }, { -0x1.a16aaap-3f, 0x1.bc8b54p-1f }, { -0x1.89fp-3f, 0x1.c01748p-1f },
        { -0x1.885556p-3f, 0x1.c05594p-1f }, { -0x1.715p-3f, 0x1.c3d752p-1f }, { -0x1.2afp-3f, 0x1.cebb82p-1f },
        { -0x1.1c1p-3f, 0x1.d11164p-1f }, { -0x1.c8d556p-4f, 0x1.d9e8e4p-1f }, { -0x1.7e1556p-5f, 0x1.efb652p-1f },
        { -0x1.7ep-8f, 0x1.fdef82p-1f }, { 0x1.55aaaap-5f, 0x1.078242p+0f }, { 0x1.775556p-5f, 0x1.0842bp+0f },
        { 0x1.23caaap-4f, 0x1.0cf54ep+0f }, { 0x1.6p-4f, 0x1.0fb66cp+0f }, { 0x1.0bd556p-3f, 0x1.184a52p+0f },
        { 0x1.253p-3f, 0x1.1ab4b4p+0f }, { 0x1.2dcaaap-3f, 0x1.1b87c4p+0f }, { 0x1.676p-3f, 0x1.211c3cp+0f },
        { 0x1.8b7p-3f, 0x1.24a91ep+0f }, { 0x1.98cp-3f, 0x1.25fb72p+0f }, { 0x1.d48p-3f, 0x1.2bfcdep+0f },
        { 0x1.2a8aaap-2f, 0x1.3954cap+0f }, { 0x1.56fp-2f, 0x1.42e3e6p+0f }, { 0x1.5add56p-2f, 0x1.43bfecp+0f },
        { 0x1.8a6556p-2f, 0x1.4e55dcp+0f }, { 0x1.95eaaap-2f, 0x1.50f3fp+0f }, { 0x1.cc8aaap-2f, 0x1.5da52ap+0f },
        { 0x1.d00aaap-2f, 0x1.5e7978p+0f }, { 0x1.d24p-2f, 0x1.5effb2p+0f }, { 0x1.0acd56p-1f, 0x1.6f5f3cp+0f },
        { 0x1.0bd8p-1f, 0x1.6fe3f4p+0f }, { 0x1.1208p-1f, 0x1.72fc2ep+0f }, { 0x1.564p-1f, 0x1.96e11ap+0f },
        { 0x1.888156p-1f, 0x1.b38666p+0f }, { 0x1.8bad56p-1f, 0x1.b56634p+0f }, { 0x1.a61156p-1f, 0x1.c54f1cp+0f },
        { 0x1.ab3956p-1f, 0x1.c87c04p+0f }
    };
} // namespace

float octaveRatio (float octaves) noexcept
{
    const auto* end = std::end (playedRatios);
    const auto* found = std::lower_bound (std::begin (playedRatios), end, octaves,
                                          [] (const PlayedRatio& r, float x) { return r.octaves < x; });
    if (found != end && found->octaves == octaves)
        return found->ratio;
    return portablePow (2.0f, octaves);
}

} // namespace veltora
