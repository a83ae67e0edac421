// font.h -- the interface every font draws and measures text through
#pragma once

#include <string>

class Image;

// Text is a byte string: every byte is one character. Positions are the top-left corner of the
// text in virtual-screen pixels (or in the destination image's pixels).
class Font
{
public:
    virtual ~Font() {}

    // Writes the text into the image's pixels; the caller uploads the image afterwards.
    virtual void DrawToImage(Image* destImage, const std::string& text, int x, int y, int r, int g, int b) const = 0;
    // Draws the text on the virtual screen, tinted by the colour (floats 0..1).
    virtual void Draw(const std::string& text, int x, int y, float r, float g, float b, float a) const = 0;
    // Width of the text in pixels.
    virtual int GetTextWidth(const std::string& text) const = 0;
    // Line height in pixels.
    virtual int GetHeight() const = 0;
};
