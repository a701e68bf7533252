#pragma once

/** Which vector instructions the voice's wide loops use. The module is built for SSE2, the baseline
    of every 64-bit x86 processor; where the processor (and the system, which must save the wide
    registers) offers AVX2 and fused multiply-adds (every AVX2 processor so far), the wide path is
    taken. Decided once from the processor's features; tests and the benchmark may hold the program on
    the baseline to exercise and compare both paths.

    The two paths compute the same formulas. The control pass gives the same values to the bit on
    either path (its pitch values drive the oscillators' running phases, where a last-bit change would
    add up over a note); the rest of the wide path fuses multiply-adds, so a voice's output differs from
    the baseline's in the last bits only, far below the rendering bound the voice's tests hold. */
/*  A function built for AVX2 beside its baseline twin: both inline the same body, so the wide twin
    runs the same operations in the shorter VEX encoding (three operands, no register copies), with a
    multiply and an add fused wherever the compiler finds them. Out-of-line helpers stay baseline code,
    so nothing shared between the twins can carry AVX2 into the baseline. Call a twin only where
    active() is avx2. Compilers without the attribute build both twins alike. */
#if defined (__GNUC__) && (defined (__x86_64__) || defined (__i386__))
 #define VELTORA_AVX2_TWIN __attribute__ ((target ("avx2,fma")))
#else
 #define VELTORA_AVX2_TWIN
#endif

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
