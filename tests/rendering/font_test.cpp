// font_test.cpp -- bitmap and TrueType fonts, the font manager and the game's two bitmap fonts
#include "rendering/bitmap_font.h"

#include "rendering/font_manager.h"
#include "rendering/image.h"
#include "rendering/render_sys.h"
#include "rendering/tt_font.h"
#include "support/gl_test.h"
#include "support/png_io.h"
#include "support/test_support.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Also the background: the drawing tests expect it wherever no glyph lands.
const Rgb BLACK = {0, 0, 0};
const Rgb WHITE = {255, 255, 255};
const Rgb GREEN = {0, 255, 0};
// A system font outside the project. Where it is not installed, copy_file throws and the tests
// that need it fail.
const char* DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Glyph image of the test font, 10 x 4: 'a' is a white 5 x 4 block at (0, 0), 'b' a green 3 x 4
// block at (6, 0); the rest is transparent.
std::vector<uint8_t> GlyphPixels()
{
    // Starts as all zeros, so the columns left alone below, 5 and 9, stay fully transparent.
    std::vector<uint8_t> rgba(10 * 4 * 4, 0);
    for (int y = 0; y < 4; ++y)
    {
        for (int x = 0; x < 10; ++x)
        {
            // Four bytes per pixel in the order red, green, blue, alpha, row by row. Pixel (6, 1)
            // starts at byte (10 + 6) * 4 = 64.
            uint8_t* p = &rgba[(y * 10 + x) * 4];
            if (x < 5)
            {
                p[0] = p[1] = p[2] = p[3] = 255;
            }
            else if (x >= 6 && x < 9)
            {
                // Sets only green and alpha; red and blue keep their 0.
                p[1] = p[3] = 255;
            }
        }
    }
    return rgba;
}

// The height of 8 differs from the glyphs' 4 rows on purpose of the checks: it shows that line
// height is read from the file and not from the letters. The image name is looked up beside the
// .fnt file.
const char* TEST_FNT = "<font image=\"glyphs.png\" height=\"8\">\n"
                       "  <letter char=\"a\" x=\"0\" y=\"0\" sizeX=\"5\" sizeY=\"4\"/>\n"
                       "  <letter char=\"b\" x=\"6\" y=\"0\" sizeX=\"3\" sizeY=\"4\"/>\n"
                       "</font>\n";

// A folder with the glyph image and a .fnt file beside it.
class FontFiles
{
public:
    // The image is written once up front, so every .fnt file written later finds it in the same
    // folder.
    FontFiles()
    {
        std::filesystem::create_directories(mDir.Join("fonts"));
        EXPECT_TRUE(WritePng(mDir.Join("fonts/glyphs.png"), 10, 4, GlyphPixels()));
    }
    // Returns the full path. Writing the same name again replaces the earlier file, which lets a
    // loop of cases reuse one name.
    std::string Write(const std::string& name, const std::string& xml) const
    {
        return mDir.WriteFile("fonts/" + name, xml);
    }
    const TempDir& Dir() const { return mDir; }

private:
    TempDir mDir;
};

class BitmapFontTest : public GlTest
{
protected:
    // Writes the file anew on every call, so a test may load it at several scales. The caller owns
    // the font and checks it for null.
    std::unique_ptr<BitmapFont> Load(float scale = 1.0f)
    {
        return std::unique_ptr<BitmapFont>(BitmapFont::Create(mFiles.Write("test.fnt", TEST_FNT), scale));
    }
    FontFiles mFiles;
};

