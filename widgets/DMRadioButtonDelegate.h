#pragma once

/** Receives the clicks and hovering of the radio buttons of a group or tab bar, by index. */
class DMRadioButtonDelegate
{
public:
    virtual ~DMRadioButtonDelegate() = default;
    virtual void radioButtonClicked (int index) = 0;
    virtual void radioButtonEntered (int /*index*/) {}
    virtual void radioButtonExited (int /*index*/) {}
};
