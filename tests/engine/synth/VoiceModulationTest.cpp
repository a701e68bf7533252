#include "SynthTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>

// What a listener hears of the voice's modulators: the LFO rates as the period of the pitch or
// level movement, the matrices as each source moving its target, the sample-and-hold as steps.

using namespace synthtest;

namespace
{
constexpr double rate = 48000.0;

/** A rig whose bucket holds two constant waves, 0.1 and 0.9 of full scale: the output is a level
    that follows the voice's depth in a straight line, sample by sample. */
struct LevelRig : Rig
{
    LevelRig() : Rig (1, rate)
    {
        model.freeAllWaves();
        model.buckets[31].numWaves = 0;
        for (float level : { 0.1f, 0.9f })
        {
            auto* w = sineWave (64, 440.0f, 1.0f);
            for (int i = 0; i < w->numSamples; ++i)
                w->samples[i] = (int16_t) std::lround (32767.0f * level);
            model.ownedWaves.add (w);
            model.buckets[31].addWave (w);
        }
        model.updateZones();

        auto& v = host.values;
        v[P::waveNormalize] = 0.0f;
        v[P::gainDecay] = 0.0f;        // straight to the steady loop level
        v[P::depthStrength] = 0.5f;
        v[P::lfoDepthAttack] = 0.0f;
        v[P::lfoPitchAttack] = 0.0f;
    }

    /** Plays the note, lets the envelope settle and returns `seconds` of the left channel. */
    std::vector<float> play (double seconds, int note = 69, float velocity = 0.5f)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, note, velocity), 0);
        render (2400, midi);
        const auto out = render ((int) (seconds * rate));
        return { out.getReadPointer (0), out.getReadPointer (0) + out.getNumSamples() };
    }
};

/** The frequency of a slow movement in a track of (time, value) points: rising passes through the
    middle of its range, with a hysteresis of a quarter of the swing against jitter. */
double movementFrequency (const std::vector<double>& times, const std::vector<double>& values)
{
    const auto [lo, hi] = std::minmax_element (values.begin(), values.end());
    const double middle = 0.5 * (*lo + *hi), band = 0.25 * (*hi - *lo);
    std::vector<double> rises;
    bool below = false;
    for (size_t i = 1; i < values.size(); ++i)
    {
        if (values[i] < middle - band)
            below = true;
        if (below && values[i - 1] < middle && values[i] >= middle)
        {
            const double f = (middle - values[i - 1]) / (values[i] - values[i - 1]);
            rises.push_back (times[i - 1] + f * (times[i] - times[i - 1]));
            below = false;
        }
    }
    return rises.size() > 1 ? (double) (rises.size() - 1) / (rises.back() - rises.front()) : 0.0;
}

/** The pitch of a tone over time, one point per cycle between rising zero crossings. */
void pitchTrack (const float* x, int n, std::vector<double>& times, std::vector<double>& hz)
{
    double previous = -1.0;
    for (int i = 1; i < n; ++i)
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
        {
            const double t = (i - 1) + x[i - 1] / (double) (x[i - 1] - x[i]);
            if (previous >= 0.0)
            {
                times.push_back (0.5 * (t + previous) / rate);
                hz.push_back (rate / (t - previous));
            }
            previous = t;
        }
}
} // namespace

TEST (VoiceModulation, LfoRatesSetThePeriodOfTheMovement)
{
    // pitch lane: 0.1 + 19.9 * 0.5 * p43^1.5 Hz; depth lane: 0.1 + 19.9 * 0.8 * p45^2 Hz
    struct Case { bool pitchLane; float setting; double hz; };
    const Case cases[] = {
        { true, 0.25f, 1.34375 }, { true, 0.5f, 0.1 + 9.95 * std::sqrt (0.125) }, { true, 1.0f, 10.05 },
        { false, 0.3f, 0.1 + 15.92 * 0.09 }, { false, 0.6f, 0.1 + 15.92 * 0.36 }, { false, 1.0f, 16.02 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << (c.pitchLane ? "pitch " : "depth ") << c.setting);
        std::vector<double> times, values;
        if (c.pitchLane)
        {
            Rig rig (1, rate);
            rig.host.values[P::lfoPitchAttack] = 0.0f;
            rig.host.values[P::lfoPitchAmount] = 0.5f;   // +-3.75 %
            rig.host.values[P::lfoPitchFrequency] = c.setting;
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::noteOn (1, 69, 0.8f), 0);
            rig.render (2400, midi);
            const auto out = rig.render ((int) (4.0 * rate));
            pitchTrack (out.getReadPointer (0), out.getNumSamples(), times, values);
            const auto [lo, hi] = std::minmax_element (values.begin(), values.end());
            EXPECT_NEAR (*hi / *lo, 1.0375 / 0.9625, 0.004) << "the swing of the pitch";
        }
        else
        {
            LevelRig rig;
            rig.host.values[P::lfoDepthAmount] = 0.5f;
            rig.host.values[P::lfoDepthFrequency] = c.setting;
            const auto out = rig.play (4.0);
            for (size_t i = 0; i < out.size(); ++i)
            {
                times.push_back ((double) i / rate);
                values.push_back (out[i]);
            }
        }
        EXPECT_NEAR (movementFrequency (times, values) / c.hz, 1.0, 0.01);
    }
}

