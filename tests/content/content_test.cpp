// content_test.cpp -- the built pictures and sounds: they load without complaint, keep to the
// palette and the tile size, and the sound effects open in the mixer at matched levels
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "audio/audio_sys.h"
#include "game/tile_set.h"
#include "rendering/animation.h"
#include "rendering/image.h"
#include "rendering/image_cache.h"
#include "rendering/render_sys.h"
#include "support/gl_test.h"
#include "support/png_io.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace
{
// Every .anim file shipped under data/gfx/sprites, found on disk rather than listed, so a new
// or renamed animation is checked too. Paths are relative to the build folder, as the game
// names them.
std::vector<std::string> ShippedAnimationPaths()
{
    std::vector<std::string> paths;
    for (const auto& entry : fs::recursive_directory_iterator("data/gfx/sprites"))
        if (entry.is_regular_file() && entry.path().extension() == ".anim")
            paths.push_back(entry.path().generic_string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

// The colours of a palette file as 0xRRGGBBAA (six hex digits are opaque).
std::set<uint32_t> ReadPalette(const std::string& path)
{
    std::set<uint32_t> colours;
    std::istringstream lines(ReadFileText(path));
    std::string line;
    while (std::getline(lines, line))
    {
        std::istringstream words(line);
        std::string key, hex;
        if (!(words >> key >> hex) || key[0] == '#')
            continue;
        uint32_t value = static_cast<uint32_t>(std::stoul(hex, nullptr, 16));
        colours.insert(hex.size() == 6 ? (value << 8) | 0xff : value);
    }
    return colours;
}

const char* const SOUND_NAMES[] = {"restart", "stoptick", "unlock",   "dead", "double_jump", "exit",
                                   "key",     "mana",     "treasure", "jump", "hurt",        "land"};
}  // namespace

class ShippedPicturesTest : public GlTest
{
};

// The image loader prints "Load2 failed" on standard output and the animation reader reports
// a missing picture or flash picture on standard error but still loads the frame, so only the
// two streams show that a shipped picture is missing.
TEST_F(ShippedPicturesTest, EveryPictureTheGameNamesLoadsWithoutAMessage)
{
    const std::vector<std::string> animations = ShippedAnimationPaths();
    ASSERT_FALSE(animations.empty());
    AssertionRecorder assertions;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    std::unique_ptr<TileSet> tileSet(TileSet::Create("data/tileset.xml"));
    for (const std::string& path : animations)
        RenderSys::Get()->GetAnimationCache()->GetAnimation(path);
    ImageCache* images = RenderSys::Get()->GetImageCache();
    images->GetImage("data/gfx/sprites/status/heart_on.png");
    images->GetImage("data/gfx/sprites/status/heart_off.png");
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(tileSet);
    EXPECT_EQ(out.find("Load2 failed"), std::string::npos) << out;
    EXPECT_EQ(err, "");
    EXPECT_TRUE(assertions.IsEmpty());
}

// A flash picture is drawn under its frame at its own size, both anchored at the bottom centre,
// so it has to be the frame's size to line up with it.
TEST_F(ShippedPicturesTest, FlashPicturesMatchTheirFrames)
{
    int flashes = 0;
    for (const std::string& path : ShippedAnimationPaths())
    {
        SCOPED_TRACE(path);
        Animation* animation = RenderSys::Get()->GetAnimationCache()->GetAnimation(path);
        ASSERT_NE(animation, nullptr);
        for (int i = 0; i < animation->GetFrameCount(); i++)
        {
            const AnimationFrame* frame = animation->GetFrame(i);
            if (!frame->flashImage || !frame->image)
                continue;
            flashes++;
            EXPECT_EQ(frame->flashImage->GetSizeX(), frame->image->GetSizeX()) << "frame " << i;
            EXPECT_EQ(frame->flashImage->GetSizeY(), frame->image->GetSizeY()) << "frame " << i;
        }
    }
    // The lightning block and the door unlocker glow; without any flash frame this proves nothing.
    EXPECT_GT(flashes, 0);
}

// One visual style: every tile and sprite picture is drawn in the colours of the main palette.
// The build makes them from palette grids; a picture dropped into data/ by hand would not be.
TEST(ShippedArt, TilesAndSpritesUseOnlyTheMainPalette)
{
    const std::set<uint32_t> palette = ReadPalette(std::string(TAVRIN_SOURCE_DIR) + "/art/palettes/main.txt");
    ASSERT_GE(palette.size(), 16u);
    ASSERT_LE(palette.size(), 32u);
    int pictures = 0;
    for (const char* folder : {"data/gfx/tiles", "data/gfx/sprites"})
    {
        for (const auto& entry : fs::recursive_directory_iterator(std::string(TAVRIN_BUILD_DIR) + "/" + folder))
        {
            if (!entry.is_regular_file() || entry.path().extension() != ".png")
                continue;
            SCOPED_TRACE(entry.path().string());
            PngImage picture;
            ASSERT_TRUE(ReadPng(entry.path().string(), picture));
            pictures++;
            int strays = 0;
            for (int y = 0; y < picture.height; y++)
                for (int x = 0; x < picture.width; x++)
                    if (picture.Pixel(x, y)[3] != 0 && !palette.count(picture.PixelRgba(x, y)))
                        strays++;
            EXPECT_EQ(strays, 0);
        }
    }
    EXPECT_GT(pictures, 0);
}

// Things that mean different things to the player share no colour but the black outline and the
// deepest shadow, so a still frame tells them apart whatever stands beside what: an enemy on the
// sunken halls' moss, a decoration beside a switch.
TEST(ShippedArt, EnemiesSwitchesAndDecorationShareNoColour)
{
    struct Pair
    {
        const char* name;
        std::vector<const char*> one;
        std::vector<const char*> other;
    };
    const std::vector<const char*> slime = {"sprites/slime/default_0", "sprites/slime/default_1",
                                            "sprites/slime/default_2"};
    const std::vector<const char*> switches = {"tiles/switch_green", "tiles/switch_cyan", "tiles/switch_orange"};
    const Pair pairs[] = {
        {"the slime on the sunken halls' moss rock and fungus shelves", slime, {"tiles/deep_rock", "tiles/deep_shelf"}},
        {"the slime beside a switch", slime, switches},
        {"the glowcaps beside a switch", {"tiles/glowcap"}, switches},
    };
    const std::set<uint32_t> shared = {0x0c0a14ff, 0x262038ff};  // outline k, deep shadow d
    auto colours = [](const std::vector<const char*>& names)
    {
        std::set<uint32_t> found;
        for (const char* name : names)
        {
            PngImage picture;
            EXPECT_TRUE(ReadPng(std::string(TAVRIN_BUILD_DIR) + "/data/gfx/" + name + ".png", picture)) << name;
            for (int y = 0; y < picture.height; y++)
                for (int x = 0; x < picture.width; x++)
                    if (picture.Pixel(x, y)[3] != 0)
                        found.insert(picture.PixelRgba(x, y));
        }
        return found;
    };
    for (const Pair& pair : pairs)
    {
        SCOPED_TRACE(pair.name);
        const std::set<uint32_t> one = colours(pair.one);
        const std::set<uint32_t> other = colours(pair.other);
        ASSERT_FALSE(one.empty());
        ASSERT_FALSE(other.empty());
        for (uint32_t colour : one)
            EXPECT_TRUE(shared.count(colour) || !other.count(colour)) << std::hex << "colour 0x" << colour;
    }
}

// The sounds as the game gets them: through the audio system, from SDL_mixer, opened the way
// the game opens it (44100 Hz, 16-bit, stereo). Their levels are matched so that no effect
// drowns the others: peaks at most -1 dBFS, loudness (RMS) within 3 dB of the middle one.
TEST(ShippedSounds, EveryEffectOpensInTheMixerAtAMatchedLevel)
{
    ASSERT_TRUE(AudioSys::Create()) << SDL_GetError();
    struct Level
    {
        std::string name;
        double peakDb, rmsDb;
    };
    std::vector<Level> levels;
    for (const char* name : SOUND_NAMES)
    {
        SCOPED_TRACE(name);
        Mix_Chunk* chunk = AudioSys::Get()->GetSound(std::string("data/sfx/") + name + ".wav");
        ASSERT_NE(chunk, nullptr) << Mix_GetError();
        const Sint16* samples = reinterpret_cast<const Sint16*>(chunk->abuf);
        const size_t count = chunk->alen / sizeof(Sint16);
        ASSERT_GT(count, 0u);
        double sumSquares = 0.0;
        int peak = 0;
        for (size_t i = 0; i < count; i++)
        {
            sumSquares += static_cast<double>(samples[i]) * samples[i];
            peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
        }
        levels.push_back({name, 20.0 * std::log10(std::max(peak, 1) / 32768.0),
                          10.0 * std::log10(sumSquares / count / (32768.0 * 32768.0))});
        // Each plays once per event; a second or more would overlap the next one.
        EXPECT_LT(count / 2, 44100u) << "longer than a second";
    }
    AudioSys::Destroy();
    SDL_Quit();

    std::vector<double> rms;
    for (const Level& level : levels)
        rms.push_back(level.rmsDb);
    std::sort(rms.begin(), rms.end());
    const double middle = rms[rms.size() / 2];
    for (const Level& level : levels)
    {
        EXPECT_LE(level.peakDb, -1.0) << level.name;
        EXPECT_NEAR(level.rmsDb, middle, 3.0) << level.name;
    }
}
