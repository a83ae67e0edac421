// cracktro_app_state_test.cpp -- the intro's counters, its composed frames read back from the
// screen, its leave keys, and what it does without its pictures
#include <gtest/gtest.h>

#include <memory>

#include "app_state/app_state_manager.h"
#include "app_state/cracktro_app_state.h"
#include "cracktro/intro_test_fixture.h"
#include "cracktro/scrolly.h"
#include "rendering/render_sys.h"

using namespace intro_fixture;

namespace
{

// Where the fixture logo and raster land on the 320-wide canvas.
const int LOGO_X = (320 - LOGO_SIZE_X) / 2;  // 148
const int LOGO_Y = 16;
const int RASTER_X = (320 - RASTER_SIZE_X) / 2;  // 140
// Expected wherever nothing was painted over the cleared screen, such as the ends of shifted
// reflection rows or the area of a missing background.
const Rgb BLACK = {0, 0, 0};

// Shared base of the plain tests and of the missing-picture tests below. The tests count updates
// from the end of construction, and the constructor has already done one, so a fresh intro stands
// at frame count 1 and has used raster phase 0.
class CracktroAppStateTest : public IntroTest
{
protected:
    std::unique_ptr<CracktroAppState> MakeIntro(const std::set<std::string>& omittedPictures = {})
    {
        // The data must be in place before the intro is built, because the constructor loads the
        // pictures and reports the missing ones.
        PrepareData(omittedPictures);
        return std::make_unique<CracktroAppState>();
    }

    // A zero or negative count does nothing. Callers pass the difference to the previous case, so
    // their tables must be in ascending order or a case is tested at the wrong update.
    static void Advance(CracktroAppState& intro, int updates)
    {
        for (int i = 0; i < updates; i++)
            intro.Update();
    }

