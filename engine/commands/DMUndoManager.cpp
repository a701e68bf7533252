/*
 * Keeps the last capacity commands in a ring of owned slots. writeIndex is the next slot to write,
 * count how many slots are filled, and undoOffset, zero or negative, how many steps back from
 * writeIndex the current position is. Perform, undo and redo first drop the whole history when the
 * generation source reports a replaced model. Each change then tells the delegate.
 */
#include "engine/commands/DMUndoManager.h"

DMUndoManager::DMUndoManager (int capacityToUse)
    : capacity (juce::jmax (1, capacityToUse)), ring ((size_t) juce::jmax (1, capacityToUse))
{
}

DMUndoManager::~DMUndoManager()
{
    deleteAll();
}

void DMUndoManager::setModelGenerationSource (std::function<uint32_t()> source)
{
    generationSource = std::move (source);
    if (generationSource)
        generationSeen = generationSource();
}

int DMUndoManager::slot (int offsetFromWrite) const noexcept
{
    // C++'s % keeps the sign of a negative offset, so the result is wrapped: with capacity 4,
    // writeIndex 0 and offset -1, s is -1 and becomes 3.
    const int s = (writeIndex + offsetFromWrite) % capacity;
    return s < 0 ? s + capacity : s;
}

void DMUndoManager::deleteAll() noexcept
{
    for (auto& c : ring)
        c.reset();
    writeIndex = 0;
    undoOffset = 0;
    count = 0;
}

bool DMUndoManager::dropHistoryIfModelReplaced()
{
    if (! isStale())
        return false;

    generationSeen = generationSource();
    deleteAll();
    notify();
    return true;
}

void DMUndoManager::notify()
{
    if (delegate != nullptr)
        delegate->undoStateChanged (this);
}

void DMUndoManager::perform (std::unique_ptr<Command> command)
{
    if (command == nullptr)
        return;

    dropHistoryIfModelReplaced();

    // After any undo, a new command starts a fresh history: deleteAll drops the undone commands
    // and the remaining ones alike.
    if (undoOffset < 0)
        deleteAll();

    // the slot's previous command is the oldest one when the ring is full
    auto& target = ring[(size_t) writeIndex];
    // Assigning into the slot destroys the command it held, which is the oldest one once the ring
    // is full.
    target = std::move (command);
    Command* performed = target.get();
    count = juce::jmin (count + 1, capacity);
    undoOffset = 0;
    writeIndex = (writeIndex + 1) % capacity;

    performed->perform();
    notify();
}

void DMUndoManager::undo()
{
    dropHistoryIfModelReplaced();
    if (! canUndo())
        return;

    if (auto* c = ring[(size_t) slot (undoOffset - 1)].get())
        c->undo();
    // The position moves back even when the slot is empty, so undo and redo stay in step with
    // undoOffset.
    undoOffset -= 1;
    notify();
}

void DMUndoManager::redo()
{
    dropHistoryIfModelReplaced();
    if (! canRedo())
        return;

    if (auto* c = ring[(size_t) slot (undoOffset)].get())
        c->perform();
    undoOffset += 1;
    notify();
}

void DMUndoManager::clear()
{
    deleteAll();
    if (generationSource)
        generationSeen = generationSource();
    notify();
}

juce::String DMUndoManager::getUndoName() const
{
    if (! canUndo())
        return {};
    if (auto* c = ring[(size_t) slot (undoOffset - 1)].get())
        return c->getName();
    return {};
}
