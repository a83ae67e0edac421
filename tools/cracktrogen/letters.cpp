// letters.cpp -- stroke shapes of the letters and their rasterisation with a round or square pen
#include "letters.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

struct Point
{
    float x, y;
};

typedef std::vector<Point> Stroke;  // a polyline the pen follows

struct Glyph
{
    char letter;
    float width;  // in stroke units
    std::vector<Stroke> strokes;
};

// Round letters: pointed A and V, a bowl-shaped R.
const std::vector<Glyph> ROUND_GLYPHS = {
    {'T', 4, {{{0, 0}, {4, 0}}, {{2, 0}, {2, 6}}}},
    {'A', 4, {{{0, 6}, {2, 0}, {4, 6}}, {{0.9f, 3.8f}, {3.1f, 3.8f}}}},
    {'V', 4, {{{0, 0}, {2, 6}, {4, 0}}}},
    {'R',
     4,
     {{{0, 6}, {0, 0}, {2.6f, 0}, {3.6f, 0.7f}, {3.8f, 1.5f}, {3.6f, 2.3f}, {2.6f, 3}, {0, 3}}, {{2.2f, 3}, {4, 6}}}},
    {'I', 0, {{{0, 0}, {0, 6}}}},
    {'N', 4, {{{0, 6}, {0, 0}, {4, 6}, {4, 0}}}},
};

// Block letters: flat-topped A, square R with a kicked leg, a V that runs straight before it narrows.
const std::vector<Glyph> SQUARE_GLYPHS = {
    {'T', 4, {{{0, 0}, {4, 0}}, {{2, 0}, {2, 6}}}},
    {'A', 4, {{{0, 6}, {0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 6}}, {{0, 3.4f}, {4, 3.4f}}}},
    {'V', 4, {{{0, 0}, {0, 3.5f}, {2, 6}, {4, 3.5f}, {4, 0}}}},
    {'R', 4, {{{0, 6}, {0, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {0, 3}}, {{3, 3}, {4, 4}, {4, 6}}}},
    {'I', 0, {{{0, 0}, {0, 6}}}},
    {'N', 4, {{{0, 6}, {0, 0}, {4, 6}, {4, 0}}}},
};

const Glyph* FindGlyph(const std::vector<Glyph>& glyphs, char letter)
{
    for (const Glyph& glyph : glyphs)
        if (glyph.letter == letter)
            return &glyph;
    return nullptr;
}

// Distance from p to the segment a-b, measured with the pen's own shape.
float PenDistance(Point p, Point a, Point b, bool square)
{
    float dx = b.x - a.x, dy = b.y - a.y;
    float lengthSq = dx * dx + dy * dy;
    float t = lengthSq > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSq : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    float ox = p.x - (a.x + t * dx), oy = p.y - (a.y + t * dy);
    if (square)
        return std::max(std::fabs(ox), std::fabs(oy));
    return std::sqrt(ox * ox + oy * oy);
}

// Draws one glyph with its top-left stroke unit at pixel (left, top), before slanting.
void DrawGlyph(ShapeMask& mask, const Glyph& glyph, float left, float top, const LetterStyle& style)
{
    float bottom = top + 6 * style.unitY;
    for (int y = 0; y < mask.GetSizeY(); y++)
        for (int x = 0; x < mask.GetSizeX(); x++)
        {
            // Undo the slant: rows above the baseline were pushed to the right.
            Point p = {x + 0.5f - (bottom - (y + 0.5f)) * style.slant, y + 0.5f};
            for (const Stroke& stroke : glyph.strokes)
                for (size_t i = 0; i + 1 < stroke.size(); i++)
                {
                    Point a = {left + stroke[i].x * style.unitX, top + stroke[i].y * style.unitY};
                    Point b = {left + stroke[i + 1].x * style.unitX, top + stroke[i + 1].y * style.unitY};
                    if (PenDistance(p, a, b, style.square) <= style.penRadius)
                        mask.Set(x, y, true);
                }
        }
}

}  // namespace

ShapeMask LetterWord(const std::string& word, const LetterStyle& style)
{
    const std::vector<Glyph>& glyphs = style.square ? SQUARE_GLYPHS : ROUND_GLYPHS;
    int pen = static_cast<int>(std::ceil(style.penRadius));
    int height = static_cast<int>(std::ceil(6 * style.unitY)) + 2 * pen;
    int slantExtra = static_cast<int>(std::ceil(height * style.slant));

    int width = 0;
    std::vector<float> lefts;
    for (char letter : word)
    {
        const Glyph* glyph = FindGlyph(glyphs, letter);
        if (!glyph)
            continue;
        if (!lefts.empty())
            width += style.spacing;
        lefts.push_back(static_cast<float>(width + pen));
        width += static_cast<int>(std::ceil(glyph->width * style.unitX)) + 2 * pen;
    }

    ShapeMask mask(width + slantExtra + 2 * style.margin, height + 2 * style.margin);
    size_t next = 0;
    for (char letter : word)
    {
        const Glyph* glyph = FindGlyph(glyphs, letter);
        if (!glyph)
            continue;
        DrawGlyph(mask, *glyph, lefts[next++] + style.margin, static_cast<float>(pen + style.margin), style);
    }
    return mask;
}
