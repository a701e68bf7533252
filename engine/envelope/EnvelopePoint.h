#pragma once

#include <cstdint>

/** One breakpoint of a BreakpointEnvelope. The bend of the segment that starts here is a
    quadratic Bezier: curveX bends the position, curveY is the absolute value of the control point. */
struct EnvelopePoint
{
    float x = 0.0f;
    float y = 0.0f;
    float curveX = 0.5f;
    float curveY = 0.5f;
    uint8_t flag = 0;
    uint8_t isFree = 0;
};
