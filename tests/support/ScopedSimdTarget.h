#pragma once

#include "processor/SimdTarget.h"

#include <gtest/gtest.h>

// Forces the kernels onto one instruction set for a test's lifetime; a test whose target
// this CPU cannot run is skipped.
struct ScopedSimdTarget
{
    explicit ScopedSimdTarget (SimdTarget t) : previous (currentSimdTarget()), forced (useSimdTarget (t)) {}
    ~ScopedSimdTarget() { useSimdTarget (previous); }

    const SimdTarget previous;
    const bool forced;
};

// A test run once for each instruction set, on that one; skipped where this CPU has none.
struct SimdTargetTest : ::testing::TestWithParam<SimdTarget>
{
    ScopedSimdTarget target { GetParam() };

    void SetUp() override
    {
        if (! target.forced)
            GTEST_SKIP() << "this CPU does not run " << simdTargetName (GetParam());
    }
};

inline std::string simdTargetTestName (const ::testing::TestParamInfo<SimdTarget>& info)
{
    return simdTargetName (info.param);
}

#define TORVO_FOR_EACH_SIMD_TARGET(suite) \
    INSTANTIATE_TEST_SUITE_P (Simd, suite, \
                              ::testing::Values (SimdTarget::scalar, SimdTarget::sse4, SimdTarget::avx2, SimdTarget::avx512), \
                              simdTargetTestName)
