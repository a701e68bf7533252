/*
 * Allocates zero-filled 16-byte-aligned blocks with the platform's aligned allocator and throws
 * std::bad_alloc on failure; a block must be released through freeAligned, which uses the matching
 * call.
 */
#include "engine/dsp/Float4.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace veltora
{

void* allocateAligned (size_t bytes)
{
    // The size rounds up to a multiple of 16, and zero becomes 16; for example, 20 bytes takes 32.
    const size_t rounded = ((bytes + 15) / 16) * 16;
    void* block = nullptr;
   #if defined (_WIN32)
    block = _aligned_malloc (rounded == 0 ? 16 : rounded, 16);
   #else
    if (posix_memalign (&block, 16, rounded == 0 ? 16 : rounded) != 0)
        block = nullptr;
   #endif
    if (block == nullptr)
        throw std::bad_alloc();
    std::memset (block, 0, rounded == 0 ? 16 : rounded);
    return block;
}

Float4* allocateFloat4 (size_t count)
{
    return static_cast<Float4*> (allocateAligned (count * sizeof (Float4)));
}

void freeAligned (void* block) noexcept
{
   #if defined (_WIN32)
    _aligned_free (block);
   #else
    std::free (block);
   #endif
}

} // namespace veltora
