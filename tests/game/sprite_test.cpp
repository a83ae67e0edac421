// sprite_test.cpp -- the shared sprite behaviour: boxes, vertical wrap, motion carried by frames, drawing
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/sprite.h"
#include "rendering/animation.h"
#include "rendering/render_sys.h"
#include "support/level_test.h"
#include "support/png_io.h"

namespace
{
// A sprite whose anchor and animation switch the test sets directly.
class TestSprite : public Sprite
{
public:
    // The folder passed to Sprite is the one SetUp fills, so the bare file names given to
    // SetAnimation, such as move.anim, are found there.
    TestSprite(Game* game, int width, int height, int x, int y, bool facingRight)
        : Sprite(game, "data/gfx/sprites/probe/", width, height, x, y, facingRight)
    {
    }
    void Place(int x, int y) { SetPosition(x, y); }
    // Writes the flag straight into the base class. With it off, Update ignores the frame's dx and
    // dy but goes on counting ticks and wrapping.
    void SetAnimating(bool animating) { mAnimating = animating; }
};

// Overrides IsHarmful alone, so any other property that differs from a TestSprite must have been
// derived from it.
class HarmfulSprite : public TestSprite
{
public:
    using TestSprite::TestSprite;
    bool IsHarmful() const override { return true; }
};

// The two colours share no lit channel, so a mirrored picture can't pass for an unmirrored one.
const Rgb LEFT_HALF = {200, 0, 0};
const Rgb RIGHT_HALF = {0, 0, 200};
}  // namespace

class SpriteTest : public LevelTest
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base only returns from the base's own function, so it has to be
        // asked for before the folder is used.
        LevelTest::SetUp();
        if (HasFatalFailure())
            return;
        // An 8 x 8 picture, red on the left half and blue on the right, with a transparent
        // middle row so the flash picture under it shows through.
        std::vector<uint8_t> rgba;
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++)
            {
                // Columns 0 to 3 are red and 4 to 7 blue; the uneven halves are what make
                // mirroring visible.
                const Rgb c = x < 4 ? LEFT_HALF : RIGHT_HALF;
                // Row 4 of the picture is see-through. For a sprite at y 50 the picture starts at
                // row 43, so this is screen row 47.
                const uint8_t alpha = y == 4 ? 0 : 255;
                rgba.insert(rgba.end(), {c.r, c.g, c.b, alpha});
            }
        mDir.WriteFile("data/gfx/sprites/probe/look.png", "");
        WritePng(mDir.Join("data/gfx/sprites/probe/look.png"), 8, 8, rgba);
        mDir.WriteFile("data/gfx/sprites/probe/white.png", "");
        // Opaque white takes on a tint unchanged, so the pixel read back can be compared with the
        // hue itself.
        WritePng(mDir.Join("data/gfx/sprites/probe/white.png"), 8, 8, std::vector<uint8_t>(8 * 8 * 4, 255));
        // The offset applies on each tick the frame is shown, not once per frame: 3 updates within
        // its 5 ticks move a sprite by 6 across and 3 up.
        mDir.WriteFile("data/gfx/sprites/probe/move.anim",
                       "<anim><frame image=\"look.png\" ticks=\"5\" dx=\"2\" dy=\"-1\"/></anim>");
        mDir.WriteFile("data/gfx/sprites/probe/still.anim", "<anim><frame image=\"look.png\" ticks=\"5\"/></anim>");
        mDir.WriteFile("data/gfx/sprites/probe/flash.anim",
                       "<anim><frame image=\"look.png\" flashImage=\"white.png\" ticks=\"5\"/></anim>");
        ASSERT_NE(nullptr, LoadLevel({"P.", "##"}));
    }
};

