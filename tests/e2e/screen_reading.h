// screen_reading.h -- the game's screens as the window shows them: the game area's pixels and the
// centred lines of text on them, found by the fonts' own widths
#pragma once

#include <tinyxml.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "e2e/x_session.h"

// In a namespace of its own, for the same reason as x_session's Rgb: other tests have pictures
// and fonts of their own.
namespace screen_reading
{

inline constexpr int VIRTUAL_WIDTH = 320;
inline constexpr int VIRTUAL_HEIGHT = 176;

// Character widths of a bitmap font as its description gives them, to know where a centred text lies.
class FontWidths
{
public:
    explicit FontWidths(const std::string& path)
    {
        TiXmlDocument document;
        document.LoadFile(path.c_str());
        const TiXmlElement* root = document.RootElement();
        for (const TiXmlElement* letter = root ? root->FirstChildElement("letter") : nullptr; letter;
             letter = letter->NextSiblingElement("letter"))
        {
            const char* c = letter->Attribute("char");
            int sizeX = 0;
            if (c && letter->QueryIntAttribute("sizeX", &sizeX) == TIXML_SUCCESS)
                mAdvance[static_cast<unsigned char>(c[0])] = sizeX + 1;  // glyphs stand one pixel apart
        }
    }
    int Width(const std::string& text) const
    {
        int width = 0;
        for (char c : text)
        {
            auto it = mAdvance.find(static_cast<unsigned char>(c));
            width += it == mAdvance.end() ? 0 : it->second;
        }
        return width;
    }
    bool IsEmpty() const { return mAdvance.empty(); }

private:
    std::map<unsigned char, int> mAdvance;
};

// The game area as read from the window: one sample in the middle of every virtual pixel.
struct Picture
{
    std::vector<Rgb> pixels;
    bool IsEmpty() const { return pixels.empty(); }
    const Rgb& At(int x, int y) const { return pixels[size_t(y) * VIRTUAL_WIDTH + x]; }
};

// Text is drawn bright (white, or the cycling colour at lightness 0.75); everything behind the
// texts of these screens is darkened to at most 40 %.
inline bool IsInk(const Rgb& c) { return c.r >= 120 && c.g >= 120 && c.b >= 120; }

// Whether the rows y .. y + height - 1 show the text centred in that font, and nothing else bright;
// an empty text: nothing bright at all.
inline bool ShowsCentredText(const Picture& picture, int y, int height, const FontWidths& font, const std::string& text)
{
    int minX = VIRTUAL_WIDTH, maxX = -1;
    for (int row = y; row < y + height && row < VIRTUAL_HEIGHT; row++)
        for (int x = 0; x < VIRTUAL_WIDTH; x++)
            if (IsInk(picture.At(x, row)))
            {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
    if (text.empty())
        return maxX < 0;
    const int width = font.Width(text);
    const int left = (VIRTUAL_WIDTH - width) / 2;
    // Leading spaces take room without ink; a glyph may leave its first columns and the one-pixel
    // gap after the last glyph blank.
    const int inkLeft = left + font.Width(text.substr(0, text.find_first_not_of(' ')));
    return minX >= inkLeft && minX <= inkLeft + 2 && maxX <= left + width - 1 && maxX >= left + width - 3;
}

}  // namespace screen_reading