// Each known glyph takes its width plus one pixel, times the scale: 'a' is 5 + 1 = 6 and 'b' is 3
// + 1 = 4, so "ab" is 10. The gap after the last glyph counts too.
TEST_F(BitmapFontTest, MeasuresTextWithAOnePixelGapPerGlyph)
{
    struct Case
    {
        float scale;
        const char* text;
        int width;
    };
    // At scale 1.5 the advances are 9 and 6, at 0.5 they are 3 and 2. The unknown '?' adds neither
    // width nor gap.
    const Case cases[] = {
        {1.0f, "", 0},      {1.0f, "a", 6},    {1.0f, "ab", 10}, {1.0f, "a?b", 10},  // no glyph: no width
        {1.0f, "??", 0},    {1.0f, "bab", 14}, {2.0f, "ab", 20}, {1.5f, "ab", 15},   // 9 + 6
        {0.5f, "abab", 10},                                                          // 3 + 2 + 3 + 2
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<BitmapFont> font = Load(c.scale);
        ASSERT_NE(nullptr, font);
        EXPECT_EQ(c.width, font->GetTextWidth(c.text)) << "\"" << c.text << "\" at scale " << c.scale;
    }
    // Paired by index with the heights below, each being the file's 8 times the scale.
    const float scales[] = {1.0f, 2.0f, 1.5f, 0.5f};
    const int heights[] = {8, 16, 12, 4};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(heights[i], Load(scales[i])->GetHeight()) << "scale " << scales[i];
}

// Starting at x 10, 'a' covers 10 to 14, 15 is the gap, '?' takes no room, 'b' covers 16 to 18 and
// 19 is its gap. The second text sits ten rows lower, clear of the first.
TEST_F(BitmapFontTest, DrawPlacesGlyphsOnePixelApartAndTintsThem)
{
    std::unique_ptr<BitmapFont> font = Load();
    ASSERT_NE(nullptr, font);
    AssertionRecorder recorder;
    RenderSys::Get()->BeginFrame();
    Image::ResetBoundTexture();
    font->Draw("a?b", 10, 20, 1.0f, 1.0f, 1.0f, 1.0f);
    font->Draw("ab", 10, 30, 1.0f, 0.0f, 0.0f, 1.0f);
    // Read once after both texts are drawn, so all checks look at the same frame.
    VirtualScreen screen = ReadVirtualScreen();
    for (int y = 20; y < 24; ++y)
    {
        for (int x = 10; x < 15; ++x)
            EXPECT_EQ(WHITE, screen.At(x, y)) << x << ", " << y;
        EXPECT_EQ(BLACK, screen.At(15, y));
        for (int x = 16; x < 19; ++x)
            EXPECT_EQ(GREEN, screen.At(x, y)) << x << ", " << y;
        EXPECT_EQ(BLACK, screen.At(19, y));
    }
    // Row 24 is the first below the four glyph rows, and x 9 in the next check is the last column
    // before the text.
    EXPECT_EQ(BLACK, screen.At(12, 24));
    EXPECT_EQ(BLACK, screen.At(9, 21));
    // Red tint: the white glyph turns red, the green one black (drawn, but 0 x green).
    EXPECT_EQ((Rgb{255, 0, 0}), screen.At(12, 31));
    EXPECT_EQ(BLACK, screen.At(17, 31));
    EXPECT_TRUE(recorder.IsEmpty());
}

// At scale 2 'a' covers x 0 to 9 and y 0 to 7, and the gap doubles as well, to columns 10 and 11.
// 'b' then covers 12 to 17. The checks take the corners and the pixels just past them.
TEST_F(BitmapFontTest, DrawScalesTheGlyphQuads)
{
    std::unique_ptr<BitmapFont> font = Load(2.0f);
    ASSERT_NE(nullptr, font);
    RenderSys::Get()->BeginFrame();
    Image::ResetBoundTexture();
    font->Draw("ab", 0, 0, 1.0f, 1.0f, 1.0f, 1.0f);
    VirtualScreen screen = ReadVirtualScreen();
    EXPECT_EQ(WHITE, screen.At(9, 7));
    EXPECT_EQ(BLACK, screen.At(10, 0));
    EXPECT_EQ(BLACK, screen.At(0, 8));
    EXPECT_EQ(BLACK, screen.At(11, 0));
    EXPECT_EQ(GREEN, screen.At(12, 0));
    EXPECT_EQ(GREEN, screen.At(17, 7));
    EXPECT_EQ(BLACK, screen.At(18, 0));
}

