// sfxgen_test.cpp -- the sound synthesiser run on small .sfx files, and the shipped sounds
#include "support/test_support.h"
#include "tools/run_tool.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace
{

// A WAV as SDL reads it, with its samples copied out.
struct LoadedWav
{
    // Stays false when loading fails, and the zeroed spec then has no channels to divide by.
    bool ok = false;
    SDL_AudioSpec spec{};
    std::vector<int16_t> samples;

    // Samples of the channels are interleaved, so 22050 samples in stereo make 11025 frames.
    int Frames() const { return ok ? static_cast<int>(samples.size()) / spec.channels : 0; }
    int Peak() const
    {
        // Widened to int because the magnitude of -32768 is 32768, which int16_t cannot hold.
        int peak = 0;
        for (int16_t s : samples)
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        return peak;
    }
};

LoadedWav LoadWav(const std::string& path)
{
    LoadedWav wav;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(path.c_str(), &wav.spec, &buffer, &length))
        return wav;
    wav.ok = true;
    // SDL gives the length in bytes, two per sample. The format is not looked at here, so frame
    // counts and peaks only mean something for 16-bit files.
    const int16_t* samples = reinterpret_cast<const int16_t*>(buffer);
    wav.samples.assign(samples, samples + length / 2);
    // The samples were copied above because SDL's buffer ends here.
    SDL_FreeWAV(buffer);
    return wav;
}

// googletest builds a new fixture for each test, so sources and outputs of one test never mix with
// another's. Sources go into sfx/ and results into a sibling directory, whose name a test can
// change to build the same sources twice.
class SfxgenTest : public ::testing::Test
{
protected:
    std::string Source(const std::string& name, const std::string& text)
    {
        return mDir.WriteFile("sfx/" + name + ".sfx", text);
    }
    ToolRun Run(const std::string& out = "out") { return RunTool("sfxgen", {mDir.Join("sfx"), mDir.Join(out)}); }
    std::string Output(const std::string& name, const std::string& out = "out")
    {
        return mDir.Join(out + "/" + name + ".wav");
    }

    TempDir mDir;
};

}  // namespace

TEST_F(SfxgenTest, SoundsBecomeWavsOfTheExpectedLength)
{
    struct Case
    {
        const char* name;
        const char* source;
        int channels;
        int frames;
    };
    // At 44100 frames a second, 100 ms, 0.05 s and 0.01 s follow one another as 4410 + 2205 + 441
    // frames. Layers sound together, so the longer one decides: 0.25 s is 11025. A length given
    // before the first segment applies to both segments: 2 * 882 = 1764.
    const Case CASES[] = {
        {"mono_sequence", "segment\nlength 100ms\nrest 0.05\nsegment\nlength 0.01s\n", 1, 4410 + 2205 + 441},
        {"stereo_layers", "channels 2\nsegment\nlength 0.1\nlayer\nsegment\nlength 250ms\n", 2, 11025},
        {"defaults_then_segments", "length 20ms\nwave noise\nsegment\nsegment\nfreq 880\n", 1, 1764},
    };
    // All sources are written before the single run, so the tool has to convert a whole directory
    // at once.
    for (const Case& c : CASES)
        Source(c.name, c.source);
    ToolRun run = Run();
    ASSERT_EQ(run.exitCode, 0) << run.output;

    for (const Case& c : CASES)
    {
        SCOPED_TRACE(c.name);
        LoadedWav wav = LoadWav(Output(c.name));
        ASSERT_TRUE(wav.ok) << SDL_GetError();
        EXPECT_EQ(wav.spec.freq, 44100);
        EXPECT_EQ(wav.spec.format, AUDIO_S16LSB);
        EXPECT_EQ(wav.spec.channels, c.channels);
        EXPECT_EQ(wav.Frames(), c.frames);
        // A silent file of the right length would pass the other checks.
        EXPECT_GT(wav.Peak(), 1000);
    }
}

