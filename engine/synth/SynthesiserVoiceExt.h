#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The queries the editor's displays and the legato logic ask of a voice, beyond the framework's. */
class SynthesiserVoiceExt : public juce::SynthesiserVoice
{
public:
    virtual float getPitchEnvelopePosition() const noexcept = 0;
    virtual float getGainEnvelopePosition() const noexcept = 0;
    virtual float getFilterEnvelopePosition() const noexcept = 0;
    virtual float getDepthEnvelopePosition() const noexcept = 0;
    virtual float getCurrentFrequency() const noexcept = 0;
    virtual float getZoneCurveValue() const noexcept = 0;
    virtual bool isInRelease() const noexcept = 0;
    virtual int getNoteNumber() const noexcept = 0;
    /** Glides a sounding voice to a new note without restarting its envelopes; returns the pitch
        glide's length in samples. */
    virtual int legatoTransition (int note, float velocity) = 0;
    virtual void reservedQuery() {}
    virtual bool isGainEnvelopeActive() const noexcept = 0;
};
