// font_manager.cpp -- the game's fonts, one per style, loaded at start-up
#include "rendering/font_manager.h"

#include "rendering/bitmap_font.h"
#include "rendering/tt_font.h"
#include "utils/assert.h"
#include "utils/paths.h"

#include <SDL_ttf.h>

// Stands in for a style whose font could not be loaded (the failure has been reported): it draws
// nothing and measures every text as 0 wide, but keeps a positive line height, so screens that lay
// out lines by height neither crash nor divide by zero.
class MissingFont : public Font
{
public:
    void DrawToImage(Image*, const std::string&, int, int, int, int, int) const override {}
    void Draw(const std::string&, int, int, float, float, float, float) const override {}
    int GetTextWidth(const std::string&) const override { return 0; }
    int GetHeight() const override { return LINE_HEIGHT; }

private:
    static const int LINE_HEIGHT = 8;
};

FontManager* FontManager::sInstance = nullptr;

FontManager::FontManager() {}

FontManager::~FontManager() {}

void FontManager::Create()
{
    if (sInstance)
        return;
    TTF_Init();
    sInstance = new FontManager();
    sInstance->AddFont(FONT_STYLE_5X5, "5x5", 100);
    sInstance->AddFont(FONT_STYLE_8X8, "8x8", 100);
}

FontManager* FontManager::Get() { return sInstance; }

void FontManager::Destroy()
{
    if (!sInstance)
        return;
    delete sInstance;
    sInstance = nullptr;
    TTF_Quit();  // after the fonts: each Create's TTF_Init is matched here
}

void FontManager::AddFont(FontStyle fontStyle, const std::string& name, int size)
{
    // The check's text is the one reported, cast and all; the comparison is the reported one too.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wold-style-cast"
    ASSERT(mFonts.size() == (int)fontStyle);
#pragma GCC diagnostic pop
    const std::string ttfPath = "data/fonts/" + name + ".ttf";
    const std::string fntPath = "data/fonts/" + name + ".fnt";
    Font* font = nullptr;
    if (FileExists(ttfPath))
    {
        font = TTFont::Create(name, size);
        ASSERT(font);
    }
    else if (FileExists(fntPath))
    {
        font = BitmapFont::Create(fntPath, size / 100.0f);
        ASSERT(font);
    }
    else
    {
        ASSERT(false);
    }
    if (!font)
        font = new MissingFont();
    mFonts.push_back(font);
}

Font* FontManager::GetFont(FontStyle fontStyle) const
{
    static MissingFont sMissing;
    const int index = static_cast<int>(fontStyle);
    if (index < 0 || index >= static_cast<int>(mFonts.size()))
        return &sMissing;
    return mFonts[index];
}