// Copying into an image differs from drawing to the screen: glyphs keep their stored size and
// colours, while the advance between them still follows the scale.
TEST_F(BitmapFontTest, DrawToImageCopiesGlyphsInTheirOwnColoursAndClips)
{
    std::unique_ptr<BitmapFont> font = Load(2.0f);
    ASSERT_NE(nullptr, font);
    // Just tall enough: from y 1 the four rows of 'a' end on row 4, the last one. At 14 columns
    // wide, the 'b' misses the image by a single pixel.
    Image dest(14, 5);
    font->DrawToImage(&dest, "a?b", 2, 1, 0, 0, 255);  // the colour is not used
    unsigned char r, g, b, a;
    dest.GetPixel(2, 1, r, g, b, a);
    EXPECT_EQ(255, r);
    EXPECT_EQ(255, b);
    EXPECT_EQ(255, a);
    dest.GetPixel(6, 4, r, g, b, a);  // at its own size: 5 x 4, not doubled
    EXPECT_EQ(255, a);
    dest.GetPixel(7, 1, r, g, b, a);
    EXPECT_EQ(0, a);
    // Row 5 lies outside the image, and GetPixel answers such a place with alpha 0.
    dest.GetPixel(2, 5, r, g, b, a);
    EXPECT_EQ(0, a);
    // The advance is scaled: 'b' starts at 2 + 12, just outside the image, and is clipped away.
    dest.GetPixel(13, 1, r, g, b, a);
    EXPECT_EQ(0, a);

    // Drawn from y -3, the glyph covers rows -3 to 0, so only its last row lands in the image. On
    // the right its third column falls outside as well.
    Image narrow(4, 2);
    font->DrawToImage(&narrow, "b", 2, -3, 0, 0, 0);
    narrow.GetPixel(2, 0, r, g, b, a);
    EXPECT_EQ(255, g);
    EXPECT_EQ(255, a);
    narrow.GetPixel(2, 1, r, g, b, a);
    EXPECT_EQ(0, a);
}

// Each case is a small .fnt text whose reading shows in the measured width and height; no pixels
// are needed.
TEST_F(BitmapFontTest, ReadsLettersAsTheFileGivesThem)
{
    struct Case
    {
        const char* name;
        const char* fnt;
        // A std::string and not a char pointer, because one case measures a zero byte, which would
        // end a C string.
        std::string text;  // measured with the loaded font
        int width;
        int height;
    };
    // Widths are the letters' sizeX plus 1 each. The replaced 'a' gives 3 + 1 = 4. In "xyz" only
    // 'x' has a glyph: 2 + 1 = 3. "& &" gives 3 + 4 + 3 = 10, so a letter with sizeY 0 still takes
    // its width. Without numbers, "aa" is two bare gaps and the height is 0.
    const Case cases[] = {
        {"names without regard to case",
         "<FONT image=\"glyphs.png\" height=\"6\"><Letter char=\"a\" x=\"0\" y=\"0\" sizeX=\"5\" sizeY=\"4\"/></FONT>",
         "a", 6, 6},
        {"a later letter replaces an earlier one",
         "<font image=\"glyphs.png\" height=\"8\"><letter char=\"a\" x=\"0\" y=\"0\" sizeX=\"5\" sizeY=\"4\"/>"
         "<letter char=\"a\" x=\"6\" y=\"0\" sizeX=\"3\" sizeY=\"4\"/></font>",
         "a", 4, 8},
        {"an empty char is the zero byte",
         "<font image=\"glyphs.png\" height=\"8\"><letter char=\"\" x=\"0\" y=\"0\" sizeX=\"2\" sizeY=\"4\"/></font>",
         std::string(1, '\0'), 3, 8},
        {"only the first byte of char counts",
         "<font image=\"glyphs.png\" height=\"8\"><letter char=\"xyz\" x=\"0\" y=\"0\" sizeX=\"2\" "
         "sizeY=\"4\"/></font>",
         "xyz", 3, 8},
        {"entities in char",
         "<font image=\"glyphs.png\" height=\"8\"><letter char=\"&amp;\" x=\"0\" y=\"0\" sizeX=\"2\" sizeY=\"4\"/>"
         "<letter char=\" \" x=\"0\" y=\"0\" sizeX=\"3\" sizeY=\"0\"/></font>",
         "& &", 10, 8},
        {"missing numbers read as 0", "<font image=\"glyphs.png\"><letter char=\"a\"/></font>", "aa", 2, 0},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<BitmapFont> font(BitmapFont::Create(mFiles.Write("case.fnt", c.fnt), 1.0f));
        ASSERT_NE(nullptr, font) << c.name;
        EXPECT_EQ(c.width, font->GetTextWidth(c.text)) << c.name;
        EXPECT_EQ(c.height, font->GetHeight()) << c.name;
    }
}

