// game_draw_test.cpp -- the level as read back from the screen: placement, tile passes, HUD, flash, death screen
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/player.h"
#include "game/tile_map.h"
#include "rendering/render_sys.h"
#include "support/level_test.h"

namespace
{
const Rgb WHITE = {255, 255, 255};
const Rgb RED = {255, 0, 0};

// A level of sizeX x sizeY cells, walled along its edges, with the start in the middle of the
// bottom row.
std::vector<std::string> WalledLevel(int sizeX, int sizeY, const std::string& firstRow = "")
{
    // Column 0 and the last column stay wall, so a width below 2 would make the dot count
    // negative.
    std::vector<std::string> rows(sizeY, "#" + std::string(sizeX - 2, '.') + "#");
    rows[0] = std::string(sizeX, '#');
    rows[sizeY - 1] = std::string(sizeX, '#');
    // These characters replace open cells from column 1 of row 1, so the text must fit inside the
    // walls; "12<" fills columns 1 to 3.
    for (size_t i = 0; i < firstRow.size(); i++)
        rows[1][1 + i] = firstRow[i];
    // Written last, so the start overrides whatever was in its cell. A 40 x 22 level starts the
    // player at cell (20, 20), which later tests rely on.
    rows[sizeY - 2][sizeX / 2] = 'P';
    return rows;
}

// Both ends of the range count, and a single matching pixel is enough. The match is exact, so
// blended colours are not found.
bool RowHasColour(const VirtualScreen& screen, int y, int x0, int x1, Rgb colour)
{
    for (int x = x0; x <= x1; x++)
        if (screen.At(x, y) == colour)
            return true;
    return false;
}
}  // namespace

// The tests load a level from rows of text, advance it with Step and read pixels back from
// DrawFrame. Stepping and drawing are separate, so a test can update without drawing, or draw
// twice without an update, to see which of the two changes something.
class GameDrawTest : public LevelTest
{
protected:
    // Runs a frame in which nothing is drawn, so the pixel read back is whatever the frame starts
    // with. The read has to come between BeginFrame and EndFrame.
    Rgb Background()
    {
        RenderSys::Get()->BeginFrame();
        VirtualScreen screen = ReadVirtualScreen();
        RenderSys::Get()->EndFrame();
        return screen.At(0, 0);
    }
};

TEST_F(GameDrawTest, LevelsAreCentredOnTheScreen)
{
    const Rgb background = Background();
    const Rgb wall = TileColour("wall");
    struct Case
    {
        int sizeX, sizeY, left, top;
    };
    // The screen is 320 x 176 and a cell 8 pixels. For 30 x 20 cells, left is (320 - 240) / 2 = 40
    // and top is (176 - 160) / 2 = 8; 40 x 22 cells fill the screen exactly.
    const Case cases[] = {{40, 22, 0, 0}, {30, 20, 40, 8}, {31, 21, 36, 4}};
    for (const Case& c : cases)
    {
        ASSERT_NE(nullptr, LoadLevel(WalledLevel(c.sizeX, c.sizeY)));
        const VirtualScreen screen = DrawFrame();
        // The last column inside the level, hence the minus one: 40 + 30 * 8 - 1 = 279.
        const int right = c.left + c.sizeX * 8 - 1;
        const int bottom = c.top + c.sizeY * 8 - 1;
        EXPECT_EQ(wall, screen.At(c.left, c.top)) << c.sizeX << " x " << c.sizeY;
        EXPECT_EQ(wall, screen.At(right, bottom)) << c.sizeX << " x " << c.sizeY;
        EXPECT_EQ(background, screen.At(c.left + 8, c.top + 8)) << c.sizeX << " x " << c.sizeY;
        // The full-size level leaves no pixels around it, so its neighbours would lie off the
        // screen.
        if (c.left > 0)
        {
            EXPECT_EQ(background, screen.At(c.left - 1, c.top)) << c.sizeX << " x " << c.sizeY;
            EXPECT_EQ(background, screen.At(right + 1, bottom)) << c.sizeX << " x " << c.sizeY;
            EXPECT_EQ(background, screen.At(c.left, c.top - 1)) << c.sizeX << " x " << c.sizeY;
        }
    }
}

