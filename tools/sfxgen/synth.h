// synth.h -- renders a sound description into 16-bit samples
#pragma once

#include "sound_desc.h"

#include <cstdint>
#include <vector>

// The mixed sound as interleaved samples at SAMPLE_RATE, desc.channels per frame, full scale
// being -1 to 1 (layers that add up to more would clip). Deterministic: the noise comes from a
// generator seeded with desc.seed, so one file always gives the same samples.
std::vector<float> Synthesize(const SoundDesc& desc);

// The largest absolute sample value.
float PeakOf(const std::vector<float>& mix);

// Signed 16-bit samples; anything beyond full scale is clamped.
std::vector<int16_t> ToPcm16(const std::vector<float>& mix);
