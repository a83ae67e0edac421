// intro_test_fixture.h -- a window, keyboard and fonts running in a throw-away data folder that
// holds small intro pictures and a two-letter font with known colours
#pragma once

#include <memory>
#include <set>
#include <string>

#include <SDL.h>

#include "support/gl_test.h"
#include "support/test_support.h"

// Colours and geometry of the fixture pictures, chosen so that every part of a frame can be told
// apart by its colour at a chosen point.
namespace intro_fixture
{

const int LOGO_SIZE_X = 24;  // both logos: a filled rectangle inset by the outline width
const int LOGO_SIZE_Y = 12;
const int OUTLINE_WIDTH = 2;  // the outline shapes are the 2-pixel ring around it
const Rgb FIRST_LOGO = {200, 40, 40};
const Rgb SECOND_LOGO = {40, 40, 200};
const int RASTER_SIZE_X = 40;
const int RASTER_SIZE_Y = 4;
const Rgb RASTER = {0, 220, 220};
const Rgb GLYPH_A = {250, 10, 10};  // 3 x 5
const Rgb GLYPH_B = {10, 250, 10};  // 4 x 5
const int GLYPH_SIZE_Y = 5;

// Background pixel (x, y): red tells the row, green half the column.
Rgb BackgroundAt(int x, int y);

}  // namespace intro_fixture

// The intro's picture files, by name inside data/gfx/cracktro/.
extern const char* const INTRO_PICTURES[6];

class IntroTest : public GlTest
{
protected:
    void TearDown() override;

    // Writes the fixture pictures (all but the omitted ones) and the fonts, then makes the
    // folder the working directory and creates the keyboard and the font manager.
    void PrepareData(const std::set<std::string>& omittedPictures);

    // One frame of keys: the listed keys are down, all others up.
    void PressKeys(std::initializer_list<int> keys);

    TempDir mData;
    std::unique_ptr<ScopedWorkingDirectory> mWorkingDirectory;
};
