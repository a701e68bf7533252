// Writes the six compiled-in reverb characters (108 bytes each) from the readable table below.
// usage: MakeReverbCharacters <output folder>
// Each row is given in the reverb's own units; the files hold the normalised values the reverb
// reads, so the table's mapping is inverted here. Records a row does not name keep their defaults.

#include "engine/effects/ReverbCharacter.h"

#include <cstdio>
#include <fstream>
#include <string>

using veltora::ReverbCharacter;
using R = ReverbCharacter::Record;

namespace
{
// The enumerators are cast to float and stored as the equaliser type, so their order (high-pass at
// 0, then low shelf, peak, high shelf, low-pass) is the number the reverb receives.
enum EqType { highPass = 0, lowShelf, peak, highShelf, lowPass };

struct Eq
{
    EqType type;
    float frequencyHz, q, gainDb;
};

// One character file. Fields are in the reverb's own units, except those marked 0..1, which build
// stores as they are.
struct Row
{
    const char* fileName;
    float preDelayMs;
    Eq pre, post;
    float dampingHz;
    float diffusion, spread; // 0..1
    float modRateHz;
    float modDepth;          // 0..1
    int tankType;            // 0 Type One, 1 Type Two, 2 Type Three
    float erLrMix;           // 0..1
};

// clang-format off
const Row characters[] = {
    { "normal.drp", 3.33f,  { highShelf, 718.5f, 0.728f, 2.71f },   { highShelf, 3670.2f, 1.042f, -2.46f }, 15361.0f, 0.8325f, 0.8684f, 0.220f, 0.3004f, 1, 0.3925f },
    { "dark.drp",   13.31f, { highShelf, 2069.6f, 0.728f, -4.68f }, { peak, 415.7f, 1.042f, 4.10f },        10342.0f, 0.6862f, 0.7109f, 0.220f, 0.3004f, 2, 0.3475f },
    { "bright.drp", 3.33f,  { highShelf, 866.0f, 0.854f, 5.99f },   { peak, 1634.3f, 0.288f, 6.15f },       20000.0f, 0.5962f, 0.8684f, 0.220f, 0.0979f, 0, 0.3925f },
    { "cold.drp",   8.17f,  { lowShelf, 156.4f, 1.294f, -11.08f },  { highShelf, 533.1f, 0.791f, 6.97f },   15361.0f, 0.9438f, 0.7763f, 0.209f, 0.0900f, 0, 0.3812f },
    { "warm.drp",   8.17f,  { peak, 241.8f, 1.356f, -4.10f },       { peak, 642.6f, 0.414f, 6.56f },        10342.0f, 0.6850f, 0.8888f, 0.209f, 0.0900f, 0, 0.4825f },
    { "boomy.drp",  1.50f,  { highShelf, 83.9f, 3.304f, 4.35f },    { peak, 1584.2f, 0.288f, 6.15f },       8204.0f,  0.8100f, 0.8684f, 0.220f, 0.0979f, 0, 0.4150f },
};
// clang-format on

ReverbCharacter build (const Row& row)
{
    // Starting from the defaults is what lets records that no row names keep their default
    // normalised values.
    auto c = ReverbCharacter::defaults();
    // The lambda turns a value in a record's own units into the stored normalised value. The
    // record number is both the index into normalised and the key for the conversion.
    auto set = [&c] (int record, float value) { c.normalised[(size_t) record] = ReverbCharacter::normalisedFromValue (record, value); };

    set (R::preDelay, row.preDelayMs);
    set (R::preEqBypass, 0.0f); // both equalisers active
    set (R::preEqType, (float) row.pre.type);
    set (R::preEqFrequency, row.pre.frequencyHz);
    set (R::preEqQ, row.pre.q);
    set (R::preEqGain, row.pre.gainDb);
    set (R::postEqBypass, 0.0f);
    set (R::postEqType, (float) row.post.type);
    set (R::postEqFrequency, row.post.frequencyHz);
    set (R::postEqQ, row.post.q);
    set (R::postEqGain, row.post.gainDb);
    set (R::damping, row.dampingHz);
    // Diffusion, spread, mod depth and the early/late mix are already 0..1 in the table, so they
    // skip normalisedFromValue and go in unchanged.
    c.normalised[R::diffusion] = row.diffusion;
    c.normalised[R::spread] = row.spread;
    set (R::modRate, row.modRateHz);
    c.normalised[R::modDepth] = row.modDepth;
    set (R::reverbType, (float) row.tankType);
    c.normalised[R::erLrMix] = row.erLrMix;
    return c;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: MakeReverbCharacters <output folder>\n");
        return 2;
    }

    // Each row writes one file into the folder named on the command line. That folder must already
    // exist, because nothing here creates it.
    for (const auto& row : characters)
    {
        const std::string path = std::string (argv[1]) + "/" + row.fileName;
        const auto bytes = build (row).toBytes();
        // trunc replaces a file left by an earlier run, and binary keeps the bytes exactly as
        // toBytes produced them.
        std::ofstream out (path, std::ios::binary | std::ios::trunc);
        out.write (reinterpret_cast<const char*> (bytes.data()), (std::streamsize) bytes.size());
        // If the open failed, the write does nothing and the stream stays failed, so this single
        // check catches both cases. The first failure stops the loop, so later rows are not
        // written.
        if (! out)
        {
            std::fprintf (stderr, "MakeReverbCharacters: cannot write '%s'\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
