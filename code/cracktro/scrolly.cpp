// scrolly.cpp -- placement of the scroller's characters and their copy into the canvas
#include "cracktro/scrolly.h"

#include <cmath>

#include "rendering/font_manager.h"
#include "rendering/render_sys.h"

Scrolly::Scrolly(const std::string& text) : mText(text), mScroll(0), mWavePhase(0) {}

void Scrolly::Update()
{
    mScroll += 1;
    mWavePhase += 1;
}

std::vector<ScrollyGlyph> Scrolly::GetVisibleGlyphs() const
{
    std::vector<ScrollyGlyph> glyphs;
    // An empty text has nothing to repeat (and no length to wrap by).
    if (mText.empty())
        return glyphs;

    const int first = mScroll / SCROLLY_PITCH;
    const int last = first + RenderSys::Get()->GetVirtualSizeX() / SCROLLY_PITCH;
    const int length = static_cast<int>(mText.size());
    int x = -(mScroll % SCROLLY_PITCH);
    for (int i = first; i <= last; i++)
    {
        // The wave runs along the text (i / 10) and through time (phase / 15).
        float angle = static_cast<float>(i / 10.0 + mWavePhase / 15.0);
        float wave = static_cast<float>(std::sin(angle));
        int y = static_cast<int>(WAVE_AMPLITUDE * wave) + WAVE_BASE_Y;
        glyphs.push_back(ScrollyGlyph{mText[i % length], x, y});
        x += SCROLLY_PITCH;
    }
    return glyphs;
}

void Scrolly::Draw(Image* destImage)
{
    Font* font = FontManager::Get()->GetFont(FONT_STYLE_5X5);
    for (const ScrollyGlyph& glyph : GetVisibleGlyphs())
        font->DrawToImage(destImage, std::string(1, glyph.character), glyph.x, glyph.y, 255, 255, 255);
}