// Tells apart what makes a font unusable from what is only skipped, and which of these is reported
// on which stream.
TEST_F(BitmapFontTest, ReportsWhatItCannotUse)
{
    struct Case
    {
        const char* name;
        const char* fnt;  // null: no file at all
        bool loads;
        const char* err;   // standard error
        bool loadMessage;  // the image cache's message on standard output
    };
    // An unexpected child is named and skipped while the font still loads. Bad XML and a missing
    // file give null without a message from the font itself.
    const Case cases[] = {
        {"wrong root element", "<fnt image=\"glyphs.png\" height=\"8\"/>", false,
         "BitmapFont: expected 'font' but found 'fnt'\n", false},
        {"unexpected child element",
         "<font image=\"glyphs.png\" height=\"8\"><glyph char=\"b\"/><letter char=\"a\" x=\"0\" y=\"0\" "
         "sizeX=\"5\" sizeY=\"4\"/></font>",
         true, "BitmapFont: ignoring unexpected anchor 'glyph'\n", false},
        {"not XML", "this is not a font", false, "", false},
        {"missing file", nullptr, false, "", false},
        {"missing glyph image", "<font image=\"nowhere.png\" height=\"8\"/>", false, "", true},
    };
    for (const Case& c : cases)
    {
        // The missing file gets a name that no case writes, so it cannot be found by chance.
        const std::string path = c.fnt ? mFiles.Write("report.fnt", c.fnt) : mFiles.Dir().Join("fonts/none.fnt");
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        std::unique_ptr<BitmapFont> font(BitmapFont::Create(path, 1.0f));
        // Both captures end before the first EXPECT, since gtest prints failures to standard
        // output and they would be swallowed otherwise.
        const std::string err = testing::internal::GetCapturedStderr();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(c.loads, font != nullptr) << c.name;
        EXPECT_EQ(c.err, err) << c.name;
        EXPECT_EQ(c.loadMessage ? "Load2 failed: " + mFiles.Dir().Join("fonts") + "/nowhere.png\n" : "", out) << c.name;
        if (font)
        {
            // 'a' alone gives 5 + 1 = 6. The 'b' stood in the skipped glyph element, so it must
            // add nothing.
            EXPECT_EQ(6, font->GetTextWidth("ab")) << c.name;
        }
        // Takes the written file away before the next case. For a path that does not exist, remove
        // only returns false.
        std::filesystem::remove(path);
    }
}

// A rectangle that reaches outside the glyph image copies only what lies inside it.
TEST_F(BitmapFontTest, GlyphRectangleOutsideTheImageReadsAsTransparent)
{
    // The glyph image is 10 x 4. The rectangle of 'a' shares only columns 8 to 9 and rows 2 to 3
    // with it; that of 'b' ends at column -41 and row -41, wholly outside.
    const std::string path =
        mFiles.Write("bad.fnt", "<font image=\"glyphs.png\" height=\"8\">"
                                "<letter char=\"a\" x=\"8\" y=\"2\" sizeX=\"10000\" sizeY=\"10000\"/>"
                                "<letter char=\"b\" x=\"-50\" y=\"-50\" sizeX=\"10\" sizeY=\"10\"/></font>");
    std::unique_ptr<BitmapFont> font(BitmapFont::Create(path, 1.0f));
    ASSERT_NE(nullptr, font);
    Image dest(6, 6);
    // 'b' goes first: it copies nothing visible yet still advances by 10 + 1, which puts 'a' past
    // the right edge of the 6-pixel image.
    font->DrawToImage(&dest, "ba", 0, 0, 255, 255, 255);
    unsigned char r, g, b, a;
    for (int y = 0; y < 6; ++y)
    {
        for (int x = 0; x < 6; ++x)
        {
            dest.GetPixel(x, y, r, g, b, a);
            EXPECT_EQ(0, a) << x << ", " << y;
        }
    }
    // 'a' starts at 11 after 'b': nothing lands; from 0 its one green column and transparent rest
    Image wide(4, 4);
    font->DrawToImage(&wide, "a", 0, 0, 255, 255, 255);
    // This pixel comes from (8, 2) of the glyph image, the last green column.
    wide.GetPixel(0, 0, r, g, b, a);
    EXPECT_EQ(255, g);
    EXPECT_EQ(255, a);
    // Comes from row 4, the first below the glyph image, and so reads as transparent.
    wide.GetPixel(0, 2, r, g, b, a);
    EXPECT_EQ(0, a);
    // Comes from column 9, which is inside the glyph image but transparent there.
    wide.GetPixel(1, 0, r, g, b, a);
    EXPECT_EQ(0, a);
}

