#pragma once

namespace veltora
{

/** One oscillator layer of a voice: its gains into the left and right output and its frequency
    ratio to the note. */
struct VoiceLayer
{
    float gainLeft = 0.0f;
    float gainRight = 0.0f;
    float pitchRatio = 1.0f;
};

} // namespace veltora