TEST_F(GameDrawTest, EmptyTilesAndMarkersAreNeverDrawn)
{
    ASSERT_NE(nullptr, LoadLevel(WalledLevel(30, 20, "12<")));
    const VirtualScreen screen = DrawFrame();
    for (int y = 0; y < screen.sizeY; y++)
        for (int x = 0; x < screen.sizeX; x++)
        {
            ASSERT_NE(TileColour("empty"), screen.At(x, y)) << x << ", " << y;
            ASSERT_NE(TileColour("marker"), screen.At(x, y)) << x << ", " << y;
        }
}

TEST_F(GameDrawTest, FakeWallsCoverThePlayerAndOtherTilesDoNot)
{
    // The player starts at cell (2, 1), between a plain wall on its left and a fake one.
    ASSERT_NE(nullptr, LoadLevel({"......", "..PF..", "######"}));
    Step();
    VirtualScreen screen = DrawFrame();
    // The level is 6 x 3 cells, or 48 x 24 pixels, which puts its corner at (136, 76).
    const int left = (320 - 48) / 2;
    const int top = (176 - 24) / 2;
    const Rgb player = SpriteColour("tavrin");
    // Cell (2, 1) covers x 16 to 23 and y 8 to 15 within the level, so this is near its centre.
    // The fake wall's cell begins at x 24.
    EXPECT_EQ(player, screen.At(left + 20, top + 12)) << "the player in the open";
    EXPECT_EQ(TileColour("wall"), screen.At(left + 27, top + 12));

    // Walk right until the box is two pixels into the fake wall, which lets it through.
    while (mGame->GetPlayer()->GetX() < 24 + 1)
        Step({SDLK_RIGHT});
    Step();
    screen = DrawFrame();
    // Columns 23 and 24 lie on either side of the cell border. The player shows in one and the
    // wall colour in the other, so the fake wall must be drawn after the player.
    EXPECT_EQ(player, screen.At(left + 23, top + 12)) << "still seen left of the fake wall";
    EXPECT_EQ(TileColour("wall"), screen.At(left + 24, top + 12)) << "hidden inside it";
    EXPECT_EQ(TileColour("wall"), screen.At(left + 26, top + 12));
}

TEST_F(GameDrawTest, SpellDisplayIsRightAlignedOnTheLevelsTopLines)
{
    const Rgb background = Background();
    // 30 x 20 cells at (40, 8): the level's right edge is screen column 279.
    std::vector<std::string> rows(20, std::string(30, '.'));
    // Only the bottom row is wall: the top rows stay open so that background, not wall, shows
    // between the glyphs.
    rows[19] = std::string(30, '#');
    rows[18][3] = 'P';
    rows[18][5] = '2';
    rows[18][6] = '2';
    ASSERT_NE(nullptr, LoadLevel(rows));
    VirtualScreen screen = DrawFrame();
    // "stop 1": six characters of eight pixels, the last pixel column being the gap.
    EXPECT_EQ(WHITE, screen.At(280 - 48, 8)) << "first glyph";
    EXPECT_EQ(background, screen.At(280 - 49, 8));
    // The space is the fifth character, so it starts four cells after the first: 232 + 32 = 264.
    EXPECT_EQ(background, screen.At(280 - 48 + 4 * 8, 8)) << "the space";
    // Column 278 is the last lit one, as 279 is the gap, and row 15 is the bottom of the text line
    // that starts at row 8.
    EXPECT_EQ(WHITE, screen.At(280 - 2, 15)) << "last glyph";
    EXPECT_EQ(background, screen.At(279, 8));
    EXPECT_FALSE(RowHasColour(screen, 16, 200, 279, WHITE)) << "no timer while the stop is off";

    struct Case
    {
        int framesAfterCast;
        int digits;  // 300 frames show "50", 59 show "9"
    };
    mGame->CastSpell(mGame->GetPlayer(), true);
    screen = DrawFrame();
    // Two digits take 16 pixels, so the number starts at column 264 and the column before it is
    // empty.
    EXPECT_EQ(WHITE, screen.At(280 - 16, 16)) << "\"50\", one line below";
    EXPECT_EQ(background, screen.At(280 - 17, 16));
    EXPECT_EQ(WHITE, screen.At(280 - 48, 8)) << "\"stop 0\"";
    // 241 updates bring the timer from 300 to 59. The frame drawn in between does not count it
    // down.
    Step({}, 300 - 59);
    ASSERT_EQ(59, mGame->GetStopTimer());
    screen = DrawFrame();
    // The position tells the number of digits: a lone digit starts at column 272 and leaves 271
    // empty, where a second digit would have moved the start to 264.
    EXPECT_EQ(WHITE, screen.At(280 - 8, 16)) << "\"9\"";
    EXPECT_EQ(background, screen.At(280 - 9, 16));
    Step({}, 59);
    screen = DrawFrame();
    EXPECT_FALSE(RowHasColour(screen, 16, 200, 279, WHITE));
}