TEST_F(SfxgenTest, SquareWaveHasTheAskedPitchAndLevel)
{
    // 441 Hz is exactly 100 samples per period; no envelope, so every sample is at +-volume.
    Source("tone", "segment\nwave square\nfreq 441\nvolume 0.5\nattack 0\nrelease 0\nlength 100ms\n");
    ASSERT_EQ(Run().exitCode, 0);
    LoadedWav wav = LoadWav(Output("tone"));
    ASSERT_TRUE(wav.ok);
    // The edge count below depends on this length, 44.1 periods of 100 samples.
    ASSERT_EQ(wav.Frames(), 4410);

    int signChanges = 0;
    for (size_t i = 0; i < wav.samples.size(); ++i)
    {
        // Half of 32767 is 16383.5, which is expected to round up in both halves of the wave.
        EXPECT_EQ(std::abs(wav.samples[i]), 16384) << "sample " << i;
        if (i > 0 && (wav.samples[i] > 0) != (wav.samples[i - 1] > 0))
            ++signChanges;
    }
    EXPECT_EQ(signChanges, 2 * 44);  // 44 whole periods of two edges each, then a tenth of a high half
}

TEST_F(SfxgenTest, EnvelopeFadesInAndOutAndNoteNamesSetThePitch)
{
    // A4 = 440 Hz sine with 20 ms attack and 20 ms release in 100 ms.
    Source("bell", "segment\nwave sine\nfreq A4\nvolume 1\nenvelope 20ms 0 1 20ms\nlength 100ms\n");
    ASSERT_EQ(Run().exitCode, 0);
    LoadedWav wav = LoadWav(Output("bell"));
    ASSERT_TRUE(wav.ok);
    // Covers the half-open range from..to, which must lie within the samples. The sound is mono,
    // so a sample index is also a frame index.
    auto peakIn = [&](int from, int to)
    {
        int peak = 0;
        for (int i = from; i < to; ++i)
            peak = std::max(peak, std::abs(static_cast<int>(wav.samples[i])));
        return peak;
    };
    EXPECT_LT(peakIn(0, 44), 32767 / 10);              // first millisecond: barely started
    // Attack and release take 882 frames each, so frame 2205 is clear of both. The 200 frames span
    // about two periods, enough to include a crest.
    EXPECT_GT(peakIn(2205 - 100, 2205 + 100), 32000);  // full level in the middle
    EXPECT_LT(peakIn(4410 - 44, 4410), 32767 / 10);    // last millisecond: nearly silent

    // Each period rises through zero once. A wave that starts at zero has no negative sample
    // before it, so that first rise is not counted, hence the tolerance of one.
    int upward = 0;
    for (int i = 1; i < wav.Frames(); ++i)
        if (wav.samples[i - 1] < 0 && wav.samples[i] >= 0)
            ++upward;
    EXPECT_NEAR(upward, 44, 1);  // 440 Hz for 0.1 s
}

TEST_F(SfxgenTest, NoiseIsTheSameOnEveryRunAndUnchangedFilesAreKept)
{
    Source("hiss", "segment\nwave noise\nfreq 8000\nlength 50ms\n");
    ASSERT_EQ(Run("first").exitCode, 0);
    // A second directory makes this run write its own file; in the first one the existing file
    // could simply be kept and the comparison would prove nothing.
    ASSERT_EQ(Run("second").exitCode, 0);
    std::string first = ReadFileText(Output("hiss", "first"));
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, ReadFileText(Output("hiss", "second")));

    // Setting the time back an hour makes a rewrite visible even when the runs follow each other
    // within moments.
    auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    fs::last_write_time(Output("hiss", "first"), old);
    ASSERT_EQ(Run("first").exitCode, 0);
    EXPECT_EQ(fs::last_write_time(Output("hiss", "first")), old);

    // Replaces the source under the same name. Only the seed differs, so changed bytes show that
    // it reaches the noise, and the changed time shows that the stale output was replaced.
    Source("hiss", "seed 7\nsegment\nwave noise\nfreq 8000\nlength 50ms\n");
    ASSERT_EQ(Run("first").exitCode, 0);
    EXPECT_NE(fs::last_write_time(Output("hiss", "first")), old);
    EXPECT_NE(ReadFileText(Output("hiss", "first")), first);
}

