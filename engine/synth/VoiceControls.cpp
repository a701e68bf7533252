#include "engine/synth/VoiceControls.h"

#include "engine/dsp/Float4.h"
#include "engine/dsp/VectorPath.h"
#include "engine/synth/VoiceControlsKernel.h"

// the eight-lane path, built for AVX2 in a file of its own
void computeVoiceControlsAvx2 (VoiceControls& controls, int count) noexcept;

void VoiceControls::compute (int count) noexcept
{
    if (VectorPath::active() == VectorPath::Kind::avx2)
        computeVoiceControlsAvx2 (*this, count);
    else
        computeVoiceControlsWith<veltora::Sse2Lanes> (*this, count);
}