// A TrueType font from a data/fonts folder in the working directory, as the game finds them.
class TTFontTest : public GlTest
{
protected:
    // The font is copied under a plain name and the working directory moved there, because TTFont
    // is given only "sans" and finds data/fonts/sans.ttf relative to it. TTF_Init must succeed
    // before any font is opened; the ASSERT keeps the test body from running otherwise.
    void SetUp() override
    {
        GlTest::SetUp();
        std::filesystem::create_directories(mDir.Join("data/fonts"));
        std::filesystem::copy_file(DEJAVU, mDir.Join("data/fonts/sans.ttf"));
        mCwd.reset(new ScopedWorkingDirectory(mDir.GetPath()));
        ASSERT_EQ(0, TTF_Init());
    }
    // Fonts must be gone before TTF_Quit, so the tests hold them in local pointers, which end with
    // the test body. The old working directory comes back before the temporary folder is removed
    // with the fixture.
    void TearDown() override
    {
        TTF_Quit();
        mCwd.reset();
        GlTest::TearDown();
    }
    TempDir mDir;
    // Declared after the folder, so even without TearDown it is destroyed first and the process
    // leaves the folder before it goes.
    std::unique_ptr<ScopedWorkingDirectory> mCwd;
};

TEST_F(TTFontTest, OpensOnlyFontsInTheDataFolder)
{
    std::unique_ptr<TTFont> font(TTFont::Create("sans", 16));
    EXPECT_NE(nullptr, font);
    EXPECT_EQ(nullptr, TTFont::Create("missing", 16));
}

// Measuring and rendering must agree, or text laid out by its measured width would not fit its
// picture.
TEST_F(TTFontTest, MeasuresTheTextItRenders)
{
    std::unique_ptr<TTFont> font(TTFont::Create("sans", 16));
    ASSERT_NE(nullptr, font);
    const int height = font->GetHeight();
    // A loose range, since the exact line height depends on the font and the library that renders
    // it.
    EXPECT_GT(height, 12);
    EXPECT_LT(height, 30);
    EXPECT_EQ(0, font->GetTextWidth(""));
    // Narrow and wide letters must differ, which shows that real glyph widths are used and not one
    // fixed cell.
    EXPECT_LT(font->GetTextWidth("ii"), font->GetTextWidth("WW"));
    for (const char* text : {"Hi", "Tavrin 100%", ""})
    {
        std::unique_ptr<Image> image(font->CreateTextImage(text));
        ASSERT_NE(nullptr, image) << text;
        // The empty text is the exception: it measures 0 but its image is as wide as a space, so
        // it is compared with " ".
        const std::string measured = *text ? text : " ";  // an empty text renders a space
        EXPECT_EQ(font->GetTextWidth(measured), image->GetSizeX()) << text;
        EXPECT_EQ(height, image->GetSizeY()) << text;
    }
}

