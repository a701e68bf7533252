/*
 * Places the sync buttons on a 29 by 49 pixel grid, four per row.
 */
#include "editor/DelayRadioButtons.h"

void DelayRadioButtons::resized()
{
    for (int k = 0; k < getNumButtons(); ++k)
        getButton (k).setBounds (14 + 29 * (k % 4), 16 + 49 * (k / 4), 24, 24);
}
