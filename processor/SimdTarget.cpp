/*
 * Asks the CPU once, during static initialisation, for the widest vector form it can run, and
 * keeps the form in use in an atomic that can be switched later. Detection climbs from scalar and
 * stops at the first group with a missing feature, so a wider form implies every narrower one. The
 * start value and later switches both pass canRun, so the stored form never exceeds the detected
 * one.
 */
#include "processor/SimdTarget.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include <cpuid.h>

namespace
{
bool bit (std::uint32_t reg, int index) noexcept { return (reg >> index) & 1u; }

// The feature groups each vector form is compiled for; a form runs only where the CPU has
// all of them and the operating system saves the registers it uses.
SimdTarget widestOnThisCpu() noexcept
{
    std::uint32_t a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid (0, &a, &b, &c, &d) == 0)
        return SimdTarget::scalar;
    const auto maxLeaf = a;

    __cpuid (1, a, b, c, d);
    const auto ssse3 = bit (c, 9), sse41 = bit (c, 19), sse42 = bit (c, 20), clmul = bit (c, 1), aes = bit (c, 25);
    const auto fma = bit (c, 12), osxsave = bit (c, 27), avx = bit (c, 28), f16c = bit (c, 29);

    if (! (ssse3 && sse41 && sse42 && clmul && aes))
        return SimdTarget::scalar;

    std::uint32_t extended = 0;
    if (__get_cpuid (0x80000001u, &a, &b, &extended, &d) == 0)
        extended = 0;
    const auto lzcnt = bit (extended, 5);

    std::uint32_t leaf7 = 0;
    // A leaf above the maximum may return another leaf's data; leaf7 then stays 0 and the result
    // is at most sse4.
    if (maxLeaf >= 7)
        __cpuid_count (7, 0, a, leaf7, c, d);

    // XGETBV, spelled as bytes so that no file needs a compiler flag for it.
    std::uint32_t xcr0 = 0, xcr0High = 0;
    // XGETBV faults without OSXSAVE; xcr0 then stays 0 and both checks below fail.
    if (osxsave)
        asm volatile (".byte 0x0f, 0x01, 0xd0" : "=a" (xcr0), "=d" (xcr0High) : "c" (0));

    // Every bit of a mask must be set: an xcr0 of 0x7 passes this check but fails the next, which
    // rules out avx512.
    const auto ymmSaved = (xcr0 & 0x6u) == 0x6u;
    const auto zmmSaved = (xcr0 & 0xe0u) == 0xe0u;

    const auto avx2 = ymmSaved && avx && bit (leaf7, 5) && bit (leaf7, 3) && bit (leaf7, 8) && fma && f16c && lzcnt;
    if (! avx2)
        return SimdTarget::sse4;

    const auto avx512 = zmmSaved && bit (leaf7, 16) && bit (leaf7, 17) && bit (leaf7, 28) && bit (leaf7, 30) && bit (leaf7, 31);
    return avx512 ? SimdTarget::avx512 : SimdTarget::avx2;
}

// Must stay defined above `current`, whose initialiser reads it through canRun.
const SimdTarget widest = widestOnThisCpu();

SimdTarget initialTarget() noexcept
{
    const auto* named = std::getenv ("TORVO_SIMD");

    // An unknown name, or a form too wide for this CPU, falls through to the widest.
    for (const auto t : { SimdTarget::scalar, SimdTarget::sse4, SimdTarget::avx2, SimdTarget::avx512 })
        if (named != nullptr && std::strcmp (named, simdTargetName (t)) == 0 && canRun (t))
            return t;

    return widest;
}

std::atomic<SimdTarget> current { initialTarget() };
}

bool canRun (SimdTarget t) noexcept
{
    // Relies on the enumerators running from narrowest to widest.
    return (int) t <= (int) widest;
}

bool useSimdTarget (SimdTarget t) noexcept
{
    if (! canRun (t))
        return false;

    current.store (t, std::memory_order_relaxed);
    return true;
}

SimdTarget currentSimdTarget() noexcept
{
    return current.load (std::memory_order_relaxed);
}

const char* simdTargetName (SimdTarget t) noexcept
{
    switch (t)
    {
        case SimdTarget::scalar: return "scalar";
        case SimdTarget::sse4:   return "sse4";
        case SimdTarget::avx2:   return "avx2";
        case SimdTarget::avx512: return "avx512";
    }

    return "scalar";
}
