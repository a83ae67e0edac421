// audio_sys_test.cpp -- the sound cache, channels and volumes on SDL's silent audio driver
#include "audio/audio_sys.h"

#include "support/test_support.h"
#include "utils/scoped_env.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

namespace
{

// A mono 16-bit sine tone long enough to be still playing when the test looks.
void WriteTone(const std::string& path, double seconds)
{
    // One sample per frame, so 3 seconds make 66150 frames and 132300 bytes of data.
    const uint32_t rate = 22050;
    const uint32_t frames = uint32_t(rate * seconds);
    std::vector<int16_t> samples(frames);
    // The peak of 8000 stays well inside the 16-bit range, so the cast cannot overflow.
    for (uint32_t i = 0; i < frames; ++i)
        samples[i] = int16_t(8000 * std::sin(i * 2 * M_PI * 440 / rate));
    // Both helpers write the value's bytes as they lie in memory, which gives the little-endian
    // fields WAV needs on a little-endian machine.
    auto u32 = [](std::ofstream& o, uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::ofstream& o, uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
    std::ofstream out(path, std::ios::binary);
    uint32_t dataBytes = frames * 2;
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte header: 4 bytes for WAVE, 24 for the format chunk
    // and 8 for the data header make 36. A 3-second tone gives 132336.
    u32(out, 36 + dataBytes);
    out.write("WAVE", 4);
    out.write("fmt ", 4);
    // The format chunk has 16 bytes: PCM, one channel, the sample rate, bytes per second (22050 x
    // 2 = 44100), bytes per frame and bits per sample.
    u32(out, 16);
    u16(out, 1);
    u16(out, 1);
    u32(out, rate);
    u32(out, rate * 2);
    u16(out, 2);
    u16(out, 16);
    out.write("data", 4);
    u32(out, dataBytes);
    out.write(reinterpret_cast<const char*>(samples.data()), dataBytes);
}

// Volumes of the channels that are playing now, in channel order.
std::vector<int> PlayingVolumes()
{
    std::vector<int> volumes;
    // An argument of -1 only asks: neither the channel count nor a volume is changed here.
    for (int channel = 0; channel < Mix_AllocateChannels(-1); ++channel)
        if (Mix_Playing(channel))
            volumes.push_back(Mix_Volume(channel, -1));
    return volumes;
}

class AudioSysTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, so no test runs with a null audio pointer.
        ASSERT_TRUE(AudioSys::Create()) << "SDL_AUDIODRIVER=dummy should open: " << SDL_GetError();
        audio = AudioSys::Get();
        tone = dir.Join("tone.wav");
        WriteTone(tone, 3.0);
    }
    void TearDown() override
    {
        // The audio system is destroyed while SDL is still up, and SDL is shut down after it so
        // the next test starts afresh.
        AudioSys::Destroy();
        SDL_Quit();
    }

    TempDir dir;
    std::string tone;
    AudioSys* audio = nullptr;
};

TEST_F(AudioSysTest, OpensTheMixerWithThirtyTwoChannelsAtFullVolume)
{
    EXPECT_TRUE(audio->IsOpen());
    EXPECT_EQ(32, Mix_AllocateChannels(-1));
    EXPECT_EQ(AudioSys::MAX_VOLUME, audio->GetSoundVolume());
    EXPECT_EQ(AudioSys::MAX_VOLUME, Mix_VolumeMusic(-1));
    // A second Create succeeds and keeps the existing instance, as the unchanged pointer shows.
    EXPECT_TRUE(AudioSys::Create());
    EXPECT_EQ(audio, AudioSys::Get());
}

TEST_F(AudioSysTest, SamePathIsLoadedOnceAndPlaysOnTwoChannels)
{
    Mix_Chunk* chunk = audio->GetSound(tone);
    ASSERT_NE(nullptr, chunk);
    std::remove(tone.c_str());  // later plays must come from the cache
    audio->PlaySound(tone);
    audio->PlaySound(tone);
    EXPECT_EQ(chunk, audio->GetSound(tone));
    EXPECT_EQ(2, Mix_Playing(-1));
}

TEST_F(AudioSysTest, MissingPathIsTriedOnceAndStaysSilent)
{
    std::string late = dir.Join("late.wav");
    EXPECT_EQ(nullptr, audio->GetSound(late));
    // The file now exists under the path that failed, so a null result below can only come from
    // the remembered failure.
    WriteTone(late, 1.0);
    audio->PlaySound(late);
    EXPECT_EQ(nullptr, audio->GetSound(late));
    EXPECT_EQ(0, Mix_Playing(-1));
    EXPECT_NE(nullptr, audio->GetSound(dir.Join("tone.wav")));  // the same kind of file loads
}

