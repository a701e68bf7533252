// Writes the compiled-in model resources into a folder: the five bucket-curve presets
// ("*_envstate", envelope blobs) and the default sound model "Init_vemodel".
// usage: MakeModelResources <output folder>
//
// The default model is synthesised: one bucket (440 Hz) of 1754 single cycles of 101 samples whose
// spectrum moves smoothly from a dark, rounded tone through an open vowel-like tone to a bright,
// buzzy one, so that sweeping the depth audibly travels through the timbre. Every cycle is stored
// normalised to its own peak with gain = 1 / source peak, the source cycles peaking near 0.52.

#include "engine/envelope/BreakpointEnvelope.h"
#include "engine/model/AudioModel.h"

#include <cmath>
#include <cstdio>

namespace
{
    struct CurvePoint { float x, y, curveX, curveY; };

    struct CurvePreset
    {
        const char* name;
        CurvePoint start;
        int numInner;
        CurvePoint inner;
        CurvePoint end;
    };

    // values as the curve-preset pop-up offers them
    const CurvePreset curvePresets[] = {
        { "linear_envstate",    { 0, 0, 0.5f, 0.499995f },              0, {},                                                  { 1, 0.99999f, 0.5f, 0.5f } },
        { "linear_bw_envstate", { 0, 0.99999f, 0.5f, 0.499995f },       0, {},                                                  { 1, 0, 0.5f, 0.5f } },
        { "scurved_envstate",   { 0, 0, 0.365517f, 0.099995f },         1, { 0.482759f, 0.571429f, 0.782758f, 0.942852f },      { 1, 0.99999f, 0.5f, 0.5f } },
        { "pingpong_envstate",  { 0, 0, 0.5f, 0.499995f },              1, { 0.496552f, 0.99999f, 0.5f, 0.499995f },            { 1, 0, 0.5f, 0.5f } },
        { "pongping_envstate",  { 0, 0.99999f, 0.5f, 0.499995f },       1, { 0.510345f, 0, 0.5f, 0.499995f },                   { 1, 0.99999f, 0.5f, 0.5f } },
    };

    constexpr int defaultBucket = 31;
    constexpr int defaultWaveCount = 1754;
    constexpr int defaultCycleLength = 101;
    constexpr double defaultSourcePeak = 0.52;

    bool writeFile (const juce::File& folder, const char* name, const void* data, size_t size)
    {
        const auto file = folder.getChildFile (name);
        file.deleteFile();
        juce::FileOutputStream out (file);
        if (! out.openedOk() || ! out.write (data, size))
            return false;
        out.flush();
        return out.getStatus().wasOk();
    }

    bool writeCurvePresets (const juce::File& folder)
    {
        for (const auto& preset : curvePresets)
        {
            BreakpointEnvelope curve;
            curve.startPoint = { preset.start.x, preset.start.y, preset.start.curveX, preset.start.curveY, 0, 0 };
            curve.endPoint = { preset.end.x, preset.end.y, preset.end.curveX, preset.end.curveY, 0, 0 };
            if (preset.numInner > 0 && curve.addPoint (preset.inner.x, preset.inner.y, preset.inner.curveX, preset.inner.curveY) == nullptr)
                return false;

            int size = 0;
            const float* blob = curve.saveToBlob (size);
            if (! writeFile (folder, preset.name, blob, (size_t) size))
                return false;
        }
        return true;
    }

    /** Harmonic amplitude of the source cycle at morph position t (0..1). Two formants glide from
        a closed to an open vowel while the spectral tilt flattens, so the timbre brightens. */
    double harmonicAmplitude (int h, double t)
    {
        const double f0 = 440.0;
        const double hz = f0 * h;
        const double f1 = 320.0 + 480.0 * t;          // first formant 320 -> 800 Hz
        const double f2 = 900.0 + 1500.0 * t * t;     // second formant 900 -> 2400 Hz
        const double tilt = std::pow ((double) h, -(1.9 - 1.0 * t));
        const auto formant = [hz] (double centre, double width) {
            const double d = (hz - centre) / width;
            return std::exp (-0.5 * d * d);
        };
        return tilt * (1.0 + 2.5 * formant (f1, 180.0) + 1.8 * t * formant (f2, 300.0));
    }

    bool writeDefaultModel (const juce::File& folder)
    {
        AudioModel model;
        auto& bucket = model.buckets[defaultBucket];

        for (int i = 0; i < defaultWaveCount; ++i)
        {
            const double t = (double) i / (defaultWaveCount - 1);
            double cycle[defaultCycleLength];
            double peak = 0.0;

            // a slow, slightly uneven drift of the phases keeps neighbouring cycles alive
            for (int s = 0; s < defaultCycleLength; ++s)
            {
                double v = 0.0;
                for (int h = 1; h <= 40; ++h)
                {
                    const double phase = 0.35 * h * h * (1.0 - 0.5 * t);
                    v += harmonicAmplitude (h, t) * std::sin (2.0 * juce::MathConstants<double>::pi * h * s / defaultCycleLength + phase);
                }
                cycle[s] = v;
                peak = std::max (peak, std::abs (v));
            }

            // the recorded level wanders a little around 0.52, as a sung source would
            const double sourcePeak = defaultSourcePeak * (1.0 + 0.02 * std::sin (2.0 * juce::MathConstants<double>::pi * i / 377.0));

            auto* w = new Wave();
            if (! w->allocateSamples (defaultCycleLength))
                return false;
            for (int s = 0; s < defaultCycleLength; ++s)
                w->samples[s] = (int16_t) std::lround (cycle[s] / peak * 32767.0);

            w->cycleLength = (float) defaultCycleLength;
            w->frequency = (float) (442.0 + 1.5 * std::sin (2.0 * juce::MathConstants<double>::pi * i / 293.0));
            w->gain = (float) (1.0 / sourcePeak);
            w->sourceIndex = i;

            model.ownedWaves.add (w);
            if (! bucket.addWave (w))
                return false;
        }
        model.updateZones();

        juce::MemoryOutputStream out;
        if (! model.writeToStream (out))
            return false;
        return writeFile (folder, "Init_vemodel", out.getData(), out.getDataSize());
    }
}

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: MakeModelResources <output folder>\n");
        return 2;
    }

    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    if (! folder.createDirectory())
    {
        std::fprintf (stderr, "MakeModelResources: cannot create %s\n", argv[1]);
        return 1;
    }

    if (! writeCurvePresets (folder) || ! writeDefaultModel (folder))
    {
        std::fprintf (stderr, "MakeModelResources: writing the resources failed\n");
        return 1;
    }
    return 0;
}
