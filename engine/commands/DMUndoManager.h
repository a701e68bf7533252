#pragma once

#include "engine/commands/Command.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

/** A ring of the last few performed commands with undo and redo.

    Performing a new command while something is undone discards the whole history, not only
    the undone part. When a model-generation source is set, the history is dropped as soon as
    the generation changes (the model was loaded or replaced), so an undo can never write
    buckets of an old model into a new one; the delegate hears of it like any other change. */
class DMUndoManager
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void undoStateChanged (DMUndoManager* manager) = 0;
    };

    explicit DMUndoManager (int capacity = 5);
    ~DMUndoManager();

    void setDelegate (Delegate* d) noexcept { delegate = d; }

    /** Follows the model generation: a change clears the history before the next action. */
    void setModelGenerationSource (std::function<uint32_t()> source);
    /** Clears the history, telling the delegate, when the model was replaced since it was
        written. Owners call it when they hear of a model change, so their undo and redo buttons
        go off at once; every action also calls it first. True when it cleared. */
    bool dropHistoryIfModelReplaced();

    /** Takes ownership of the command, performs it and stores it. */
    void perform (std::unique_ptr<Command> command);
    void perform (Command* command) { perform (std::unique_ptr<Command> (command)); }
    void undo();
    void redo();
    void clear();

    bool canUndo() const { return count > 0 && -undoOffset < count && ! isStale(); }
    bool canRedo() const { return undoOffset < 0 && ! isStale(); }

    int getCount() const noexcept { return count; }
    int getUndoOffset() const noexcept { return undoOffset; }
    int getCapacity() const noexcept { return capacity; }
    /** The name of the command an undo would revert, empty when there is none. */
    juce::String getUndoName() const;

private:
    int slot (int offsetFromWrite) const noexcept;
    void deleteAll() noexcept;
    /** The history belongs to a model that has been replaced. */
    bool isStale() const { return generationSource && generationSource() != generationSeen; }
    void notify();

    int writeIndex = 0;
    int undoOffset = 0;
    int count = 0;
    int capacity;
    std::vector<std::unique_ptr<Command>> ring;
    Delegate* delegate = nullptr;
    std::function<uint32_t()> generationSource;
    uint32_t generationSeen = 0;

    JUCE_DECLARE_NON_COPYABLE (DMUndoManager)
};