// The left edge is x - width / 2 and the top is y - height + 1, as the anchor row belongs to the
// box. For 6 x 8 at 10, 20 that gives 7 and 13; an odd width of 7 rounds the half down to 3.
TEST_F(SpriteTest, BoxHangsFromTheBottomCentreAnchor)
{
    struct Case
    {
        int width, height, x, y;
        int left, top;
    };
    const Case cases[] = {
        {6, 8, 10, 20, 7, 13},  // columns 7..12
        {8, 4, 10, 15, 6, 12},  // rows 12..15
        {7, 1, 0, 0, -3, 0},
    };
    for (const Case& c : cases)
    {
        TestSprite sprite(mGame, c.width, c.height, c.x, c.y, true);
        CollisionRect box;
        // Every flag starts out set, and ignore non-null, so the checks below prove that the call
        // clears what an earlier use of the rectangle left behind.
        box.hasKey = box.isClimbing = box.canPush = true;
        box.ignore = &sprite;
        CollisionRect& result = sprite.GetCollisionRect(box);
        EXPECT_EQ(&box, &result);
        EXPECT_EQ(c.left, box.x);
        EXPECT_EQ(c.top, box.y);
        EXPECT_EQ(c.width, box.width);
        EXPECT_EQ(c.height, box.height);
        EXPECT_FALSE(box.hasKey || box.isClimbing || box.canPush);
        EXPECT_EQ(nullptr, box.ignore);
    }
}

TEST_F(SpriteTest, LeavingTheScreenVerticallyComesBackOnTheOtherSide)
{
    struct Case
    {
        int before, after;
    };
    // The shift is 176, the height of 22 rows of 8 pixels, and is made once per update: 400
    // becomes 224, still off the screen. Both limits are exclusive, so 176 and -1 stay while 177
    // and -2 move.
    const Case cases[] = {{177, 1}, {176, 176}, {-2, 174}, {-1, -1}, {0, 0}, {400, 224}};
    for (const Case& c : cases)
    {
        TestSprite sprite(mGame, 8, 8, 50, c.before, true);
        sprite.Update();
        EXPECT_EQ(c.after, sprite.GetY()) << c.before;
    }
}

TEST_F(SpriteTest, FramesCarryMotionMirroredByTheFacing)
{
    TestSprite right(mGame, 8, 8, 100, 100, true);
    TestSprite left(mGame, 8, 8, 100, 100, false);
    right.SetAnimation("move.anim", true);
    left.SetAnimation("move.anim", true);
    for (int i = 0; i < 3; i++)
    {
        right.Update();
        left.Update();
    }
    // Three ticks of dx 2 give 100 + 6 to the right and 100 - 6 to the left. Only dx follows the
    // facing; dy lifts the left-facing sprite by 3 all the same.
    EXPECT_EQ(106, right.GetX());
    EXPECT_EQ(94, left.GetX());
    EXPECT_EQ(97, left.GetY());
    EXPECT_EQ(3, left.GetTicks());
}

TEST_F(SpriteTest, AFrozenAnimationStillCountsTicksAndWraps)
{
    TestSprite sprite(mGame, 8, 8, 100, 177, true);
    sprite.SetAnimation("move.anim", true);
    sprite.SetAnimating(false);
    sprite.Update();
    sprite.Update();
    // With the motion applied x would be 104. The y of 1 comes from the wrap in the first update,
    // 177 - 176, and nothing moves it in the second.
    EXPECT_EQ(100, sprite.GetX());
    EXPECT_EQ(1, sprite.GetY());
    EXPECT_EQ(2, sprite.GetTicks());
}

TEST_F(SpriteTest, AMissingAnimationKeepsThePreviousOne)
{
    TestSprite sprite(mGame, 8, 8, 100, 100, true);
    EXPECT_EQ(nullptr, sprite.GetAnimationPlayer()->GetAnimation());
    // A failed load is tried twice: here with nothing playing, and later over a running animation,
    // which has to stay the very same object.
    sprite.SetAnimation("no_such.anim", true);
    EXPECT_EQ(nullptr, sprite.GetAnimationPlayer()->GetAnimation());
    sprite.Update();  // nothing playing: no motion, no harm
    sprite.SetAnimation("move.anim", true);
    Animation* playing = sprite.GetAnimationPlayer()->GetAnimation();
    ASSERT_NE(nullptr, playing);
    sprite.SetAnimation("no_such.anim", true);
    EXPECT_EQ(playing, sprite.GetAnimationPlayer()->GetAnimation());
}

TEST_F(SpriteTest, PropertyDefaults)
{
    TestSprite plain(mGame, 8, 8, 0, 0, true);
    HarmfulSprite harmful(mGame, 8, 8, 0, 0, true);
    EXPECT_TRUE(plain.WrapsVertically());
    EXPECT_FALSE(plain.IsHarmful());
    EXPECT_FALSE(plain.IsStoppable());
    EXPECT_FALSE(plain.IsPushable());
    EXPECT_FALSE(plain.Push(0));
    EXPECT_FALSE(plain.IsSolid());
    // Only IsHarmful is overridden in this class, so IsStoppable has to reach it through the
    // virtual call.
    EXPECT_TRUE(harmful.IsStoppable()) << "stoppable follows harmful";
}

