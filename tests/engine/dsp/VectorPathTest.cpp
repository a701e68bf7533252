#include "engine/dsp/VectorPath.h"

#include <gtest/gtest.h>

// Tests and the benchmark hold the baseline to run both paths; a hold that did not hold would leave
// one of them untested.
TEST (VectorPath, TheBaselineCanBeHeldAndReleased)
{
    VectorPath::holdBaseline (true);
    EXPECT_EQ (VectorPath::active(), VectorPath::Kind::sse2);
    VectorPath::holdBaseline (false);
    EXPECT_EQ (VectorPath::active(), VectorPath::processorHasAvx2() ? VectorPath::Kind::avx2 : VectorPath::Kind::sse2);
}
