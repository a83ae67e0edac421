// raster_bar.cpp -- the raster bar: full-width rows from deep blue through cyan to a white core
#include "intro_pictures.h"

Picture PaintRasterBar()
{
    const int SIZE_X = 320;
    const int SIZE_Y = 15;
    const std::vector<Rgba> bands = {
        {8, 6, 48, 255}, {20, 48, 140, 255}, {24, 130, 220, 255}, {90, 220, 250, 255}, {255, 255, 255, 255}};
    Picture bar(SIZE_X, SIZE_Y);
    const int middle = SIZE_Y / 2;
    for (int y = 0; y < SIZE_Y; y++)
    {
        // Symmetric about the middle row, which is the brightest.
        float t = 1.0f - static_cast<float>(y < middle ? middle - y : y - middle) / static_cast<float>(middle);
        Rgba c = GradientColor(bands, t);
        for (int x = 0; x < SIZE_X; x++)
            bar.Set(x, y, c);
    }
    return bar;
}
