// tt_font.h -- fonts rendered from TrueType files with SDL_ttf
#pragma once

#include "rendering/font.h"

#include <SDL_ttf.h>

class TTFont : public Font
{
public:
    // Opens "data/fonts/<name>.ttf" at the point size; null when it cannot be opened.
    static TTFont* Create(const std::string& name, int pointSize);
    ~TTFont() override;

    // The text rendered white on transparent as a new image owned by the caller (an empty text
    // renders a single space).
    Image* CreateTextImage(const std::string& text) const;

    // Not supported: fails the check "false".
    void DrawToImage(Image* destImage, const std::string& text, int x, int y, int r, int g, int b) const override;
    // Renders, uploads, draws and deletes a texture on every call.
    void Draw(const std::string& text, int x, int y, float r, float g, float b, float a) const override;
    int GetTextWidth(const std::string& text) const override;
    int GetHeight() const override;

private:
    TTFont();

    int mPointSize;
    TTF_Font* mFont;  // owned
};