TEST_F(GameDrawTest, NoSpellNoDisplay)
{
    ASSERT_NE(nullptr, LoadLevel(WalledLevel(40, 22)));
    const VirtualScreen screen = DrawFrame();
    for (int y = 8; y < 24; y++)
        EXPECT_FALSE(RowHasColour(screen, y, 160, 311, WHITE)) << y;
}

TEST_F(GameDrawTest, AHurtShowsRedForExactlyOneDrawnFrame)
{
    ASSERT_NE(nullptr, LoadLevel(WalledLevel(30, 20)));
    Step();
    VirtualScreen screen = DrawFrame();
    EXPECT_NE(RED, screen.At(0, 0));
    // The flash is requested outside an update and must survive the next Step, as only drawing
    // uses it up.
    mGame->GetPlayer()->Hurt();
    Step();  // a frame that is not drawn keeps the flash for the next drawn one
    screen = DrawFrame();
    EXPECT_EQ(RED, screen.At(0, 0)) << "around the level";
    EXPECT_EQ(RED, screen.At(40 + 8 + 3, 8 + 8 + 3)) << "in an empty cell";
    EXPECT_EQ(TileColour("wall"), screen.At(40, 8)) << "the level is drawn over it";
    // Drawn again with no Step in between, so it is the previous draw that ended the flash, not
    // the passing of game time.
    screen = DrawFrame();
    EXPECT_NE(RED, screen.At(0, 0));
}

