// screen_text.h -- what the screens' texts share: lines centred across the virtual screen, and the
// colour that cycles through the hues
#pragma once

#include <string>

class Font;

// A colour counter runs through one full turn of hues in this many steps at the most; counters are
// kept below it, so they never overflow and every hue comes round as before.
const int COLOUR_CYCLE_STEPS = 360;

// White, for the texts that do not cycle.
inline constexpr float TEXT_WHITE[4] = {1.0f, 1.0f, 1.0f, 1.0f};
// The screens shown over a level darken it with black at this opacity.
inline constexpr float DARKEN_OPACITY = 0.6f;
// Degrees of hue per drawn frame of the level selection's and the level complete screen's texts.
inline constexpr int SCREEN_HUE_STEP = 11;

// The large font of the screens' headings, or the small 5 x 5 one.
const Font* ScreenFont(bool large);

// The x at which the text in font stands centred across the virtual screen.
int CentredX(const Font* font, const std::string& text);
// Draws the text centred across the virtual screen with its top at y, in the colour (r, g, b, a).
void DrawCentredLine(const Font* font, const std::string& text, int y, float r, float g, float b, float a = 1.0f);
// A line of a screen: centred, in its font (ScreenFont) and an opaque colour of three or more floats.
void DrawScreenLine(bool large, const std::string& text, int y, const float* colour);

// Advances a colour counter by one step, kept within one turn (COLOUR_CYCLE_STEPS).
void StepCycleCounter(int& counter);
// The hue in whole degrees, 0 to 359, after counter steps of hueStep degrees; no product of the
// two can overflow, however large the counter.
int CycleHue(int counter, int hueStep);
// The cycling colour after counter steps of hueStep degrees: that hue at lightness 0.75 and full
// saturation, as every cycling text and flash of the game shows it.
void CycleColour(int counter, int hueStep, float& r, float& g, float& b);
