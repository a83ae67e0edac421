// wav_output.cpp -- the WAV header
#include "wav_output.h"

namespace
{

void Put16(std::vector<uint8_t>& out, uint32_t value)
{
    // Low byte first whatever the host's byte order, and bits above 16 are dropped: 44100 (0xAC44)
    // goes out as 44 AC.
    out.push_back(value & 0xFF);
    out.push_back((value >> 8) & 0xFF);
}

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// Copies exactly four characters and no terminator, so a tag must have at least four; "fmt " needs
// its space.
void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int channels, int sampleRate)
{
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    const uint32_t blockAlign = channels * 2;
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // Counts the bytes after this field: 4 for WAVE, 24 for the format chunk, 8 for the data
    // chunk's header, then the samples.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);  // size of the PCM format block
    Put16(out, 1);   // PCM
    Put16(out, channels);
    Put32(out, sampleRate);
    // Bytes per second: 176400 for stereo at 44100.
    Put32(out, sampleRate * blockAlign);
    Put16(out, blockAlign);
    Put16(out, 16);  // bits per sample
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (int16_t sample : samples)
        Put16(out, static_cast<uint16_t>(sample));
    return out;
}
