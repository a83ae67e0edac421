// tt_font.cpp -- fonts rendered from TrueType files with SDL_ttf
#include "rendering/tt_font.h"

#include "rendering/image.h"
#include "utils/assert.h"
#include "utils/paths.h"

TTFont::TTFont() : mPointSize(0), mFont(nullptr) {}

TTFont::~TTFont()
{
    if (mFont)
        TTF_CloseFont(mFont);
}

TTFont* TTFont::Create(const std::string& name, int pointSize)
{
    TTFont* font = new TTFont();
    font->mPointSize = pointSize;
    std::string path = "data/fonts/" + name + ".ttf";
    // Only a regular file: a named pipe in its place would make the open wait for good.
    font->mFont = FileExists(path) ? TTF_OpenFont(path.c_str(), pointSize) : nullptr;
    if (!font->mFont)
    {
        delete font;
        return nullptr;
    }
    return font;
}

Image* TTFont::CreateTextImage(const std::string& text) const
{
    // SDL_ttf renders nothing for an empty text; a space keeps the image valid.
    const char* rendered = text.empty() ? " " : text.c_str();
    SDL_Color white = {255, 255, 255, 0};
    SDL_Surface* textSurface = TTF_RenderText_Blended(mFont, rendered, white);
    if (!ASSERT(textSurface))
        return nullptr;
    // The image keeps the surface and frees it when deleted, so it never points at freed pixels.
    return new Image(textSurface, true);
}

void TTFont::DrawToImage(Image* /*destImage*/, const std::string& /*text*/, int /*x*/, int /*y*/, int /*r*/, int /*g*/,
                         int /*b*/) const
{
    ASSERT(false);
}

void TTFont::Draw(const std::string& text, int x, int y, float r, float g, float b, float a) const
{
    Image* image = CreateTextImage(text);
    if (!image)
        return;
    image->Draw(x, y, r, g, b, a, false);
    delete image;
}

int TTFont::GetTextWidth(const std::string& text) const
{
    int width = 0;
    TTF_SizeText(mFont, text.c_str(), &width, nullptr);
    return width;
}

int TTFont::GetHeight() const { return TTF_FontHeight(mFont); }