TEST_F(SpriteTest, OnePixelMovesAskTheLevel)
{
    ASSERT_NE(nullptr, LoadLevel({"P.", "..", "##"}));
    // The box covers columns 9 to 14 and rows 8 to 15, resting on the wall row that starts at 16.
    // The level is two cells wide, columns 0 to 15.
    TestSprite sprite(mGame, 6, 8, 12, 15, true);
    EXPECT_TRUE(sprite.MoveLeft());
    EXPECT_EQ(11, sprite.GetX());
    sprite.Place(3, 15);  // box from column 0
    EXPECT_FALSE(sprite.MoveLeft());
    EXPECT_EQ(3, sprite.GetX());
    EXPECT_FALSE(sprite.MoveDown(false)) << "the wall row below";
    EXPECT_EQ(15, sprite.GetY());
    // Leaves row 15 free under the box, which is why the next move down succeeds where the last
    // one was refused.
    EXPECT_TRUE(sprite.MoveUp());
    EXPECT_EQ(14, sprite.GetY());
    EXPECT_TRUE(sprite.MoveDown(false));
    EXPECT_EQ(15, sprite.GetY());
    sprite.Place(12, 15);  // box up to column 14, one short of the edge
    // The first step brings the box to columns 10 to 15, the last of the level, so the second is
    // refused and x stays 13.
    EXPECT_TRUE(sprite.MoveRight());
    EXPECT_FALSE(sprite.MoveRight());
    EXPECT_EQ(13, sprite.GetX());
}

TEST_F(SpriteTest, DrawsBottomCentredAndMirroredWhenFacingLeft)
{
    struct Case
    {
        bool facingRight;
        Rgb left, right;
    };
    const Case cases[] = {{true, LEFT_HALF, RIGHT_HALF}, {false, RIGHT_HALF, LEFT_HALF}};
    for (const Case& c : cases)
    {
        TestSprite sprite(mGame, 8, 8, 100, 50, c.facingRight);
        sprite.SetAnimation("still.anim", true);
        RenderSys::Get()->BeginFrame();
        sprite.Draw();
        // The pixels are read after Draw and before EndFrame, while the frame is still open.
        const VirtualScreen screen = ReadVirtualScreen();
        RenderSys::Get()->EndFrame();
        // The 8 x 8 picture spans columns 96..103 and rows 43..50.
        EXPECT_EQ(c.left, screen.At(96, 43)) << c.facingRight;
        EXPECT_EQ(c.right, screen.At(103, 50)) << c.facingRight;
        // These three pixels lie just outside the picture, to the left, below and above, and catch
        // a drawing that is one pixel off or too large.
        EXPECT_NE(c.left, screen.At(95, 43)) << c.facingRight;
        EXPECT_NE(c.right, screen.At(103, 51)) << c.facingRight;
        EXPECT_NE(c.left, screen.At(96, 42)) << c.facingRight;
    }
}

TEST_F(SpriteTest, TheFlashPictureCyclesElevenDegreesOfHuePerTickUnderTheFrame)
{
    TestSprite sprite(mGame, 8, 8, 100, 50, true);
    sprite.SetAnimation("flash.anim", true);
    // Drawing comes before Update in each round, so the pictures are taken at tick counts 0, 1 and
    // 2, with hues of 0, 11 and 22 degrees.
    for (int ticks = 0; ticks < 3; ticks++)
    {
        RenderSys::Get()->BeginFrame();
        sprite.Draw();
        const VirtualScreen screen = ReadVirtualScreen();
        RenderSys::Get()->EndFrame();
        float r, g, b;
        HlsToRgb(static_cast<float>(ticks * 11 % 360), 0.75f, 1.0f, r, g, b);
        const Rgb under = screen.At(97, 47);  // the frame's transparent row
        // A margin of 2 out of 255 allows for rounding between the float colour and the stored
        // byte.
        EXPECT_NEAR(r * 255, under.r, 2) << ticks;
        EXPECT_NEAR(g * 255, under.g, 2) << ticks;
        EXPECT_NEAR(b * 255, under.b, 2) << ticks;
        EXPECT_EQ(LEFT_HALF, screen.At(97, 46)) << "the frame lies on top";
        sprite.Update();
    }
}
