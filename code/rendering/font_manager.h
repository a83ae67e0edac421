// font_manager.h -- the game's fonts, one per style, loaded at start-up
#pragma once

#include "rendering/font.h"
#include "utils/owning_list.h"

#include <string>
#include <vector>

// Fixed to int, so a style number from outside the list is still a value of the type and finds
// the stand-in font instead of being undefined.
enum FontStyle : int
{
    FONT_STYLE_5X5 = 0,  // "5x5": small text, and the intro scroller (which writes it into an image)
    FONT_STYLE_8X8 = 1   // "8x8": titles, the heads-up display, the death screen
};

// Created after the video mode is set and destroyed before the render system.
class FontManager
{
public:
    // Starts SDL_ttf and loads both styles; does nothing when the manager exists.
    static void Create();
    // The singleton. It lives from App::StartUp to App::ShutDown, around every screen, so the
    // code the screens run reaches it unchecked (null only before and after).
    static FontManager* Get();
    static void Destroy();  // deletes the manager and its fonts

    // Loads "data/fonts/<name>.ttf" if it exists, else "data/fonts/<name>.fnt", as the next style
    // (styles are added in order). size is in hundredths of the natural size for a bitmap font and
    // in points for a TrueType font. A style without a loadable font is reported and gets a font
    // that draws nothing, so callers always have one.
    void AddFont(FontStyle fontStyle, const std::string& name, int size);

    // Never null.
    Font* GetFont(FontStyle fontStyle) const;
    Font* GetLargeFont() const { return GetFont(FONT_STYLE_8X8); }

private:
    FontManager();
    ~FontManager();

    static FontManager* sInstance;

    OwningList<Font> mFonts;  // index = style
};
