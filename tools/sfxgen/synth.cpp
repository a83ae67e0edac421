// synth.cpp -- a small oscillator, envelope and filter, one segment after another
#include "synth.h"

#include <algorithm>
#include <cmath>

namespace
{

const double PI = 3.14159265358979323846;

// xorshift32: tiny, and the same numbers on every machine, unlike rand().
class NoiseSource
{
public:
    explicit NoiseSource(unsigned seed) : mState(seed ? seed : 1) {}

    double Next()  // -1 to 1
    {
        mState ^= mState << 13;
        mState ^= mState >> 17;
        mState ^= mState << 5;
        return (mState / 4294967295.0) * 2.0 - 1.0;
    }

private:
    uint32_t mState;
};

// What carries over from one segment to the next, so a change of settings does not click.
struct Voice
{
    double phase = 0.0;  // 0 to 1 through the current period
    double noise = 0.0;  // held noise value
};

double Slide(double from, double to, double u, bool exponential)
{
    if (exponential && from > 0 && to > 0)
        return from * std::pow(to / from, u);
    return from + (to - from) * u;
}

// Attack to full, decay to the sustain level, and a fade over the last `release` seconds.
double Envelope(const Segment& segment, double t)
{
    double level = segment.sustain;
    if (t < segment.attack)
        level = t / segment.attack;
    else if (t < segment.attack + segment.decay)
        level = 1.0 - (1.0 - segment.sustain) * (t - segment.attack) / segment.decay;
    double left = segment.length - t;
    if (left < segment.release)
        level *= std::max(0.0, left / segment.release);
    return level;
}

double ArpeggioOffset(const Segment& segment, double t)
{
    if (segment.arpeggio.empty())
        return 0.0;
    size_t count = segment.arpeggio.size();
    size_t step = segment.arpeggioStep > 0 ? static_cast<size_t>(t / segment.arpeggioStep) % count
                                           : std::min(count - 1, static_cast<size_t>(t / segment.length * count));
    return segment.arpeggio[step];
}

// The wave's value at the current phase; then the phase moves on by increment (periods per sample).
double Oscillator(const Segment& segment, Voice& voice, double increment, NoiseSource& noise)
{
    double p = voice.phase;
    voice.phase += increment;
    bool wrapped = voice.phase >= 1.0;
    voice.phase -= std::floor(voice.phase);
    switch (segment.wave)
    {
    case Wave::SQUARE: return p < segment.duty ? 1.0 : -1.0;
    // Triangle and saw are shifted to start at zero, like the sine, so a sharp attack does not click.
    case Wave::TRIANGLE: return p < 0.25 ? 4.0 * p : p < 0.75 ? 2.0 - 4.0 * p : 4.0 * p - 4.0;
    case Wave::SAW: return p < 0.5 ? 2.0 * p : 2.0 * p - 2.0;
    case Wave::SINE: return std::sin(2.0 * PI * p);
    case Wave::NOISE:
    {
        double held = voice.noise;
        if (wrapped)
            voice.noise = noise.Next();
        return held;
    }
    }
    return 0.0;
}

// Adds the segment into mix from frame `start` on; returns the frame after its end.
size_t RenderSegment(const Segment& segment, int channels, size_t start, Voice& voice, NoiseSource& noise,
                     std::vector<float>& mix)
{
    size_t frames = static_cast<size_t>(std::lround(segment.length * SAMPLE_RATE));
    if (mix.size() < (start + frames) * channels)
        mix.resize((start + frames) * channels, 0.0f);
    if (segment.isRest)
        return start + frames;
    double gains[2] = {std::min(1.0, 1.0 - segment.pan), std::min(1.0, 1.0 + segment.pan)};
    if (channels == 1)
        gains[0] = 1.0;
    double filtered = 0.0;
    for (size_t n = 0; n < frames; ++n)
    {
        double t = static_cast<double>(n) / SAMPLE_RATE;
        double u = t / segment.length;
        double semitones =
            ArpeggioOffset(segment, t) + segment.vibratoDepth * std::sin(2.0 * PI * segment.vibratoRate * t);
        double freq =
            Slide(segment.startFreq, segment.endFreq, u, segment.exponentialSlide) * std::pow(2.0, semitones / 12.0);
        // Noise picks a new value twice per period, so its "freq" is roughly its top frequency.
        double rate = segment.wave == Wave::NOISE ? 2.0 * freq : freq;
        double value = Oscillator(segment, voice, rate / SAMPLE_RATE, noise);
        if (segment.lowpassStart > 0)
        {
            double cutoff = Slide(segment.lowpassStart, segment.lowpassEnd, u, true);
            filtered += (1.0 - std::exp(-2.0 * PI * cutoff / SAMPLE_RATE)) * (value - filtered);
            value = filtered;
        }
        value *= segment.volume * Envelope(segment, t);
        for (int c = 0; c < channels; ++c)
            mix[(start + n) * channels + c] += static_cast<float>(value * gains[c]);
    }
    return start + frames;
}

}  // namespace

std::vector<float> Synthesize(const SoundDesc& desc)
{
    std::vector<float> mix;
    NoiseSource noise(desc.seed);
    int layers = 0;
    for (const Segment& segment : desc.segments)
        layers = std::max(layers, segment.layer + 1);
    for (int layer = 0; layer < layers; ++layer)
    {
        Voice voice;
        size_t frame = 0;
        for (const Segment& segment : desc.segments)
            if (segment.layer == layer)
                frame = RenderSegment(segment, desc.channels, frame, voice, noise, mix);
    }
    return mix;
}

float PeakOf(const std::vector<float>& mix)
{
    float peak = 0.0f;
    for (float sample : mix)
        peak = std::max(peak, std::fabs(sample));
    return peak;
}

std::vector<int16_t> ToPcm16(const std::vector<float>& mix)
{
    std::vector<int16_t> pcm;
    pcm.reserve(mix.size());
    for (float sample : mix)
        pcm.push_back(static_cast<int16_t>(std::lround(std::max(-1.0f, std::min(1.0f, sample)) * 32767.0f)));
    return pcm;
}
