#pragma once

/** Marks a component that renders its own background: an enclosing background's walk renders
    it (when it is an element) but does not look inside it. */
class DMBackgroundLayer
{
public:
    virtual ~DMBackgroundLayer() = default;
};
