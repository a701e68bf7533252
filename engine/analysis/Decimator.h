#pragma once

#include <cstdint>
#include <functional>
#include <vector>

/** Lowers the rate of a recording by a whole factor: a linear-phase low-pass (a Kaiser-windowed
    sinc, 80 dB down from the new Nyquist frequency) followed by keeping every factor-th sample.

    The band below a quarter of the new rate passes unchanged: brought down to 96 kHz or more, a
    recording keeps everything audible. Output sample i lies at input sample i x factor:
    the filter's delay is taken out. */
class Decimator
{
public:
    /** The smallest whole factor that brings `rate` to `highestRate` or below (1 when it is already). */
    static int factorFor (double rate, double highestRate) noexcept;

    /** The filter for a factor: an odd number of taps, symmetric, summing to 1. */
    static std::vector<float> design (int factor);

    /** Filters and thins `signal` in place (it shrinks to ceil(size / factor) samples). `shouldStop`
        is polled between parts of the work; false when it said so (the signal is then partly done). */
    static bool decimate (std::vector<float>& signal, int factor, const std::function<bool()>& shouldStop = {});
};
