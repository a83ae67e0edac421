// scrolly_test.cpp -- where the scroller puts its characters, and what it writes into an image
#include <gtest/gtest.h>

#include "cracktro/intro_test_fixture.h"
#include "cracktro/scrolly.h"
#include "rendering/image.h"

using namespace intro_fixture;

namespace
{

// Checks the scroller in two stages: first the list of characters and positions it computes, then
// the pixels it draws from them. The fixture prepares the font files before each test, and
// MakeScrolly advances a new scroller by a given number of updates. Expected values rest on a
// pitch of 6 pixels, a shift of one pixel per update and the known glyph colours.
class ScrollyTest : public IntroTest
{
protected:
    void SetUp() override
    {
        IntroTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it is checked
        // before going on.
        if (!HasFatalFailure())
            PrepareData({});
    }
};

Scrolly MakeScrolly(const std::string& text, int updates)
{
    Scrolly scrolly(text);
    for (int i = 0; i < updates; i++)
        scrolly.Update();
    return scrolly;
}

struct PlacementCase
{
    const char* name;
    const char* text;
    int updates;
    int slot;  // index into the frame's visible characters
    char character;
    int x, y;
};

TEST_F(ScrollyTest, PlacesCharactersAtTheFixedPitchOnTheWave)
{
    // Worked cases: slot 16 of a 7-letter text is letter 16 % 7 = 2, 'C', at x = 16 * 6 = 96.
    // After 15 updates two whole pitches (12 pixels) have gone by, so slot 0 is 'C' at 12 - 15 =
    // -3.
    const PlacementCase cases[] = {
        {"start: first character at the left edge on the base row", "ABCDEFG", 0, 0, 'A', 0, 115},
        {"next character one pitch on", "ABCDEFG", 0, 1, 'B', 6, 115},
        {"seven pixels on: the second character, one pixel off the edge", "ABCDEFG", 7, 0, 'B', -1, 120},
        {"the text repeats without a gap", "ABC", 0, 3, 'A', 18, 117},
        {"wave crest along the line", "ABCDEFG", 0, 16, 'C', 96, 124},
        {"wave trough truncates toward zero", "ABCDEFG", 0, 47, 'F', 282, 106},
        {"the wave travels with time", "ABCDEFG", 15, 0, 'C', -3, 124},
    };
    for (const PlacementCase& c : cases)
    {
        Scrolly scrolly = MakeScrolly(c.text, c.updates);
        std::vector<ScrollyGlyph> glyphs = scrolly.GetVisibleGlyphs();
        // Guards the indexing below; failing here ends the whole test, not just this case.
        ASSERT_LT(c.slot, static_cast<int>(glyphs.size())) << c.name;
        EXPECT_EQ(c.character, glyphs[c.slot].character) << c.name;
        EXPECT_EQ(c.x, glyphs[c.slot].x) << c.name;
        EXPECT_EQ(c.y, glyphs[c.slot].y) << c.name;
    }
}

TEST_F(ScrollyTest, DrawsFiftyFourCharactersAcrossTheScreen)
{
    // 5 and 6 lie on either side of one full pitch, and 1000 is far beyond the two-letter text.
    // Unshifted, the last of 54 slots starts at 53 * 6 = 318, still inside a 320-pixel row.
    for (int updates : {0, 5, 6, 1000})
        EXPECT_EQ(54u, MakeScrolly("AB", updates).GetVisibleGlyphs().size()) << updates << " updates";
}

TEST_F(ScrollyTest, EmptyTextDrawsNothingAndDoesNotCrash)
{
    Scrolly scrolly("");
    scrolly.Update();
    EXPECT_TRUE(scrolly.GetVisibleGlyphs().empty());
    Image canvas(320, 176);
    scrolly.Draw(&canvas);
    EXPECT_FALSE(canvas.IsDirty());
}

// Reads one pixel of the image as RGB, or nothing (alpha 0) as black.
Rgb PixelAt(const Image& image, int x, int y)
{
    unsigned char r, g, b, a;
    image.GetPixel(x, y, r, g, b, a);
    // Untouched pixels thus compare equal to a black expectation, whatever colour they carry under
    // alpha 0.
    return a ? Rgb{r, g, b} : Rgb{0, 0, 0};
}

TEST_F(ScrollyTest, DrawCopiesGlyphsInTheirOwnColoursAndClipsAtTheEdge)
{
    const Rgb none = {0, 0, 0};
    struct Probe
    {
        const char* name;
        int updates;
        int x, y;
        Rgb expected;
    };
    // Unshifted, A covers x 0 to 2 and B x 6 to 9, both on rows 115 to 119. After 7 updates B
    // starts at x = -1 on row 120: its first column is cut off and the other three land on x 0 to
    // 2.
    const Probe probes[] = {
        {"A at the left edge, top row", 0, 0, 115, GLYPH_A},
        {"A's last column", 0, 2, 119, GLYPH_A},
        {"the gap after the narrow A", 0, 3, 117, none},
        {"B one pitch on", 0, 6, 115, GLYPH_B},
        {"B's fourth column", 0, 9, 119, GLYPH_B},
        {"nothing above the letters", 0, 0, 114, none},
        {"B cut by the left edge keeps its other columns", 7, 0, 120, GLYPH_B},
        {"B cut by the left edge: its last column", 7, 2, 124, GLYPH_B},
        {"B cut by the left edge: nothing after it", 7, 3, 122, none},
    };
    for (const Probe& probe : probes)
    {
        // A new canvas for each probe keeps pixels of an earlier scroll position out of the
        // reading.
        Image canvas(320, 176);
        MakeScrolly("AB", probe.updates).Draw(&canvas);
        EXPECT_EQ(probe.expected, PixelAt(canvas, probe.x, probe.y)) << probe.name;
    }
}

}  // namespace
