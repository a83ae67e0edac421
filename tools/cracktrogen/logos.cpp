// logos.cpp -- the two name logos and their outline shapes
#include <algorithm>
#include <string>

#include "intro_pictures.h"
#include "letters.h"

namespace
{

const char* NAME = "TAVRIN";
const int OUTLINE_WIDTH = 2;  // the outline ring hugs the letters this many pixels wide

struct Bounds
{
    int top, bottom;  // first and last row that holds part of a letter
};

Bounds RowBounds(const ShapeMask& mask)
{
    Bounds bounds = {mask.GetSizeY(), -1};
    for (int y = 0; y < mask.GetSizeY(); y++)
        for (int x = 0; x < mask.GetSizeX(); x++)
            if (mask.Get(x, y))
            {
                bounds.top = std::min(bounds.top, y);
                bounds.bottom = std::max(bounds.bottom, y);
            }
    return bounds;
}

bool IsEdge(const ShapeMask& mask, int x, int y, int dx, int dy) { return mask.Get(x, y) && !mask.Get(x + dx, y + dy); }

// The white shape the intro recolours and stamps around the logo: a ring just outside the letters.
Picture OutlineOf(const ShapeMask& letters)
{
    ShapeMask ring = letters.Ring(OUTLINE_WIDTH);
    Picture outline(letters.GetSizeX(), letters.GetSizeY());
    for (int y = 0; y < ring.GetSizeY(); y++)
        for (int x = 0; x < ring.GetSizeX(); x++)
            if (ring.Get(x, y))
                outline.Set(x, y, Rgba{255, 255, 255, 255});
    return outline;
}

}  // namespace

LogoPictures PaintChromeLogo()
{
    LetterStyle style = {false, 7.0f, 6.2f, 5.2f, 0.0f, 3, OUTLINE_WIDTH};
    ShapeMask letters = LetterWord(NAME, style);
    Bounds rows = RowBounds(letters);

    // Classic chrome: a sky that lightens down to a sharp horizon, then dark earth warming to gold.
    const std::vector<Rgba> sky = {{20, 40, 120, 255}, {70, 140, 235, 255}, {235, 246, 255, 255}};
    const std::vector<Rgba> earth = {{50, 28, 12, 255}, {150, 86, 30, 255}, {245, 182, 70, 255}, {255, 242, 200, 255}};
    const float horizon = 0.54f;

    Picture logo(letters.GetSizeX(), letters.GetSizeY());
    for (int y = 0; y < letters.GetSizeY(); y++)
        for (int x = 0; x < letters.GetSizeX(); x++)
        {
            if (!letters.Get(x, y))
                continue;
            float t = static_cast<float>(y - rows.top) / static_cast<float>(rows.bottom - rows.top);
            Rgba c =
                t < horizon ? GradientColor(sky, t / horizon) : GradientColor(earth, (t - horizon) / (1.0f - horizon));
            // Light comes from the top left: bright rims there, dark rims opposite.
            if (IsEdge(letters, x, y, -1, 0) || IsEdge(letters, x, y, 0, -1))
                c = MixColor(c, Rgba{255, 255, 255, 255}, 0.65f);
            else if (IsEdge(letters, x, y, 1, 0) || IsEdge(letters, x, y, 0, 1))
                c = MixColor(c, Rgba{16, 8, 30, 255}, 0.6f);
            logo.Set(x, y, c);
        }
    return {logo, OutlineOf(letters)};
}

LogoPictures PaintFireLogo()
{
    LetterStyle style = {true, 7.0f, 6.0f, 5.5f, 0.22f, 4, OUTLINE_WIDTH};
    ShapeMask letters = LetterWord(NAME, style);
    Bounds rows = RowBounds(letters);

    const std::vector<Rgba> fire = {
        {255, 250, 200, 255}, {255, 214, 64, 255}, {255, 128, 32, 255}, {212, 36, 16, 255}, {110, 10, 10, 255}};
    Picture logo(letters.GetSizeX(), letters.GetSizeY());
    for (int y = 0; y < letters.GetSizeY(); y++)
        for (int x = 0; x < letters.GetSizeX(); x++)
        {
            if (!letters.Get(x, y))
                continue;
            int row = y - rows.top;
            float t = static_cast<float>(row) / static_cast<float>(rows.bottom - rows.top);
            Rgba c = GradientColor(fire, t);
            // Thin dark slices every few rows, widening downwards like a cooling flame.
            int period = 6;
            int sliceWidth = row > (rows.bottom - rows.top) * 2 / 3 ? 2 : 1;
            if (row % period >= period - sliceWidth)
                c = MixColor(c, Rgba{60, 6, 6, 255}, 0.55f);
            bool edge = IsEdge(letters, x, y, -1, 0) || IsEdge(letters, x, y, 1, 0) || IsEdge(letters, x, y, 0, -1) ||
                        IsEdge(letters, x, y, 0, 1);
            if (edge)
                c = Rgba{58, 6, 8, 255};
            logo.Set(x, y, c);
        }
    return {logo, OutlineOf(letters)};
}