TEST_F(GameDrawTest, DeathScreenDarkensTheLevelAndWritesTheTombstone)
{
    // The "2" gives the level a spell display, without which the check that death hides it would
    // prove nothing.
    ASSERT_NE(nullptr, LoadLevel(WalledLevel(40, 22, "2")));
    Step();
    // The translucent fill blends the way the last picture drawn set up; in the game there
    // always was one, so draw a frame with the player first.
    DrawFrame();
    Type("zap");
    Step();
    ASSERT_EQ(LEVEL_DEAD, mGame->GetState());
    const VirtualScreen screen = DrawFrame();

    const Rgb wall = TileColour("wall");
    // The darkened wall keeps 40 percent of each channel: a channel of 200 would become 80. The
    // comparisons allow 2 either way for rounding in the blend.
    const Rgb dark = {static_cast<uint8_t>(std::lround(wall.r * 0.4)), static_cast<uint8_t>(std::lround(wall.g * 0.4)),
                      static_cast<uint8_t>(std::lround(wall.b * 0.4))};
    const Rgb seen = screen.At(0, 0);
    EXPECT_NEAR(dark.r, seen.r, 2);
    EXPECT_NEAR(dark.g, seen.g, 2);
    EXPECT_NEAR(dark.b, seen.b, 2);

    float r, g, b;
    // The hue moves on 35 degrees per frame and wraps at 360: frame 11 gives 385 % 360 = 25. The
    // results run from 0 to 1, hence the factor 255 below.
    HlsToRgb(static_cast<float>((mGame->GetFrameCount() * 35) % 360), 0.75f, 1.0f, r, g, b);
    struct Line
    {
        int y;
        int characters;
        bool cycling;
        bool freeAbove;  // the row above the line is not text
    };
    // The lines form two pairs, at 64 and 72 in the cycling colour and at 88 and 96 in white. The
    // second of each pair touches the line above it, so its freeAbove is false.
    const Line lines[] = {{64, 34, true, true}, {72, 34, true, false}, {88, 18, false, true}, {96, 31, false, false}};
    for (const Line& line : lines)
    {
        // Centred text: 34 characters take 272 pixels and start at x 24, while 18 characters start
        // at 88.
        const int x = (320 - 8 * line.characters) / 2;
        const Rgb first = screen.At(x, line.y);
        if (line.cycling)
        {
            EXPECT_NEAR(r * 255, first.r, 2) << line.y;
            EXPECT_NEAR(g * 255, first.g, 2) << line.y;
            EXPECT_NEAR(b * 255, first.b, 2) << line.y;
        }
        else
            EXPECT_EQ(WHITE, first) << line.y;
        // The pixel to the left must differ, which pins the start of the line; with the check at y
        // + 7 it also fixes the glyph's height at eight rows.
        EXPECT_NE(first, screen.At(x - 1, line.y)) << "starts at " << x;
        EXPECT_EQ(first, screen.At(x, line.y + 7)) << line.y;
        if (line.freeAbove)
        {
            EXPECT_NE(first, screen.At(x, line.y - 1)) << line.y;
        }
    }
    EXPECT_FALSE(RowHasColour(screen, 80, 0, 319, WHITE)) << "one empty line between them";
    EXPECT_FALSE(RowHasColour(screen, 0, 160, 319, WHITE)) << "no spell display";

    Step({SDLK_r});
    const VirtualScreen restarted = DrawFrame();
    // The wall is back at full colour, so restarting also removed the dark fill.
    EXPECT_EQ(wall, restarted.At(0, 0));
    EXPECT_TRUE(RowHasColour(restarted, 0, 160, 319, WHITE)) << "the spell display is back";
}

TEST_F(GameDrawTest, AFinishedLevelIsDrawnWithoutThePlayerAndTheDisplay)
{
    ASSERT_NE(nullptr, LoadLevel(WalledLevel(40, 22, "2")));
    Step();
    // Cell (20, 20) is where the player starts, so the exit appears right under the player and the
    // next update finishes the level.
    mGame->GetTileMap()->SetTile(LAYER_TILES, 20, 20, "exit");
    Step();
    ASSERT_TRUE(mGame->IsComplete());
    const VirtualScreen screen = DrawFrame();
    // The centre of that same cell, where the player's sprite would cover the exit if it were
    // still drawn.
    EXPECT_EQ(TileColour("exit"), screen.At(20 * 8 + 4, 20 * 8 + 4));
    EXPECT_FALSE(RowHasColour(screen, 0, 160, 319, WHITE));
}

TEST_F(GameDrawTest, PreviewShowsTilesOnly)
{
    ASSERT_NE(nullptr, LoadLevel(WalledLevel(40, 22, "2")));
    Step();
    // Leaves a flash waiting, so that the preview has something to ignore.
    mGame->GetPlayer()->Hurt();
    RenderSys::Get()->BeginFrame();
    mGame->DrawPreview();
    const VirtualScreen screen = ReadVirtualScreen();
    RenderSys::Get()->EndFrame();
    EXPECT_EQ(TileColour("wall"), screen.At(0, 0));
    EXPECT_NE(SpriteColour("tavrin"), screen.At(20 * 8 + 4, 20 * 8 + 4));
    EXPECT_FALSE(RowHasColour(screen, 8, 160, 311, WHITE)) << "no spell display";
    EXPECT_NE(RED, screen.At(12, 12)) << "no flash";
}

