// screen_text.cpp -- lines centred across the virtual screen, and the colour that cycles through the hues
#include "rendering/screen_text.h"

#include "rendering/font.h"
#include "rendering/font_manager.h"
#include "rendering/render_sys.h"

namespace
{

// With lightness 0.75 and full saturation, the hexcone formula keeps each channel between 0.5 and
// 1, so no hue turns dark.
const float CYCLE_LIGHTNESS = 0.75f;
const float CYCLE_SATURATION = 1.0f;

}  // namespace

const Font* ScreenFont(bool large)
{
    return large ? FontManager::Get()->GetLargeFont() : FontManager::Get()->GetFont(FONT_STYLE_5X5);
}

int CentredX(const Font* font, const std::string& text)
{
    // Text wider than the screen gets a negative x and overhangs both sides about equally.
    return (RenderSys::Get()->GetVirtualSizeX() - font->GetTextWidth(text)) / 2;
}

void DrawScreenLine(bool large, const std::string& text, int y, const float* colour)
{
    // Reads three floats only: a fourth, as in TEXT_WHITE, is ignored and the default alpha of 1
    // applies.
    DrawCentredLine(ScreenFont(large), text, y, colour[0], colour[1], colour[2]);
}

void DrawCentredLine(const Font* font, const std::string& text, int y, float r, float g, float b, float a)
{
    font->Draw(text, CentredX(font, text), y, r, g, b, a);
}

void StepCycleCounter(int& counter) { counter = (counter + 1) % COLOUR_CYCLE_STEPS; }

int CycleHue(int counter, int hueStep)
{
    // (counter mod 360) * step is congruent to counter * step, and small.
    const int hue = ((counter % COLOUR_CYCLE_STEPS) * (hueStep % COLOUR_CYCLE_STEPS)) % COLOUR_CYCLE_STEPS;
    // The remainder keeps the sign of a negative product: counter 10 with step -11 gives -110,
    // which becomes hue 250.
    return hue < 0 ? hue + COLOUR_CYCLE_STEPS : hue;
}

void CycleColour(int counter, int hueStep, float& r, float& g, float& b)
{
    HlsToRgb(static_cast<float>(CycleHue(counter, hueStep)), CYCLE_LIGHTNESS, CYCLE_SATURATION, r, g, b);
}
