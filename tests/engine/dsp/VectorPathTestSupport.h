#pragma once

#include "engine/dsp/VectorPath.h"

#include <gtest/gtest.h>

namespace vectorpathtest
{
/** Runs `body (wide)` on the SSE2 baseline and, where the processor has it, on the AVX2 path, and
    lets the processor choose its path again afterwards. */
template <typename Body>
void onEveryPath (Body&& body)
{
    struct Restore { ~Restore() { VectorPath::holdBaseline (false); } } restore;
    for (const bool wide : { false, true })
    {
        if (wide && ! VectorPath::processorHasAvx2())
            continue;
        SCOPED_TRACE (wide ? "AVX2 path" : "SSE2 path");
        VectorPath::holdBaseline (! wide);
        body (wide);
    }
}
} // namespace vectorpathtest
