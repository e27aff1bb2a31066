#pragma once

// The fixed compressor settings behind the three choice parameters, by choice index.
inline float compressorRatio (int index) noexcept     { return index == 2 ? 20.0f : (index == 1 ? 8.0f : 2.0f); }
inline float compressorAttackMs (int index) noexcept  { return index != 0 ? 40.0f : 10.0f; }
inline float compressorReleaseMs (int index) noexcept { return index != 0 ? 200.0f : 100.0f; }
