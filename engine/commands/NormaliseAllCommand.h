#pragma once

#include "engine/commands/Command.h"
#include "engine/commands/GainSnapshot.h"
#include "engine/model/AudioModel.h"

#include <functional>

/** Rescales the gains of every wave of every zone; undo puts the exact gains back. */
class NormaliseAllCommand : public Command
{
public:
    NormaliseAllCommand (std::function<void()> onChanged, AudioModel* model, float level);

    juce::String getName() const override { return "Normalise All Buckets"; }
    void perform() override;
    void undo() override;

    float getPrevious() const noexcept { return previous; }

private:
    std::function<void()> onChanged;
    AudioModel* model;
    float level;
    float previous = 0.0f;
    GainSnapshot saved;
};
