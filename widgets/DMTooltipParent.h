#pragma once

/** Marks a component that tooltips of its descendants attach to. */
class DMTooltipParent
{
public:
    virtual ~DMTooltipParent() = default;
};
