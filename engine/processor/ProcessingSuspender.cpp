/*
 * Counts nested suspensions under a mutex; only the first suspend and last resume reach the
 * processor.
 */
#include "engine/processor/ProcessingSuspender.h"

void ProcessingSuspender::suspend()
{
    std::lock_guard<std::mutex> lock (mutex);
    if (depth++ == 0)
        processor.suspendProcessing (true);
}

void ProcessingSuspender::resume()
{
    std::lock_guard<std::mutex> lock (mutex);
    // Unmatched resumes are ignored, so depth never goes negative.
    if (depth == 0)
        return;
    if (--depth == 0)
        processor.suspendProcessing (false);
}

int ProcessingSuspender::getDepth() const
{
    std::lock_guard<std::mutex> lock (mutex);
    return depth;
}
