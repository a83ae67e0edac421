// bitmap_font.h -- fonts cut out of one glyph image described by a .fnt file
#pragma once

#include "rendering/font.h"

#include <map>

// The .fnt file is XML: a root element "font" with the attributes image (the glyph image's file
// name, beside the .fnt file) and height (line height), holding "letter" elements with the
// attributes char, x, y, sizeX and sizeY (the glyph's rectangle in the image).
class BitmapFont : public Font
{
public:
    // Reads the .fnt file at path; scale sizes the glyph quads, the advance and the line height.
    // Null when the file or its image cannot be read.
    static BitmapFont* Create(const std::string& path, float scale);
    ~BitmapFont() override;

    // Copies each glyph at its own size and in its own colours (r, g, b are not used).
    void DrawToImage(Image* destImage, const std::string& text, int x, int y, int r, int g, int b) const override;
    void Draw(const std::string& text, int x, int y, float r, float g, float b, float a) const override;
    // Includes the one-pixel gap after the last glyph; bytes without a glyph add nothing.
    int GetTextWidth(const std::string& text) const override;
    int GetHeight() const override;

    // Rectangle of one character in the glyph image, pixels.
    struct Glyph
    {
        int x, y;
        int sizeX, sizeY;
    };

    // The glyph of a character, or null when the font has none.
    const Glyph* GetGlyph(unsigned char c) const;

private:
    explicit BitmapFont(float scale);
    bool LoadFromXml(const std::string& path);
    int Advance(const Glyph& glyph) const;

    Image* mImage;  // from the image cache, not owned
    int mHeight;
    std::map<unsigned char, Glyph> mGlyphs;
    float mScale;
};
