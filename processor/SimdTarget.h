#pragma once

// The instruction sets the vector kernels are built for, narrowest first. The kernels run
// in the widest one this CPU has; the scalar form runs anywhere and uses the C library's
// functions, exactly as the plain per-sample code does.
enum class SimdTarget { scalar, sse4, avx2, avx512 };

bool canRun (SimdTarget) noexcept;

// The form the kernels use from now on. It starts as the widest this CPU runs, or a narrower
// one named in TORVO_SIMD ("scalar", "sse4", "avx2", "avx512"), which lets a whole test run
// take one path. Returns false, changing nothing, for a form this CPU cannot run.
bool useSimdTarget (SimdTarget) noexcept;
SimdTarget currentSimdTarget() noexcept;

const char* simdTargetName (SimdTarget) noexcept;

// One of a kernel's forms, the one for the current SimdTarget. The per-target forms are
// called directly after SimdTarget's own check of the CPU, so nothing at run time comes
// from Highway's library.
template <typename Kernel>
Kernel formForCurrentTarget (Kernel scalar, Kernel sse4, Kernel avx2, Kernel avx512) noexcept
{
    switch (currentSimdTarget())
    {
        case SimdTarget::sse4:   return sse4;
        case SimdTarget::avx2:   return avx2;
        case SimdTarget::avx512: return avx512;
        case SimdTarget::scalar: break;
    }

    return scalar;
}