TEST_F(SfxgenTest, MalformedFilesStopTheBuildNamingFileAndLine)
{
    struct Case
    {
        const char* name;
        const char* source;
        int line;  // 0 for a mistake of the whole file
        const char* message;
    };
    // A missing length is reported at the line of its segment, here 2 because the comment line
    // counts too. A rest ends the segment before it, so the freq after it has nothing to belong
    // to. Two square layers at 0.8 add up to 1.6, beyond full scale, and no single line is to
    // blame.
    const Case CASES[] = {
        {"unknown_setting", "segment\nlength 10ms\npitch 440\n", 3, "unknown setting 'pitch'"},
        {"unknown_wave", "segment\nwave pulse\nlength 10ms\n", 2, "wave is square"},
        {"frequency_too_high", "segment\nfreq 30000\nlength 10ms\n", 2, "freq must lie between"},
        {"bad_time", "segment\nlength soon\n", 2, "not a time"},
        {"segment_without_length", "# nothing\nsegment\nfreq 440\n", 2, "no length"},
        {"setting_after_rest", "segment\nlength 10ms\nrest 10ms\nfreq 440\n", 4, "needs a 'segment'"},
        {"global_inside_segment", "segment\nlength 10ms\nchannels 2\n", 3, "before the first segment"},
        {"no_segments", "wave sine\n", 0, "no segments"},
        {"layers_that_clip", "volume 0.8\nattack 0\nwave square\nsegment\nlength 10ms\nlayer\nsegment\nlength 10ms\n",
         0, "would clip"},
    };
    for (const Case& c : CASES)
    {
        SCOPED_TRACE(c.name);
        // Each case gets its own directory, since a bad source left from an earlier case would
        // make later runs fail for the wrong reason.
        TempDir dir;
        std::string path = dir.WriteFile("sfx/" + std::string(c.name) + ".sfx", c.source);
        ToolRun run = RunTool("sfxgen", {dir.Join("sfx"), dir.Join("out")});
        EXPECT_NE(run.exitCode, 0);
        std::string where = c.line > 0 ? path + ":" + std::to_string(c.line) + ":" : path + ": error:";
        EXPECT_NE(run.output.find(where), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        // A failed run must not leave a WAV that looks like a finished result.
        EXPECT_FALSE(fs::exists(dir.Join("out/" + std::string(c.name) + ".wav")));
    }
}

// A content check: every sound the game plays was built and is a short, audible, unclipped WAV.
TEST(ShippedSounds, EverySoundTheGamePlaysLoads)
{
    const char* NAMES[] = {"restart", "stoptick", "unlock",   "dead", "double_jump", "exit",
                           "key",     "mana",     "treasure", "jump", "hurt",        "land"};
    for (const char* name : NAMES)
    {
        SCOPED_TRACE(name);
        // Read straight from the build directory without running the tool, so the sounds must have
        // been built before this test.
        LoadedWav wav = LoadWav(std::string(TAVRIN_BUILD_DIR) + "/data/sfx/" + name + ".wav");
        ASSERT_TRUE(wav.ok) << SDL_GetError();
        EXPECT_EQ(wav.spec.freq, 44100);
        EXPECT_EQ(wav.spec.format, AUDIO_S16LSB);
        EXPECT_GT(wav.Frames(), 441);        // longer than 10 ms
        EXPECT_LT(wav.Frames(), 44100 * 2);  // shorter than 2 s
        EXPECT_GT(wav.Peak(), 32767 / 5);
        // Even one sample at full scale counts as clipped here, on either side of zero.
        EXPECT_LT(wav.Peak(), 32767);
    }
}