// Looks at an area of 80 x 80 pixels around the text: everything outside the measured box stays
// black, and inside it only red may appear.
TEST_F(TTFontTest, DrawsTintedTextInsideItsBox)
{
    std::unique_ptr<TTFont> font(TTFont::Create("sans", 16));
    ASSERT_NE(nullptr, font);
    AssertionRecorder recorder;
    RenderSys::Get()->BeginFrame();
    Image::ResetBoundTexture();
    font->Draw("H", 20, 30, 1.0f, 0.0f, 0.0f, 1.0f);
    const int w = font->GetTextWidth("H"), h = font->GetHeight();
    VirtualScreen screen = ReadVirtualScreen();
    int inked = 0;
    for (int y = 0; y < 80; ++y)
    {
        for (int x = 0; x < 80; ++x)
        {
            const Rgb p = screen.At(x, y);
            const bool inside = x >= 20 && x < 20 + w && y >= 30 && y < 30 + h;
            if (!inside)
            {
                EXPECT_EQ(BLACK, p) << x << ", " << y;
                continue;
            }
            // Holds for the half-covered edge pixels too: they are darker red, but never gain
            // green or blue.
            EXPECT_EQ(0, p.g + p.b) << x << ", " << y;
            // Counts only strongly covered pixels, so faint smoothing at the edges does not pass
            // for a letter.
            if (p.r > 200)
                ++inked;
        }
    }
    EXPECT_GT(inked, 10);  // the H's stems and bar
    EXPECT_TRUE(recorder.IsEmpty());
}

// Drawing into an image is not supported for TrueType: the call trips one assertion, whose
// condition is the literal false, and leaves the image untouched. The recorder collects the
// assertion for the count.
TEST_F(TTFontTest, CannotDrawIntoAnImage)
{
    std::unique_ptr<TTFont> font(TTFont::Create("sans", 16));
    ASSERT_NE(nullptr, font);
    Image dest(8, 8);
    AssertionRecorder recorder;
    font->DrawToImage(&dest, "H", 0, 0, 255, 255, 255);
    EXPECT_EQ(1, recorder.Count("false"));
    EXPECT_FALSE(dest.IsDirty());
}

// The manager in a working directory of its own, with whatever data/fonts the case needs.
class FontManagerTest : public GlTest
{
protected:
    // Only the empty fonts folder is made here. Each test adds its files before
    // FontManager::Create, which looks for them relative to the working directory.
    void SetUp() override
    {
        GlTest::SetUp();
        std::filesystem::create_directories(mDir.Join("data/fonts"));
        mCwd.reset(new ScopedWorkingDirectory(mDir.GetPath()));
    }
    // Clears the manager even when a test stopped halfway, so that no fonts pass to the next test.
    // Destroy must therefore also accept a manager that is already gone, as after the first test
    // below. It runs before GlTest::TearDown, while the rendering system is still there.
    void TearDown() override
    {
        FontManager::Destroy();
        mCwd.reset();
        GlTest::TearDown();
    }
    // All bitmap fonts here share the one glyph image, so adding a second font merely writes the
    // same picture again. A failed ASSERT leaves this helper only, not the calling test.
    void AddBitmapFont(const std::string& name)
    {
        ASSERT_TRUE(WritePng(mDir.Join("data/fonts/glyphs.png"), 10, 4, GlyphPixels()));
        mDir.WriteFile("data/fonts/" + name + ".fnt", TEST_FNT);
    }
    // Can be used once per name in a test, as copy_file throws when the target exists.
    void AddTrueTypeFont(const std::string& name)
    {
        std::filesystem::copy_file(DEJAVU, mDir.Join("data/fonts/" + name + ".ttf"));
    }
    TempDir mDir;
    std::unique_ptr<ScopedWorkingDirectory> mCwd;
};

