// sound_desc.h -- a sound effect as synthesis parameters: segments in sequence, on one or more layers
#pragma once

#include <string>
#include <vector>

enum class Wave
{
    SQUARE,
    TRIANGLE,
    SAW,
    SINE,
    NOISE
};

// One stretch of sound with its own tone, pitch movement and envelope; a rest is plain silence.
struct Segment
{
    int line = 0;   // source line that started it, for messages
    int layer = 0;  // layers all start at the beginning and are mixed together
    bool isRest = false;
    Wave wave = Wave::SQUARE;
    double length = 0.0;       // seconds; 0 means not given yet
    double startFreq = 440.0;  // Hz; for noise, how bright it is
    double endFreq = 440.0;
    bool exponentialSlide = true;  // equal musical steps per second rather than equal Hz
    double duty = 0.5;             // share of a square period spent high
    double volume = 0.5;           // 0 to 1 of full scale
    double attack = 0.002;         // seconds from silence to full level
    double decay = 0.0;            // seconds from full level down to the sustain level
    double sustain = 1.0;          // level held after the decay, 0 to 1
    double release = 0.010;        // seconds of fade at the end of the segment
    double vibratoRate = 0.0;      // Hz
    double vibratoDepth = 0.0;     // semitones
    std::vector<double> arpeggio;  // semitone offsets stepped through in turn
    double arpeggioStep = 0.0;     // seconds per step; 0 spreads the steps over the segment once
    double lowpassStart = 0.0;     // cut-off in Hz; 0 leaves the tone unfiltered
    double lowpassEnd = 0.0;
    double pan = 0.0;  // -1 left to 1 right, stereo sounds only
};

struct SoundDesc
{
    int channels = 1;
    unsigned seed = 1;              // noise generator seed: the same file always gives the same samples
    std::vector<Segment> segments;  // in order; each layer's segments play one after another
    std::vector<int> layerLines;    // source line of each "layer" line after the first layer
};

const int SAMPLE_RATE = 44100;
const double MAX_SOUND_SECONDS = 10.0;
