#pragma once

#include "engine/commands/Command.h"
#include "engine/commands/GainSnapshot.h"
#include "engine/model/Bucket.h"

#include <functional>

/** Rescales the gains of one bucket's (or zone's) waves; undo puts the exact gains back. Only gains
    change, so audio keeps running. */
class NormaliseBucketCommand : public Command
{
public:
    NormaliseBucketCommand (std::function<void()> onChanged, Marlune::Bucket* bucket, float level);

    juce::String getName() const override { return "Normalise bucket"; }
    void perform() override;
    void undo() override;

    float getPrevious() const noexcept { return previous; }

private:
    std::function<void()> onChanged;
    Marlune::Bucket* bucket;
    float level;
    float previous = 0.0f;
    GainSnapshot saved;
};
