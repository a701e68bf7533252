#include "engine/analysis/Decimator.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr double pi = 3.14159265358979323846;

    /** The modified Bessel function of the first kind, order 0, by its series. */
    double besselI0 (double x) noexcept
    {
        double sum = 1.0, term = 1.0;
        const double q = x * x / 4.0;
        for (int k = 1; k < 64 && term > sum * 1.0e-17; ++k)
        {
            term *= q / ((double) k * (double) k);
            sum += term;
        }
        return sum;
    }
}

int Decimator::factorFor (double rate, double highestRate) noexcept
{
    if (! (rate > highestRate) || ! (highestRate > 0.0) || ! std::isfinite (rate))
        return 1;
    return (int) std::ceil (rate / highestRate);
}

std::vector<float> Decimator::design (int factor)
{
    if (factor <= 1)
        return { 1.0f };

    // In units of the input rate: the band passes up to a quarter of the new rate and is 80 dB down
    // at the new Nyquist frequency (Kaiser's estimates for the length and the window's shape).
    const double passEdge = 0.25 / factor, stopEdge = 0.5 / factor;
    const double cutoff = 0.5 * (passEdge + stopEdge);
    constexpr double attenuationDb = 80.0;
    const double beta = 0.1102 * (attenuationDb - 8.7);
    const int order = (int) std::ceil ((attenuationDb - 7.95) / (2.285 * 2.0 * pi * (stopEdge - passEdge)));
    const int half = (order + 1) / 2;

    std::vector<double> taps ((size_t) (2 * half + 1));
    double sum = 0.0;
    for (int k = -half; k <= half; ++k)
    {
        const double t = (double) k / (double) half;
        const double window = besselI0 (beta * std::sqrt (std::max (0.0, 1.0 - t * t))) / besselI0 (beta);
        const double sinc = k == 0 ? 2.0 * cutoff : std::sin (2.0 * pi * cutoff * k) / (pi * k);
        taps[(size_t) (k + half)] = window * sinc;
        sum += window * sinc;
    }

    std::vector<float> h (taps.size());
    for (size_t k = 0; k < taps.size(); ++k)
        h[k] = (float) (taps[k] / sum);
    return h;
}

bool Decimator::decimate (std::vector<float>& signal, int factor, const std::function<bool()>& shouldStop)
{
    if (factor <= 1 || signal.empty())
        return true;

    const auto h = design (factor);
    const int taps = (int) h.size();
    const int64_t half = taps / 2;
    const int64_t n = (int64_t) signal.size();

    // The input runs through a history of the last `taps` samples, kept twice over so that the
    // window is always one contiguous run. Output i is written at index i once input i x factor +
    // half has been read: it only ever overwrites samples already taken into the history.
    std::vector<float> history ((size_t) (2 * taps), 0.0f);
    int at = 0;
    constexpr int64_t part = 65536;
    for (int64_t m = 0; m < n + half; ++m)
    {
        const float x = m < n ? signal[(size_t) m] : 0.0f;
        history[(size_t) at] = x;
        history[(size_t) (at + taps)] = x;
        at = at + 1 == taps ? 0 : at + 1;

        const int64_t centre = m - half;
        if (centre >= 0 && centre % factor == 0)
        {
            const float* window = history.data() + at;   // the oldest sample first
            float sum = 0.0f;
            for (int k = 0; k < taps; ++k)
                sum += h[(size_t) k] * window[k];
            signal[(size_t) (centre / factor)] = sum;
        }

        if (m % part == part - 1 && shouldStop && shouldStop())
            return false;
    }

    signal.resize ((size_t) ((n - 1) / factor + 1));
    return true;
}