    // Draws without updating, so several frames can be taken along one run without shifting its
    // update count. The pixels are read after Draw and before EndFrame, while the frame is still
    // open.
    static VirtualScreen DrawFrame(CracktroAppState& intro)
    {
        RenderSys::Get()->BeginFrame();
        intro.Draw();
        VirtualScreen screen = ReadVirtualScreen();
        RenderSys::Get()->EndFrame();
        return screen;
    }
};

// The colour an outline stamp of that hue is painted in.
Rgb OutlineColour(int hue)
{
    float r, g, b;
    HlsToRgb(static_cast<float>(hue), 0.6f, 1.0f, r, g, b);
    // The casts drop the fraction instead of rounding. Probes compare colours for exact equality,
    // so even a difference of one in a channel would fail.
    return Rgb{static_cast<uint8_t>(r * 255), static_cast<uint8_t>(g * 255), static_cast<uint8_t>(b * 255)};
}

struct Probe
{
    const char* name;
    int x, y;
    Rgb expected;
};

// Uses EXPECT, so a wrong pixel does not hide the results of the probes after it. The context
// tells apart calls that use the same probe names.
void ExpectProbes(const VirtualScreen& screen, const std::vector<Probe>& probes, const std::string& context)
{
    for (const Probe& probe : probes)
        EXPECT_EQ(probe.expected, screen.At(probe.x, probe.y)) << context << ": " << probe.name;
}

TEST_F(CracktroAppStateTest, FirstFrameShowsTheSecondLogoOverTheRasterWithItsOutline)
{
    // Has to exist before the intro is built, or assertions raised in the constructor would be
    // missed.
    AssertionRecorder assertions;
    std::unique_ptr<CracktroAppState> intro = MakeIntro();
    VirtualScreen screen = DrawFrame(*intro);

    // Drawn after one update: frame count 1, stamp hues 15 (front), 60 and 105 (back).
    ExpectProbes(screen,
                 {
                     {"logo body", LOGO_X + 10, LOGO_Y + 6, SECOND_LOGO},
                     {"front stamp on the ring", LOGO_X, LOGO_Y + 5, OutlineColour(15)},
                     {"middle stamp beyond the right edge", LOGO_X + 25, LOGO_Y + 5, OutlineColour(60)},
                     {"back stamp furthest out", LOGO_X + 27, LOGO_Y + 5, OutlineColour(105)},
                     {"middle stamp over the body's top-left corner", LOGO_X + 2, LOGO_Y + 2, OutlineColour(60)},
                     {"back stamp further inside", LOGO_X + 4, LOGO_Y + 4, OutlineColour(105)},
                     {"body clear of every stamp", LOGO_X + 6, LOGO_Y + 6, SECOND_LOGO},
                     {"raster beside the logo", RASTER_X + 2, 21, RASTER},
                     {"background", 40, 60, BackgroundAt(40, 60)},
                 },
                 "first frame");
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(assertions.IsEmpty()) << assertions.GetConditions().front();
}

// Both probes lie on rows the bar covers in all three cases: row 22 where it crosses the logo, and
// row 21 at column 142, left of the logo's edge at 148. The second probe proves that the bar is
// drawn at all, so a hidden bar in the first one really means that it is behind.
TEST_F(CracktroAppStateTest, RasterPassesInFrontOfTheLogoOnlyInTheMiddleOfItsCycle)
{
    struct Case
    {
        int updates;  // after construction; the raster then covers rows 19 or 20 to 23
        Rgb expected;
    };
    const Case cases[] = {{0, SECOND_LOGO}, {50, RASTER}, {101, SECOND_LOGO}};
    std::unique_ptr<CracktroAppState> intro = MakeIntro();
    int done = 0;
    for (const Case& c : cases)
    {
        Advance(*intro, c.updates - done);
        done = c.updates;
        VirtualScreen screen = DrawFrame(*intro);
        EXPECT_EQ(c.expected, screen.At(LOGO_X + 10, LOGO_Y + 6)) << c.updates << " updates: where bar and logo cross";
        EXPECT_EQ(RASTER, screen.At(RASTER_X + 2, 21)) << c.updates << " updates: the bar beside the logo";
    }
}

// The cycle has 101 phases, 0 to 100. After n updates the phase last used is n modulo 101 and
// GetRasterPhase gives the one after it: 126 updates used phase 25 and report 26. The bar swings
// 16 rows either way around row 20. It changes sides at rows 36 and 4, where it is clear of the
// logo body, so the switch cannot be seen as a jump.
TEST_F(CracktroAppStateTest, RasterSwingsThroughItsCycleAndChangesSidesAtTheTurningPoints)
{
    struct Case
    {
        int updates;  // after construction
        int phase;    // the next phase to be used
        bool inFront;
        int rasterY;
    };
    const Case cases[] = {
        {0, 1, false, 20},                                              // phase 0: centred on the logo (row 16 + 6 - 2)
        {24, 25, false, 35},  {25, 26, true, 36},                       // phase 25: lowest point, comes to the front
        {50, 51, true, 19},   {74, 75, true, 4},   {75, 76, false, 4},  // phase 75: highest point, goes behind
        {99, 100, false, 18}, {100, 0, false, 20},                      // phase 100 is the last of the cycle
        {101, 1, false, 20},  {126, 26, true, 36},                      // the next cycle turns at the same points
    };
    std::unique_ptr<CracktroAppState> intro = MakeIntro();
    int done = 0;
    for (const Case& c : cases)
    {
        Advance(*intro, c.updates - done);
        done = c.updates;
        EXPECT_EQ(c.phase, intro->GetRasterPhase()) << c.updates << " updates";
        EXPECT_EQ(c.inFront, intro->IsRasterInFront()) << c.updates << " updates";
        EXPECT_EQ(c.rasterY, intro->GetRasterY()) << c.updates << " updates";
        EXPECT_EQ(RASTER_X, intro->GetRasterX()) << c.updates << " updates";
    }
}

// Update numbers 0 to 599 show the second logo, 600 to 1199 the first, and 1200 starts over. The
// cases sit on both sides of each switch.
TEST_F(CracktroAppStateTest, LogoPairsTakeTurnsEverySixHundredUpdates)
{
    struct Case
    {
        int updates;  // after construction, which has done update 0
        Rgb body;
    };
    // The raster phases here are the remainders by 101: 0, 94, 95, 88 and 89. All are outside 25
    // to 74, the phases with the bar in front. Other update counts need the same check, since the
    // bar could cover the probed pixel.
    const Case cases[] = {
        {0, SECOND_LOGO}, {599, SECOND_LOGO}, {600, FIRST_LOGO}, {1199, FIRST_LOGO}, {1200, SECOND_LOGO}};
    std::unique_ptr<CracktroAppState> intro = MakeIntro();
    int done = 0;
    for (const Case& c : cases)
    {
        Advance(*intro, c.updates - done);
        done = c.updates;
        // At these phases the raster is behind the logo, so the body shows.
        ASSERT_FALSE(intro->IsRasterInFront()) << c.updates;
        EXPECT_EQ(c.body, DrawFrame(*intro).At(LOGO_X + 10, LOGO_Y + 6)) << c.updates << " updates";
    }
}

// The front hue is 15 times the frame count, the middle one 45 degrees further and the back one
// 90, each modulo 360. At frame 23 that is 345, then 390 and 435, which wrap to 30 and 75; at
// frame 24 the front itself wraps to 0.
TEST_F(CracktroAppStateTest, OutlineHuesCycleFifteenDegreesPerUpdateAndWrap)
{
    struct Case
    {
        int frameCount;  // at the draw
        int front, middle, back;
    };
    const Case cases[] = {{1, 15, 60, 105}, {23, 345, 30, 75}, {24, 0, 45, 90}};
    std::unique_ptr<CracktroAppState> intro = MakeIntro();
    for (const Case& c : cases)
    {
        // Steps from the intro's own frame count, so the one update done by the constructor needs
        // no correction: the first case advances by 0.
        Advance(*intro, c.frameCount - intro->GetFrameCount());
        VirtualScreen screen = DrawFrame(*intro);
        const std::string context = "frame " + std::to_string(c.frameCount);
        ExpectProbes(screen,
                     {
                         {"front", LOGO_X, LOGO_Y + 5, OutlineColour(c.front)},
                         {"middle", LOGO_X + 25, LOGO_Y + 5, OutlineColour(c.middle)},
                         {"back", LOGO_X + 27, LOGO_Y + 5, OutlineColour(c.back)},
                     },
                     context);
    }
}

// Going down the screen, the reflection reads the canvas from the bottom up, about four canvas
// rows for each row shown: 34 rows down it has come from row 140 to row 3. Column 100 is left of
// both bar and logo, so the expected colour is plain background.
TEST_F(CracktroAppStateTest, ReflectionMirrorsTheCanvasSqueezedAndRippled)
{
    std::unique_ptr<CracktroAppState> intro = MakeIntro();
    VirtualScreen screen = DrawFrame(*intro);
    // At frame count 1 the reflection rows (141 + i) read these source rows with these shifts.
    struct Case
    {
        int i;
        int sourceRow;
        int shift;
    };
    const Case cases[] = {{0, 140, 0}, {2, 131, 4}, {7, 111, -3}, {34, 3, 4}};
    for (const Case& c : cases)
    {
        const int row = 141 + c.i;
        const std::string context = "reflection row " + std::to_string(row);
        // A pixel at x shows the canvas at x + shift. With shift 4, column 100 reads column 104,
        // column 315 reads the last one, 319, and column 316 would read 320, which does not exist.
        EXPECT_EQ(BackgroundAt(100 + c.shift, c.sourceRow), screen.At(100, row)) << context;
        if (c.shift > 0)
        {
            // Reads beyond the right edge are transparent: the cleared screen shows.
            EXPECT_EQ(BLACK, screen.At(320 - c.shift, row)) << context;
            EXPECT_EQ(BackgroundAt(319, c.sourceRow), screen.At(319 - c.shift, row)) << context;
        }
        if (c.shift < 0)
        {
            // With shift -3, column 2 would read canvas column -1 and stays black, while column 3
            // reads column 0.
            EXPECT_EQ(BLACK, screen.At(-c.shift - 1, row)) << context;
            EXPECT_EQ(BackgroundAt(0, c.sourceRow), screen.At(-c.shift, row)) << context;
        }
    }
}

TEST_F(CracktroAppStateTest, ScrollerIsDrawnIntoTheFrame)
{
    std::unique_ptr<CracktroAppState> intro = MakeIntro();
    // Find the scroller's first glyph the fixture font has and check that it shows.
    for (int updates = 0; updates < 2000; updates += 50)
    {
        // The limits on x keep the glyph's start on the screen and well left of the bar at 140 and
        // the logo at 148, which could otherwise cover it.
        for (const ScrollyGlyph& glyph : intro->GetScrolly()->GetVisibleGlyphs())
            if (glyph.character == 'A' && glyph.x >= 0 && glyph.x < 100)
            {
                // No update comes between reading the glyph's position and drawing, so the
                // position still holds for this frame.
                VirtualScreen screen = DrawFrame(*intro);
                EXPECT_EQ(GLYPH_A, screen.At(glyph.x + 1, glyph.y + 2));
                return;
            }
        Advance(*intro, 50);
    }
    FAIL() << "the scroller text never showed an A";
}

// All cases share one intro, so the counters are read just before each update and compared by
// their step. The phase stays far below 100 here; with many more advancing cases the wrap to 0
// would break the phase + step check.
TEST_F(CracktroAppStateTest, LeaveKeysStopTheUpdateOnlyOnTheFrameTheyGoDown)
{
    struct Case
    {
        const char* name;
        int previousKey;  // down in the frame before (0: none)
        int key;          // down in this frame
        bool advances;
    };
    const Case cases[] = {
        {"Escape pressed", 0, SDLK_ESCAPE, false},
        {"Space pressed", 0, SDLK_SPACE, false},
        {"Space held from the frame before", SDLK_SPACE, SDLK_SPACE, true},
        {"Escape held from the frame before", SDLK_ESCAPE, SDLK_ESCAPE, true},
        {"another key pressed", 0, SDLK_RETURN, true},
    };
    std::unique_ptr<CracktroAppState> intro = MakeIntro();
    for (const Case& c : cases)
    {
        // A fresh manager takes the level selection each leave key queues.
        AppStateManager::Create();
        // Two calls make two frames: the same key in both counts as held, while 0 followed by a
        // key counts as going down now.
        PressKeys({c.previousKey});
        PressKeys({c.key});
        const int frameCount = intro->GetFrameCount();
        const int phase = intro->GetRasterPhase();
        const int scroll = intro->GetScrolly()->GetScroll();
        intro->Update();
        const int step = c.advances ? 1 : 0;
        EXPECT_EQ(frameCount + step, intro->GetFrameCount()) << c.name;
        EXPECT_EQ(phase + step, intro->GetRasterPhase()) << c.name;
        EXPECT_EQ(scroll + step, intro->GetScrolly()->GetScroll()) << c.name;
    }
    AppStateManager::Destroy();
}

// The two counts are separate: a missing bar adds to mLogoRaster and not to mLogo. Missing outline
// shapes or a missing background raise neither, and the intro just draws without them.
struct MissingCase
{
    const char* name;
    std::set<std::string> omitted;
    int logoAssertions;  // during construction
    int rasterAssertions;
    std::vector<Probe> probes;
};

// Googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// MissingCase. Without it a failure would print the parameter as raw bytes.
void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }

