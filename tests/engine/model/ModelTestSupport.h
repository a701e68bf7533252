#pragma once

#include "engine/model/AudioModel.h"

#include <cmath>
#include <string>
#include <vector>

namespace modeltest
{
    /** A wave of `length` samples holding one sine cycle (or a constant when dc is set). */
    inline Wave* makeWave (int length, float frequency, float gain, int sourceIndex = 0, float dc = -2.0f)
    {
        auto* w = new Wave();
        w->allocateSamples (length);
        for (int i = 0; i < length; ++i)
            w->samples[i] = (int16_t) std::lround (32767.0 * (dc > -2.0f ? dc : std::sin (2.0 * M_PI * i / length)));
        w->cycleLength = (float) length;
        w->frequency = frequency;
        w->gain = gain;
        w->sourceIndex = sourceIndex;
        return w;
    }

    /** A comparable picture of a bucket: every wave's fields and samples, in order. */
    inline std::vector<std::string> snapshot (const Marlune::Bucket& b)
    {
        std::vector<std::string> s;
        for (int k = 0; k < b.numWaves; ++k)
        {
            const Wave& w = *b.waves[k];
            std::string line = std::to_string (w.cycleLength) + " " + std::to_string (w.frequency) + " "
                             + std::to_string (w.gain) + " " + std::to_string (w.sourceIndex) + ":";
            line.append ((const char*) w.samples, sizeof (int16_t) * (size_t) w.numSamples);
            s.push_back (line);
        }
        return s;
    }

    /** Puts `count` fresh waves into bucket i of the model. */
    inline void fillBucket (AudioModel& model, int bucket, int count, int length = 8, float gain = 2.0f, float dc = -2.0f)
    {
        for (int j = 0; j < count; ++j)
        {
            auto* w = makeWave (length, AudioModel::bucketFrequency (bucket), gain, j, dc);
            model.ownedWaves.add (w);
            model.buckets[bucket].addWave (w);
        }
    }
}
