#pragma once

#include "widgets/DMRadioButtons.h"

/** The eight tempo-sync choices in two rows of four, each with room for its label underneath. */
class DelayRadioButtons : public DMRadioButtons
{
public:
    void resized() override;
};
