#pragma once

/** Which vector instructions the voice's wide loops use. The module is built for SSE2, the baseline
    of every 64-bit x86 processor; where the processor (and the system, which must save the wide
    registers) offers AVX2, the eight-lane path is taken. Both paths give the same results to the bit,
    so the choice changes speed only. Decided once from the processor's features; tests and the
    benchmark may hold the program on the baseline to exercise and compare both paths. */
class VectorPath
{
public:
    enum class Kind { sse2, avx2 };

    /** The path in use now: AVX2 where the processor has it and the baseline is not held. */
    static Kind active() noexcept;
    static bool processorHasAvx2() noexcept;
    /** Holds every voice on SSE2 (true) or lets the processor's best path be used again (false);
        takes effect from the next rendered block. */
    static void holdBaseline (bool hold) noexcept;
};
