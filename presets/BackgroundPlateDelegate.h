#pragma once

/** Told when the dimmed backdrop behind the preset browser is clicked. */
class BackgroundPlateDelegate
{
public:
    virtual ~BackgroundPlateDelegate() = default;
    virtual void plateClicked() = 0;
};
