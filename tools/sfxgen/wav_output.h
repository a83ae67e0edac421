// wav_output.h -- 16-bit PCM WAV encoding and writing files only when their bytes change
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A RIFF/WAVE file: PCM, 16-bit little-endian, the given rate and channel count.
std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int channels, int sampleRate);

// Puts bytes at path (creating its folders) unless the file already holds exactly these bytes,
// so an unchanged sound keeps its time stamp. Goes through a temporary file and a rename.
enum class WriteResult { UNCHANGED, WRITTEN, FAILED };
WriteResult WriteIfChanged(const std::string& path, const std::vector<uint8_t>& bytes);