TEST (VoiceModulation, EachMatrixRowRoutesItsOwnSource)
{
    // Row r of a matrix is routed at full amount; one source at a time goes from a low to a high
    // setting while the others stay in the middle. Only the routed source may change what is heard:
    // the level (gain column, base 0.5) or the swing of the depth LFO (its amount column, base 0).
    using S = MarluneSynth::Source;
    struct Setting { int cc1, cc2, note; float velocity; };
    const Setting middle { 64, 64, 57, 0.5f };
    const auto lowAndHigh = [&] (int source) {
        Setting lo = middle, hi = middle;
        switch (source)
        {
            case S::controllerA:       lo.cc1 = 32; hi.cc1 = 127; break;
            case S::controllerB:       lo.cc2 = 32; hi.cc2 = 127; break;
            case S::velocitySource:    lo.velocity = 0.25f; hi.velocity = 1.0f; break;
            case S::keyPositionSource: lo.note = 45; hi.note = 70; break;
        }
        return std::make_pair (lo, hi);
    };
    const auto sourceValue = [] (int source, const Setting& s) {
        const double x[] = { s.cc1 / 127.0, s.cc2 / 127.0, s.velocity, (s.note - 40) / 34.0 };
        return 0.9999 * x[source] + 0.0001;
    };

    for (bool lfoMatrix : { false, true })
        for (int row = 0; row < S::numSources; ++row)
            for (int varied = 0; varied < S::numSources; ++varied)
            {
                SCOPED_TRACE (testing::Message() << (lfoMatrix ? "LFO matrix" : "matrix") << ", row " << row
                                                 << ", source varied " << varied);
                const auto heard = [&] (const Setting& s) {
                    LevelRig rig;
                    rig.host.values[P::gainStrength] = 0.5f;
                    rig.host.values[P::lfoDepthFrequency] = 1.0f;   // 16 Hz
                    if (lfoMatrix)
                        rig.synth.getLfoModulationMatrix().set (row, 2, 1.0f);
                    else
                        rig.synth.getModulationMatrix().set (row, 0, 1.0f);
                    rig.send (juce::MidiMessage::controllerEvent (1, 1, s.cc1));
                    rig.send (juce::MidiMessage::controllerEvent (1, 2, s.cc2));
                    const auto out = rig.play (0.5, s.note, s.velocity);
                    const auto [lo, hi] = std::minmax_element (out.begin(), out.end());
                    return lfoMatrix ? (double) (*hi - *lo) : (double) *hi;
                };

                const auto [lo, hi] = lowAndHigh (varied);
                double expected = 1.0;
                if (varied == row)
                    expected = lfoMatrix ? sourceValue (row, hi) / sourceValue (row, lo)
                                         : (0.5 + 0.5 * sourceValue (row, hi)) / (0.5 + 0.5 * sourceValue (row, lo));
                EXPECT_NEAR (heard (hi) / heard (lo), expected, 0.01 * expected);
            }
}

TEST (VoiceModulation, SampleAndHoldStepsAtItsRate)
{
    // with no time randomness a new value starts gliding at the start of every period
    for (float setting : { 0.0f, 0.5f, 1.0f })
    {
        SCOPED_TRACE (setting);
        LevelRig rig;
        auto& v = rig.host.values;
        v[P::snhEnabled] = 1.0f;
        v[P::snhFrequency] = setting;
        v[P::snhAmount] = 1.0f;
        v[P::snhTimeRandom] = 0.0f;
        v[P::snhSmoothing] = 0.0f;
        const int period = (int) (rate / (9.5 * setting + 0.5));
        const auto out = rig.play (6.0 * period / rate);

        // a held level still wavers in its last bit (the wave reading interpolates)
        const auto moves = [&out] (size_t i) { return std::abs (out[i] - out[i - 1]) > 1.0e-6f; };
        std::vector<int> starts;
        for (size_t i = 1; i < out.size(); ++i)
            if (moves (i) && (starts.empty() || (int) i - starts.back() > 200))
                starts.push_back ((int) i);
        ASSERT_GE (starts.size(), 5u);
        // a cycle lasts period + 1 samples: the counter runs from the period down to 0
        for (size_t k = 1; k < starts.size(); ++k)
            EXPECT_EQ (starts[k] - starts[k - 1], period + 1);
        // each glide lasts 200 samples and then holds
        const auto glide = (size_t) starts[1];
        EXPECT_TRUE (moves (glide + 199));
        for (size_t i = glide + 201; i < glide + 1000; ++i)
            ASSERT_FALSE (moves (i)) << i - glide;
    }
}