// Each style has one kind of file, and the casts show which class was made from it. The large font
// is the same object as the 8x8 style.
TEST_F(FontManagerTest, LoadsEachStyleFromItsFiles)
{
    AddBitmapFont("5x5");
    AddTrueTypeFont("8x8");
    AssertionRecorder recorder;
    FontManager::Create();
    FontManager* manager = FontManager::Get();
    ASSERT_NE(nullptr, manager);
    EXPECT_NE(nullptr, dynamic_cast<BitmapFont*>(manager->GetFont(FONT_STYLE_5X5)));
    EXPECT_NE(nullptr, dynamic_cast<TTFont*>(manager->GetLargeFont()));
    EXPECT_EQ(manager->GetFont(FONT_STYLE_8X8), manager->GetLargeFont());
    // 6 + 4 = 10 is the width at scale 1, so the manager loads the small font unscaled.
    EXPECT_EQ(10, manager->GetFont(FONT_STYLE_5X5)->GetTextWidth("ab"));
    EXPECT_TRUE(recorder.IsEmpty());

    FontManager::Create();  // a second call keeps the fonts
    // Compared by address: a second Create that built a new manager would leave pointers held
    // elsewhere dangling.
    EXPECT_EQ(manager, FontManager::Get());
    FontManager::Destroy();
    EXPECT_EQ(nullptr, FontManager::Get());
}

// The 5x5 style has both a .ttf and a .fnt file and must take the .ttf; the 8x8 style has only a
// .fnt and falls back to it.
TEST_F(FontManagerTest, PrefersTrueTypeOverBitmap)
{
    AddBitmapFont("5x5");
    AddTrueTypeFont("5x5");
    AddBitmapFont("8x8");
    FontManager::Create();
    EXPECT_NE(nullptr, dynamic_cast<TTFont*>(FontManager::Get()->GetFont(FONT_STYLE_5X5)));
    EXPECT_NE(nullptr, dynamic_cast<BitmapFont*>(FontManager::Get()->GetLargeFont()));
}

// Fonts are kept in a list indexed by style, so each must be added exactly when the list has
// reached its number. Create has filled both places already, and adding the first style again
// breaks that rule.
TEST_F(FontManagerTest, StylesMustBeAddedInOrder)
{
    AddBitmapFont("5x5");
    AddBitmapFont("8x8");
    FontManager::Create();
    // Set up after Create, so that the single expected condition can come only from AddFont.
    AssertionRecorder recorder;
    FontManager::Get()->AddFont(FONT_STYLE_5X5, "5x5", 100);
    EXPECT_EQ(std::vector<std::string>{"mFonts.size() == (int)fontStyle"}, recorder.GetConditions());
}

// A style without a loadable font is reported, and a stand-in keeps every screen drawable.
TEST_F(FontManagerTest, MissingOrBrokenFontsAreReportedAndStoodInFor)
{
    struct Case
    {
        const char* name;
        const char* fnt8x8;  // null: no file
        // The failed assertions in loading order, first for the 5x5 style, then for the 8x8 one.
        std::vector<std::string> conditions;
    };
    // The order of the cases matters: the 8x8.fnt written by the second stays in the folder, so
    // the case without files has to come first. A style without a file fails with "false", a file
    // that does not load with "font".
    const Case cases[] = {
        {"no font files", nullptr, {"false", "false"}},
        {"a font file that does not load", "<fnt/>", {"false", "font"}},
    };
    for (const Case& c : cases)
    {
        if (c.fnt8x8)
            mDir.WriteFile("data/fonts/8x8.fnt", c.fnt8x8);
        AssertionRecorder recorder;
        // The broken file makes the font reader write to standard error. That text is dropped, as
        // only the assertions are compared here.
        testing::internal::CaptureStderr();
        FontManager::Create();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(c.conditions, recorder.GetConditions()) << c.name;
        // The third entry asks for a style number that was never loaded and must get a usable font
        // as well, not null.
        for (Font* font : {FontManager::Get()->GetFont(FONT_STYLE_5X5), FontManager::Get()->GetLargeFont(),
                           FontManager::Get()->GetFont(static_cast<FontStyle>(5))})
        {
            ASSERT_NE(nullptr, font) << c.name;
            EXPECT_EQ(0, font->GetTextWidth("Level 1")) << c.name;
            EXPECT_EQ(8, font->GetHeight()) << c.name;
            Image dest(4, 4);
            font->DrawToImage(&dest, "a", 0, 0, 255, 255, 255);
            EXPECT_FALSE(dest.IsDirty()) << c.name;
            RenderSys::Get()->BeginFrame();
            font->Draw("Level 1", 0, 0, 1.0f, 1.0f, 1.0f, 1.0f);
            EXPECT_EQ(BLACK, ReadVirtualScreen().At(1, 1)) << c.name;
        }
        // The same recorder is read a second time: the list must not have grown through measuring
        // and drawing.
        EXPECT_EQ(c.conditions, recorder.GetConditions()) << c.name << ": drawing with a stand-in reports nothing";
        // Needed between the cases, since Create keeps an existing manager and the next case would
        // test the fonts of this one.
        FontManager::Destroy();
    }
}

