// sprite_animations_test.cpp -- the shipped sprite animations and status pictures load completely
#include <gtest/gtest.h>

#include <string>

#include "rendering/animation.h"
#include "rendering/image.h"
#include "rendering/image_cache.h"
#include "rendering/render_sys.h"
#include "support/gl_test.h"
#include "support/test_support.h"

namespace
{
struct ShippedAnimation
{
    const char* folder;
    const char* name;
};

// Every animation the game objects ask for, in every look of the player.
const ShippedAnimation SHIPPED_ANIMATIONS[] = {
    {"tavrin", "stand.anim"},         {"tavrin", "walk.anim"},
    {"tavrin", "jump.anim"},          {"tavrin", "climb.anim"},
    {"demon", "stand.anim"},          {"demon", "walk.anim"},
    {"demon", "jump.anim"},           {"demon", "climb.anim"},
    {"slime", "default.anim"},        {"knight", "walk.anim"},
    {"mask", "stop.anim"},            {"mask", "chase.anim"},
    {"eightball", "default.anim"},    {"bullet", "default.anim"},
    {"fireball", "default.anim"},     {"push_block", "default.anim"},
    {"lightning_block", "default.anim"}, {"door_unlocker", "default.anim"},
    {"tile_change_effect", "default.anim"},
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
    for (const ShippedAnimation& shipped : SHIPPED_ANIMATIONS)
    {
        const std::string path = std::string("data/gfx/sprites/") + shipped.folder + "/" + shipped.name;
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
