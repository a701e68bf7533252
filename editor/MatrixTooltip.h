#pragma once

#include "widgets/DMTooltip.h"

/** The modulation matrix's value bubble: a target name over a larger amount, from a text of the
    form "name_amount" (a double-quoted part is never split). */
class MatrixTooltip : public DMTooltip
{
public:
    MatrixTooltip() = default;

    void paintText (juce::Graphics&) override;
};