// The game's own bitmap fonts, as built into build/data.
class ShippedFontTest : public GlTest, public ::testing::WithParamInterface<const char*>
{
};

// A character that the game's texts start to use has to be added here, or its missing glyph goes
// unnoticed: the fonts skip unknown characters without a word.
const char SHIPPED_CHARACTERS[] =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .,!?%-:;'\"/()+=#&*<>_";

// Checks each glyph's rectangle against the size limits and the picture, then looks for visible
// pixels in it. The path is absolute, so the working directory does not matter.
TEST_P(ShippedFontTest, HasEveryCharacterTheGameWrites)
{
    const std::string name = GetParam();
    const bool large = name == "8x8";
    const std::string folder = std::string(TAVRIN_BUILD_DIR) + "/data/fonts/";
    AssertionRecorder recorder;
    std::unique_ptr<BitmapFont> font(BitmapFont::Create(folder + name + ".fnt", 1.0f));
    ASSERT_NE(nullptr, font);
    // The picture is read a second time, directly from the PNG, because the font does not serve
    // for looking at single pixels here.
    PngImage sheet;
    ASSERT_TRUE(ReadPng(folder + name + ".png", sheet));
    // 22 lines of the large font fill the 176-pixel screen; the small one keeps a row between lines.
    EXPECT_EQ(large ? 8 : 6, font->GetHeight());
    // The limits leave room for the gap: 7 + 1 makes a large glyph at most 8 wide, and 5 rows in a
    // line of 6 keep one row free.
    const int maxSizeX = large ? 7 : 5, maxSizeY = large ? 8 : 5;
    for (const char* p = SHIPPED_CHARACTERS; *p; ++p)
    {
        // The cast keeps the glyph number from 0 to 255 even where plain char is signed.
        const BitmapFont::Glyph* glyph = font->GetGlyph(static_cast<unsigned char>(*p));
        ASSERT_NE(nullptr, glyph) << "'" << *p << "'";
        EXPECT_GT(glyph->sizeX, 0) << "'" << *p << "'";
        EXPECT_LE(glyph->sizeX, maxSizeX) << "'" << *p << "'";
        EXPECT_GT(glyph->sizeY, 0) << "'" << *p << "'";
        EXPECT_LE(glyph->sizeY, maxSizeY) << "'" << *p << "'";
        // An ASSERT, because the loops below read every pixel of this rectangle and would leave
        // the picture if it reached outside.
        ASSERT_TRUE(glyph->x >= 0 && glyph->y >= 0 && glyph->x + glyph->sizeX <= sheet.width &&
                    glyph->y + glyph->sizeY <= sheet.height)
            << "'" << *p << "' lies outside the glyph image";
        // Counts pixels with any alpha at all, whatever their colour.
        int inked = 0;
        for (int y = glyph->y; y < glyph->y + glyph->sizeY; ++y)
            for (int x = glyph->x; x < glyph->x + glyph->sizeX; ++x)
                inked += sheet.Pixel(x, y)[3] > 0 ? 1 : 0;
        // The space must have a glyph with a size, so that it separates words, but nothing visible
        // in it.
        if (*p == ' ')
            EXPECT_EQ(0, inked) << "space";
        else
            EXPECT_GT(inked, 0) << "'" << *p << "' is blank";
    }
    EXPECT_TRUE(recorder.IsEmpty());
}

// Gives the names Font5x5 and Font8x8 in place of plain numbers, so a failure tells which font it
// is.
INSTANTIATE_TEST_SUITE_P(Fonts, ShippedFontTest, ::testing::Values("5x5", "8x8"),
                         [](const ::testing::TestParamInfo<const char*>& caseInfo)
                         { return std::string("Font") + caseInfo.param; });

}  // namespace
