// sprite_animations_test.cpp -- the shipped sprite animations and status pictures load completely
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "rendering/animation.h"
#include "rendering/image.h"
#include "rendering/image_cache.h"
#include "rendering/render_sys.h"
#include "support/gl_test.h"
#include "support/test_support.h"
#include "utils/asset_paths.h"

namespace
{

const char* const SPRITES_FOLDER = "data/gfx/sprites";

// Every animation file the content ships, found in the built data folder, so that a new sprite is
// checked as soon as it is drawn. Sorted, for a stable report.
std::vector<std::string> ShippedAnimations()
{
    std::vector<std::string> paths;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(SPRITES_FOLDER, error))
        if (entry.is_regular_file() && entry.path().extension() == ".anim")
            paths.push_back(entry.path().generic_string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

// The sprite folders the game objects read their animations from.
const char* const OBJECT_FOLDERS[] = {
    SPRITES_BULLET,   SPRITES_DEMON,      SPRITES_DOOR_UNLOCKER,   SPRITES_EIGHTBALL,
    SPRITES_FIREBALL, SPRITES_KNIGHT,     SPRITES_LIGHTNING_BLOCK, SPRITES_MASK,
    SPRITES_PLAYER,   SPRITES_PUSH_BLOCK, SPRITES_SLIME,           SPRITES_TILE_CHANGE_EFFECT,
};

}  // namespace

class SpriteAnimationsTest : public GlTest
{
};

// Movement belongs to the objects' code: a motion offset in a shipped frame would make the
// sprites drift (and break every recorded solution), so all offsets are zero.
TEST_F(SpriteAnimationsTest, EveryShippedAnimationHasItsPicturesAndNoMotion)
{
    AssertionRecorder assertions;
    AnimationCache* cache = RenderSys::Get()->GetAnimationCache();
    const std::vector<std::string> shipped = ShippedAnimations();
    ASSERT_FALSE(shipped.empty()) << "no animation under " << SPRITES_FOLDER;
    for (const std::string& path : shipped)
    {
        SCOPED_TRACE(path);
        Animation* animation = cache->GetAnimation(path);
        ASSERT_NE(animation, nullptr);
        ASSERT_GT(animation->GetFrameCount(), 0);
        EXPECT_GT(animation->GetTotalTicks(), 0);
        for (int i = 0; i < animation->GetFrameCount(); i++)
        {
            const AnimationFrame* frame = animation->GetFrame(i);
            ASSERT_NE(frame, nullptr);
            ASSERT_NE(frame->image, nullptr) << "frame " << i;
            EXPECT_GT(frame->ticks, 0) << "frame " << i;
            EXPECT_EQ(frame->dx, 0) << "frame " << i;
            EXPECT_EQ(frame->dy, 0) << "frame " << i;
            // Sprite pictures are one tile; the anchor is their bottom centre.
            EXPECT_EQ(frame->image->GetSizeX(), 8) << "frame " << i;
            EXPECT_EQ(frame->image->GetSizeY(), 8) << "frame " << i;
        }
    }
    EXPECT_TRUE(assertions.IsEmpty());
}

// Each object's folder holds its animations; a folder the code names but the content lacks would
// leave that object invisible.
TEST_F(SpriteAnimationsTest, EveryObjectFolderHoldsAnimations)
{
    const std::vector<std::string> shipped = ShippedAnimations();
    for (const char* folder : OBJECT_FOLDERS)
    {
        const std::string prefix = folder;
        const bool found = std::any_of(shipped.begin(), shipped.end(),
                                       [&prefix](const std::string& path) { return path.rfind(prefix, 0) == 0; });
        EXPECT_TRUE(found) << "no animation in " << folder;
    }
}

TEST_F(SpriteAnimationsTest, HeartPicturesExistAndLineUp)
{
    ImageCache* images = RenderSys::Get()->GetImageCache();
    Image* on = images->GetImage("data/gfx/sprites/status/heart_on.png");
    Image* off = images->GetImage("data/gfx/sprites/status/heart_off.png");
    ASSERT_NE(on, nullptr);
    ASSERT_NE(off, nullptr);
    EXPECT_EQ(on->GetSizeY(), off->GetSizeY());
    EXPECT_EQ(on->GetSizeX(), off->GetSizeX());
}
