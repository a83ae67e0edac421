// intro_test_fixture.cpp -- writes the intro fixture pictures and fonts with libpng
#include "cracktro/intro_test_fixture.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "rendering/font_manager.h"
#include "support/png_io.h"
#include "utils/keyboard.h"

using namespace intro_fixture;

// Paints six intro pictures and a two-letter font sheet in memory, so that tests can predict the
// colour of any pixel. PrepareData turns them into PNG files under a temporary folder, enters that
// folder and only then creates the keyboard and font manager; TearDown undoes this. The names here
// and the pictures array in PrepareData are paired by index, so both must keep the same order.
const char* const INTRO_PICTURES[6] = {"background.png", "logo.png",        "logo_white.png",
                                       "logo2.png",      "logo2_white.png", "logo_raster.png"};

// Halving x keeps the widest column in a byte: 319 gives 159. Two neighbouring columns therefore
// share a colour, and (100, 50) gives {50, 50, 60}.
Rgb intro_fixture::BackgroundAt(int x, int y) { return Rgb{static_cast<uint8_t>(y), static_cast<uint8_t>(x / 2), 60}; }

namespace
{

struct Picture
{
    int sizeX, sizeY;
    std::vector<uint8_t> rgba;

    // Zero fill makes each pixel transparent until Set gives it alpha 255.
    Picture(int x, int y) : sizeX(x), sizeY(y), rgba(static_cast<size_t>(x) * y * 4, 0) {}
    void Set(int x, int y, Rgb c)
    {
        // Rows lie one after another, four bytes a pixel: (3, 1) in a picture 7 wide starts at
        // byte (7 + 3) * 4 = 40. The caller keeps x and y inside the picture.
        uint8_t* p = &rgba[(static_cast<size_t>(y) * sizeX + x) * 4];
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
    }
};

// True for columns 2 to 21 and rows 2 to 9, a body of 20 x 8 pixels.
bool InLogoBody(int x, int y)
{
    return x >= OUTLINE_WIDTH && x < LOGO_SIZE_X - OUTLINE_WIDTH && y >= OUTLINE_WIDTH &&
           y < LOGO_SIZE_Y - OUTLINE_WIDTH;
}

Picture MakeBackground()
{
    Picture picture(320, 176);
    for (int y = 0; y < picture.sizeY; y++)
        for (int x = 0; x < picture.sizeX; x++)
            picture.Set(x, y, BackgroundAt(x, y));
    return picture;
}

// The logo body (outline false) or the ring around it (outline true).
Picture MakeLogoPart(bool outline, Rgb body)
{
    // The test below works as an exclusive or, so the two parts never overlap and together cover
    // the whole rectangle. Pixels of the other part stay transparent.
    Picture picture(LOGO_SIZE_X, LOGO_SIZE_Y);
    for (int y = 0; y < LOGO_SIZE_Y; y++)
        for (int x = 0; x < LOGO_SIZE_X; x++)
            if (InLogoBody(x, y) != outline)
                picture.Set(x, y, outline ? Rgb{255, 255, 255} : body);
    return picture;
}

Picture MakeRaster()
{
    Picture picture(RASTER_SIZE_X, RASTER_SIZE_Y);
    for (int y = 0; y < RASTER_SIZE_Y; y++)
        for (int x = 0; x < RASTER_SIZE_X; x++)
            picture.Set(x, y, RASTER);
    return picture;
}

// Glyph A fills columns 0-2, glyph B columns 3-6, both 5 rows tall.
Picture MakeGlyphs()
{
    Picture picture(7, GLYPH_SIZE_Y);
    for (int y = 0; y < GLYPH_SIZE_Y; y++)
        for (int x = 0; x < 7; x++)
            picture.Set(x, y, x < 3 ? GLYPH_A : GLYPH_B);
    return picture;
}

// The x and sizeX values must follow the column split in MakeGlyphs. Both font files get this same
// text.
const char* FONT_XML = "<font image=\"glyphs.png\" height=\"5\">\n"
                       "  <letter char=\"A\" x=\"0\" y=\"0\" sizeX=\"3\" sizeY=\"5\"/>\n"
                       "  <letter char=\"B\" x=\"3\" y=\"0\" sizeX=\"4\" sizeY=\"5\"/>\n"
                       "</font>\n";

}  // namespace

void IntroTest::TearDown()
{
    FontManager::Destroy();
    Keyboard::Destroy();
    GlTest::TearDown();
    // Leaves the data folder while mData still exists; a reset is harmless if PrepareData stopped
    // before setting the pointer.
    mWorkingDirectory.reset();
}

void IntroTest::PrepareData(const std::set<std::string>& omittedPictures)
{
    const std::string folder = mData.Join("data/gfx/cracktro");
    std::filesystem::create_directories(folder);
    std::filesystem::create_directories(mData.Join("data/fonts"));
    const Picture pictures[6] = {MakeBackground(),
                                 MakeLogoPart(false, FIRST_LOGO),
                                 MakeLogoPart(true, FIRST_LOGO),
                                 MakeLogoPart(false, SECOND_LOGO),
                                 MakeLogoPart(true, SECOND_LOGO),
                                 MakeRaster()};
    for (int i = 0; i < 6; i++)
    {
        // A failed write below returns from PrepareData alone, before the keyboard and fonts
        // exist.
        if (omittedPictures.count(INTRO_PICTURES[i]))
            continue;
        ASSERT_TRUE(WritePng(folder + "/" + INTRO_PICTURES[i], pictures[i].sizeX, pictures[i].sizeY, pictures[i].rgba));
    }
    Picture glyphs = MakeGlyphs();
    ASSERT_TRUE(WritePng(mData.Join("data/fonts/glyphs.png"), glyphs.sizeX, glyphs.sizeY, glyphs.rgba));
    mData.WriteFile("data/fonts/5x5.fnt", FONT_XML);
    mData.WriteFile("data/fonts/8x8.fnt", FONT_XML);

    // From here relative paths resolve inside the temporary folder, so the files come first and
    // the managers after.
    mWorkingDirectory.reset(new ScopedWorkingDirectory(mData.GetPath()));
    Keyboard::Create();
    FontManager::Create();
}

void IntroTest::PressKeys(std::initializer_list<int> keys)
{
    static Uint8 table[Keyboard::KEY_TABLE_SIZE];
    // The table is static and still holds the keys of the previous call, so it is cleared first.
    std::fill(table, table + Keyboard::KEY_TABLE_SIZE, 0);
    for (int key : keys)
        table[key] = 1;
    Keyboard::Get()->UpdateFromTable(table, Keyboard::KEY_TABLE_SIZE);
}
