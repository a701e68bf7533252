#pragma once

#include "engine/commands/Command.h"
#include "engine/model/AudioModel.h"

#include <functional>
#include <vector>

class MarluneAudioProcessor;

/** Runs an arbitrary edit on one or more editable buckets and restores them on undo from deep
    copies taken before the edit.

    Every bucket the edit changes must be listed (an edit that moves waves from one bucket to
    another lists both), or its undo could not restore it. The edit stops all sound and suspends
    processing for its whole run. */
class AlterBucketDataCommand : public Command
{
public:
    using Operation = std::function<void (const std::vector<Marlune::Bucket*>&)>;

    AlterBucketDataCommand (const juce::String& name, MarluneAudioProcessor* processor, AudioModel* model,
                            std::vector<Marlune::Bucket*> buckets, Operation operation,
                            std::function<void()> onChanged);
    ~AlterBucketDataCommand() override;

    juce::String getName() const override { return name; }
    void perform() override;
    void undo() override;

    bool ownsBackup() const noexcept { return backupOwnsWaves; }

private:
    void freeBackups() noexcept;

    juce::String name;
    MarluneAudioProcessor* processor;
    bool backupOwnsWaves = false;
    std::vector<std::vector<Wave*>> backups;
    std::vector<Marlune::Bucket*> buckets;
    Operation operation;
    std::function<void()> onChanged;
    AudioModel* model;
    uint32_t generationAtPerform = 0;

    JUCE_DECLARE_NON_COPYABLE (AlterBucketDataCommand)
};