TEST_F(AudioSysTest, SoundsKeepTheVolumeTheyStartedWith)
{
    audio->SetSoundVolume(25);
    audio->PlaySound(tone);
    audio->SetSoundVolume(100);
    audio->PlaySound(tone);
    // The first tone is still playing when the volume rises to 100, and its channel must stay at
    // 25.
    EXPECT_EQ((std::vector<int>{25, 100}), PlayingVolumes());
}

TEST_F(AudioSysTest, ThirtyThirdSoundIsNotHeardAndLeavesTheOthersAlone)
{
    audio->SetSoundVolume(25);
    for (int i = 0; i < 32; ++i)
        audio->PlaySound(tone);
    ASSERT_EQ(32, Mix_Playing(-1));
    // The different volume would expose a stolen channel: a 90 would show up among the 32 values
    // of 25.
    audio->SetSoundVolume(90);
    audio->PlaySound(tone);
    EXPECT_EQ(std::vector<int>(32, 25), PlayingVolumes());
}

TEST_F(AudioSysTest, VolumesOutsideTheRangeFailTheCheck)
{
    struct Case
    {
        int volume;
        bool fails;
    };
    const Case cases[] = {{-1, true}, {0, false}, {25, false}, {128, false}, {129, true}};
    for (const Case& c : cases)
    {
        // A fresh recorder per case keeps the counts apart. Both setters check their argument, so
        // -1 and 129 each give two failures, while the limits 0 and 128 give none.
        AssertionRecorder recorder;
        audio->SetSoundVolume(c.volume);
        audio->SetMusicVolume(c.volume);
        EXPECT_EQ(c.fails ? 2 : 0, recorder.Count("volume >= 0 && volume <= MAX_VOLUME")) << c.volume;
        // The sound volume is stored even when the check fails.
        EXPECT_EQ(c.volume, audio->GetSoundVolume());
    }
    audio->SetMusicVolume(25);
    EXPECT_EQ(25, Mix_VolumeMusic(-1));
}

TEST_F(AudioSysTest, SoundOffHaltsWhatPlaysAndSilencesTheRestUntilOnAgain)
{
    audio->PlaySound(tone);
    ASSERT_EQ(1, Mix_Playing(-1));
    audio->SetSoundOn(false);
    EXPECT_FALSE(audio->IsSoundOn());
    EXPECT_EQ(0, Mix_Playing(-1));
    audio->PlaySound(tone);
    EXPECT_EQ(0, Mix_Playing(-1));
    audio->SetSoundOn(true);
    audio->PlaySound(tone);
    // A count of one shows that neither the halted tone nor the one requested while off came back.
    EXPECT_EQ(1, Mix_Playing(-1));
}

TEST(AudioSysWithoutDevice, StaysAsASilentSystemThatAcceptsEveryCall)
{
    TempDir dir;
    std::string tone = dir.Join("tone.wav");
    WriteTone(tone, 0.5);
    {
        // The bad driver name is needed only while the device is opened, so the variable is
        // restored at the end of this block.
        ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
        EXPECT_FALSE(AudioSys::Create());
    }
    AudioSys* audio = AudioSys::Get();
    // Create reports failure but still leaves an instance, so callers need no null check
    // afterwards.
    ASSERT_NE(nullptr, audio);
    EXPECT_FALSE(audio->IsOpen());
    AssertionRecorder recorder;
    audio->SetMusicVolume(25);
    audio->SetSoundVolume(25);
    audio->PlaySound(tone);
    // The file was written above, so the null comes from the closed mixer and not from a missing
    // file.
    EXPECT_EQ(nullptr, audio->GetSound(tone));
    EXPECT_TRUE(recorder.IsEmpty());
    AudioSys::Destroy();
    EXPECT_EQ(nullptr, AudioSys::Get());
    SDL_Quit();
}

TEST(AudioSysCaption, CreatingItCaptionsTheWindow)
{
    ScopedEnv driver("SDL_VIDEODRIVER", "dummy");
    // SDL keeps the caption with its video device; without one, SDL_WM_GetCaption would leave
    // title null.
    ASSERT_EQ(0, SDL_Init(SDL_INIT_VIDEO));
    AudioSys::Create();
    char* title = nullptr;
    char* icon = nullptr;
    SDL_WM_GetCaption(&title, &icon);
    ASSERT_NE(nullptr, title);
    EXPECT_STREQ("Zeru game is Tavrin", title);
    AudioSys::Destroy();
    SDL_Quit();
}

}  // namespace
