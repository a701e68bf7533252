/*
 * perform records the bucket's gains before normalise rescales them, and undo restores that
 * record; both skip a null bucket and call onChanged afterwards.
 */
#include "engine/commands/NormaliseBucketCommand.h"

#include "engine/operations/BucketOperations.h"

NormaliseBucketCommand::NormaliseBucketCommand (std::function<void()> changed, Marlune::Bucket* b, float l)
    : onChanged (std::move (changed)), bucket (b), level (l)
{
}

void NormaliseBucketCommand::perform()
{
    if (bucket == nullptr)
        return;
    // Cleared first, so each perform records only the gains it is about to change.
    saved.clear();
    saved.add (*bucket);
    previous = BucketOperations::normalise (*bucket, level);
    if (onChanged)
        onChanged();
}

void NormaliseBucketCommand::undo()
{
    if (bucket == nullptr)
        return;
    saved.restore();
    if (onChanged)
        onChanged();
}
