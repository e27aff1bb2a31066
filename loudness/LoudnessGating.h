#pragma once

#include <vector>

// The gated measures of EBU R128 from the mean-square energies of K-weighted blocks (the
// sum over channels of each channel's weighted mean square).
namespace loudness_gating
{
// Blocks quieter than -70 LUFS never count.
bool passesAbsoluteGate (double energy);

// LUFS of an energy; -inf for none.
double lufs (double energy);

// Integrated loudness (BS.1770-4) of the 400 ms blocks that passed the absolute gate:
// the mean of those within 10 LU of their own mean. -inf when none did.
double integrated (const std::vector<double>& blockEnergies);

// Loudness range (EBU Tech 3342) of the 3 s blocks that passed the absolute gate: from
// the 10th to the 95th percentile of those within 20 LU of their own mean. 0 when none did.
double range (std::vector<double> shortTermEnergies);
} // namespace loudness_gating
