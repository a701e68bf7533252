#include "engine/commands/NormaliseAllCommand.h"

#include "engine/operations/ModelOperations.h"

NormaliseAllCommand::NormaliseAllCommand (std::function<void()> changed, AudioModel* m, float l)
    : onChanged (std::move (changed)), model (m), level (l)
{
}

void NormaliseAllCommand::perform()
{
    if (model == nullptr)
        return;
    saved.clear();
    for (int z = 0; z < juce::jlimit (0, (int) AudioModel::numBuckets, (int) model->zoneCount); ++z)
        saved.add (model->zones[z]);
    previous = ModelOperations::normaliseAll (*model, level);
    if (onChanged)
        onChanged();
}

void NormaliseAllCommand::undo()
{
    if (model == nullptr)
        return;
    saved.restore();
    if (onChanged)
        onChanged();
}
