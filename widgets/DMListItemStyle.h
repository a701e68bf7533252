#pragma once

#include "widgets/DMTextStyle.h"

/** The look of one list row: its text style and an optional icon beside the text. */
struct DMListItemStyle
{
    DMListItemStyle() = default;
    DMListItemStyle (const DMTextStyle& style, const juce::Image& iconImage, float width, float height, float margin)
        : icon (iconImage), textStyle (style), iconMargin (margin), iconWidth (width), iconHeight (height) {}

    juce::Image icon;
    DMTextStyle textStyle;
    bool iconOnRight = true;
    float iconMargin = 0.0f, iconWidth = 0.0f, iconHeight = 0.0f;
};
