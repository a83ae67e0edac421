// bitmap_font.cpp -- fonts cut out of one glyph image described by a .fnt file
#include "rendering/bitmap_font.h"

#include "rendering/image.h"
#include "rendering/image_cache.h"
#include "rendering/render_sys.h"
#include "utils/paths.h"
#include "utils/xml_file.h"

#include <tinyxml.h>

#include <cstdio>
#include <cstdlib>
#include <strings.h>

// Reads a glyph table from a .fnt file and uses it to draw and measure text, one byte per
// character. Create is the way in: it hands out a font only after LoadFromXml has succeeded, so
// the drawing methods use the image without checking it. Drawing and measuring share GetGlyph and
// Advance, which keeps widths in step with pen positions, and bytes without a glyph are skipped in
// both. The image belongs to the image cache, so deleting a font leaves it alone.
BitmapFont::BitmapFont(float scale) : mImage(nullptr), mHeight(0), mScale(scale) {}

BitmapFont::~BitmapFont() {}

BitmapFont* BitmapFont::Create(const std::string& path, float scale)
{
    BitmapFont* font = new BitmapFont(scale);
    if (!font->LoadFromXml(path))
    {
        delete font;
        return nullptr;
    }
    return font;
}

namespace
{

// A missing number reads as 0, like atoi of an empty text.
int IntAttribute(const TiXmlElement* element, const char* name)
{
    const char* value = element->Attribute(name);
    return value ? std::atoi(value) : 0;
}

// No glyph image or line of text comes near this many pixels. A number beyond it means a damaged
// file, and would overflow the advance, width and line height arithmetic.
const int MAX_FONT_NUMBER = 16384;

// Compares against both bounds instead of taking an absolute value, which would overflow for the
// smallest int. 16384 passes and 16385 does not.
bool IsPlausible(int value) { return value >= -MAX_FONT_NUMBER && value <= MAX_FONT_NUMBER; }

}  // namespace

// Fills the font in place and may stop halfway with some members set, so a false result means the
// object must be discarded, as Create does.
bool BitmapFont::LoadFromXml(const std::string& path)
{
    TiXmlDocument document;
    LoadXmlFile(document, path);
    const TiXmlElement* root = document.RootElement();
    if (!root)
        return false;
    if (strcasecmp(root->Value(), "font") != 0)
    {
        std::fprintf(stderr, "BitmapFont: expected 'font' but found '%s'\n", root->Value());
        return false;
    }

    RenderSys* renderSys = RenderSys::Get();
    if (!renderSys)
        return false;
    const char* imageName = root->Attribute("image");
    mImage = renderSys->GetImageCache()->GetImage(DirectoryOf(path) + "/" + (imageName ? imageName : ""));
    if (!mImage)
        return false;
    mHeight = IntAttribute(root, "height");
    if (!IsPlausible(mHeight))
        return false;

    for (const TiXmlElement* child = root->FirstChildElement(); child; child = child->NextSiblingElement())
    {
        // An unknown element is only skipped, whereas an implausible number in a letter below
        // rejects the whole font.
        if (strcasecmp(child->Value(), "letter") != 0)
        {
            std::fprintf(stderr, "BitmapFont: ignoring unexpected anchor '%s'\n", child->Value());
            continue;
        }
        const char* character = child->Attribute("char");
        // Only the first byte of the attribute counts. A missing or empty one files the glyph
        // under byte 0.
        unsigned char c = character ? static_cast<unsigned char>(character[0]) : 0;
        Glyph glyph = {IntAttribute(child, "x"), IntAttribute(child, "y"), IntAttribute(child, "sizeX"),
                       IntAttribute(child, "sizeY")};
        if (!IsPlausible(glyph.x) || !IsPlausible(glyph.y) || !IsPlausible(glyph.sizeX) || !IsPlausible(glyph.sizeY))
            return false;
        mGlyphs[c] = glyph;  // a later letter for the same character wins
    }
    return true;
}

// The pointer leads into the map and stays valid for the life of the font, since glyphs are added
// only while loading.
const BitmapFont::Glyph* BitmapFont::GetGlyph(unsigned char c) const
{
    auto found = mGlyphs.find(c);
    return found != mGlyphs.end() ? &found->second : nullptr;
}

// Glyphs stand one pixel apart at scale 1.
int BitmapFont::Advance(const Glyph& glyph) const { return static_cast<int>((glyph.sizeX + 1) * mScale); }

void BitmapFont::DrawToImage(Image* destImage, const std::string& text, int x, int y, int /*r*/, int /*g*/,
                             int /*b*/) const
{
    for (char ch : text)
    {
        const Glyph* glyph = GetGlyph(static_cast<unsigned char>(ch));
        if (!glyph)
            continue;
        CopyImageRect(mImage, glyph->x, glyph->y, glyph->sizeX, glyph->sizeY, destImage, x, y);
        x += Advance(*glyph);
    }
}

void BitmapFont::Draw(const std::string& text, int x, int y, float r, float g, float b, float a) const
{
    const float imageSizeX = static_cast<float>(mImage->GetSizeX());
    const float imageSizeY = static_cast<float>(mImage->GetSizeY());
    for (char ch : text)
    {
        const Glyph* glyph = GetGlyph(static_cast<unsigned char>(ch));
        if (!glyph)
            continue;
        const int x1 = static_cast<int>(x + glyph->sizeX * mScale);
        const int y1 = static_cast<int>(y + glyph->sizeY * mScale);
        // Corners run clockwise from the top left. Texture coordinates are fractions of the
        // picture, not of its padded texture, because DrawQuad does that scaling itself: a glyph
        // at x 16 and 8 wide in a picture 128 wide spans 0.125 to 0.1875.
        mImage->DrawQuad(x, y, x1, y, x1, y1, x, y1, false, false, r, g, b, a, false, glyph->x / imageSizeX,
                         glyph->y / imageSizeY, (glyph->x + glyph->sizeX) / imageSizeX,
                         (glyph->y + glyph->sizeY) / imageSizeY);
        x += Advance(*glyph);
    }
}

int BitmapFont::GetTextWidth(const std::string& text) const
{
    int width = 0;
    for (char ch : text)
    {
        const Glyph* glyph = GetGlyph(static_cast<unsigned char>(ch));
        if (glyph)
            width += Advance(*glyph);
    }
    return width;
}

// Rounds toward zero like Advance, so a height of 9 at scale 0.5 gives 4.
int BitmapFont::GetHeight() const { return static_cast<int>(mHeight * mScale); }