// Calm flashes are the render system's, which every test makes anew: nothing to put back.
class CalmFlashesTest : public GameDrawTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first: it makes the render system that the next line
        // changes.
        GameDrawTest::SetUp();
        RenderSys::Get()->SetCalmFlashes(true);
    }
};

TEST_F(CalmFlashesTest, AHurtShowsAsATwoPixelRedFrameAroundTheLevelForOneDrawnFrame)
{
    ASSERT_NE(nullptr, LoadLevel(WalledLevel(30, 20)));  // cells 40..279 x 8..167 on the screen
    Step();
    DrawFrame();
    mGame->GetPlayer()->Hurt();
    Step();
    const VirtualScreen screen = DrawFrame();
    struct Point
    {
        const char* where;
        int x, y;
        bool red;
    };
    // The frame takes the level's outer two pixels: columns 40, 41, 278 and 279, rows 8, 9, 166
    // and 167. Unlike the full flash, it is drawn over the walls, so wall shows again only from
    // the third pixel.
    const Point points[] = {
        {"outside the level", 0, 0, false},
        {"left of the level", 39, 80, false},
        {"top-left corner", 40, 8, true},
        {"second pixel in", 41, 9, true},
        {"third pixel in: the wall", 42, 10, false},
        {"bottom-right corner", 279, 167, true},
        {"right edge", 278, 80, true},
        {"bottom edge", 160, 166, true},
        {"an empty cell inside", 51, 19, false},
    };
    // Compares two yes-or-no answers, so a point expected not to be red may have any other colour.
    for (const Point& p : points)
        EXPECT_EQ(p.red, screen.At(p.x, p.y) == RED) << p.where;
    EXPECT_EQ(TileColour("wall"), screen.At(42, 10));
    const VirtualScreen next = DrawFrame();
    EXPECT_NE(RED, next.At(40, 8));
}

TEST_F(CalmFlashesTest, TheDeathScreenColourStepsEveryEighthFrame)
{
    ASSERT_NE(nullptr, LoadLevel(WalledLevel(40, 22)));
    Step();
    DrawFrame();
    Type("zap");
    Step();
    ASSERT_EQ(LEVEL_DEAD, mGame->GetState());
    const int x = (320 - 8 * 34) / 2;  // the first tombstone line, in the cycling colour
    std::vector<Rgb> seen;
    for (int i = 0; i < 24; i++)
    {
        const VirtualScreen screen = DrawFrame();
        float r, g, b;
        // The integer division comes before the multiplication, so the hue holds for eight frames:
        // counts 8 to 15 all give 35, and 16 gives 70.
        HlsToRgb(static_cast<float>((mGame->GetFrameCount() / 8 * 35) % 360), 0.75f, 1.0f, r, g, b);
        const Rgb colour = screen.At(x, 64);
        EXPECT_NEAR(r * 255, colour.r, 2) << mGame->GetFrameCount();
        EXPECT_NEAR(g * 255, colour.g, 2) << mGame->GetFrameCount();
        EXPECT_NEAR(b * 255, colour.b, 2) << mGame->GetFrameCount();
        // Only a change from the previous frame's colour is stored, so each run of equal frames
        // counts once.
        if (seen.empty() || seen.back() != colour)
            seen.push_back(colour);
        // Comes after the checks, so the picture and the expected hue use the same frame count.
        Step();
    }
    // Where the first frame falls decides the number: counts 8 to 31 cover three groups of eight,
    // but 10 to 33 touch four.
    EXPECT_GE(seen.size(), 3u);
    EXPECT_LE(seen.size(), 4u) << "24 frames hold three or four colours, not 24";
}
