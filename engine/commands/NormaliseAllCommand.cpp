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
    // every wave of a zone sits in one of the buckets, and bucket records, unlike zone records,
    // never go stale
    saved.clear();
    for (auto& bucket : model->buckets)
        saved.add (bucket);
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
