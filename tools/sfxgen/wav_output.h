// wav_output.h -- 16-bit PCM WAV encoding (written to files with WriteIfChanged)
#pragma once

#include "common/file_output.h"

#include <cstdint>
#include <string>
#include <vector>

// A RIFF/WAVE file: PCM, 16-bit little-endian, the given rate and channel count.
std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int channels, int sampleRate);
