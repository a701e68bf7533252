#pragma once

/** What a curve editor asks, at every press and drag, about the tool the user has chosen. */
class EditModeProvider
{
public:
    enum Mode { dragMode = 0, addMode = 1, removeMode = 2, scaleMode = 3 };

    virtual ~EditModeProvider() = default;
    /** The mode for a press with or without the right button (held modifier keys included). */
    virtual int getEditMode (bool rightButton) = 0;
    /** Drags move a tenth as far. */
    virtual bool isFineTune() = 0;
};