class CracktroMissingPictureTest : public CracktroAppStateTest, public ::testing::WithParamInterface<MissingCase>
{
};

TEST_P(CracktroMissingPictureTest, IsReportedAndNothingIsDrawnThroughIt)
{
    const MissingCase& c = GetParam();
    AssertionRecorder assertions;
    std::unique_ptr<CracktroAppState> intro = MakeIntro(c.omitted);
    EXPECT_EQ(c.logoAssertions, assertions.Count("mLogo"));
    EXPECT_EQ(c.rasterAssertions, assertions.Count("mLogoRaster"));
    ExpectProbes(DrawFrame(*intro), c.probes, c.name);
    // Run on across both logo switches: nothing may be drawn or copied through the gaps.
    Advance(*intro, 1200);
    DrawFrame(*intro);
}

// Built from the fixture's own list, so a picture added there is left out here as well.
const std::set<std::string> ALL_PICTURES(std::begin(INTRO_PICTURES), std::end(INTRO_PICTURES));

// The outline probes use row 24 (LOGO_Y + 8), just below the bar's rows 20 to 23 in the first
// frame; on row 21, used elsewhere, the bar would show instead of the background. The lambda turns
// the case names into test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Pictures, CracktroMissingPictureTest,
    ::testing::Values(
        MissingCase{
            "EveryPicture",
            ALL_PICTURES,
            2,
            1,
            {{"logo", LOGO_X + 10, LOGO_Y + 6, BLACK}, {"background", 40, 60, BLACK}, {"reflection", 100, 150, BLACK}}},
        MissingCase{"FirstLogo", {"logo.png"}, 1, 0, {{"second logo shows", LOGO_X + 10, LOGO_Y + 6, SECOND_LOGO}}},
        MissingCase{"SecondLogo",
                    {"logo2.png"},
                    1,
                    0,
                    {{"no logo", LOGO_X + 10, LOGO_Y + 6, BackgroundAt(LOGO_X + 10, LOGO_Y + 6)},
                     {"no outline without its logo", LOGO_X, LOGO_Y + 8, BackgroundAt(LOGO_X, LOGO_Y + 8)}}},
        MissingCase{"OutlineShapes",
                    {"logo_white.png", "logo2_white.png"},
                    0,
                    0,
                    {{"logo", LOGO_X + 10, LOGO_Y + 6, SECOND_LOGO},
                     {"no outline", LOGO_X, LOGO_Y + 8, BackgroundAt(LOGO_X, LOGO_Y + 8)}}},
        MissingCase{"Raster",
                    {"logo_raster.png"},
                    0,
                    1,
                    {{"logo", LOGO_X + 10, LOGO_Y + 6, SECOND_LOGO},
                     {"no raster", RASTER_X + 2, 21, BackgroundAt(RASTER_X + 2, 21)}}},
        MissingCase{"Background",
                    {"background.png"},
                    0,
                    0,
                    {{"logo", LOGO_X + 10, LOGO_Y + 6, SECOND_LOGO}, {"no background", 40, 60, BLACK}}}),
    [](const ::testing::TestParamInfo<MissingCase>& caseInfo) { return std::string(caseInfo.param.name); });

// With no background to paint over the last frame, the bar drawn at row 37 would still be there in
// the second frame if the canvas were not cleared. The first draw is therefore part of the test,
// not only a check of the position.
TEST_F(CracktroAppStateTest, WithoutBackgroundTheMovingPartsLeaveNoTrails)
{
    std::unique_ptr<CracktroAppState> intro = MakeIntro({"background.png"});
    Advance(*intro, 25);  // phase 25: the raster at its lowest, rows 36 to 39
    EXPECT_EQ(RASTER, DrawFrame(*intro).At(RASTER_X + 2, 37));
    Advance(*intro, 50);  // phase 75: at its highest, rows 4 to 7
    VirtualScreen screen = DrawFrame(*intro);
    EXPECT_EQ(RASTER, screen.At(RASTER_X + 2, 5));
    EXPECT_EQ(BLACK, screen.At(RASTER_X + 2, 37));
}

}  // namespace
