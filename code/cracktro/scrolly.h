// scrolly.h -- the intro's sine-wave text scroller, written into an image with the small font
#pragma once

#include <string>
#include <vector>

#include "cracktro/cracktro_effect.h"

// Where one character of the current frame goes: the character and its top-left corner.
struct ScrollyGlyph
{
    char character;
    int x;
    int y;
};

// Scrolls a looping line of text one pixel left per update, the letters bobbing on a travelling
// sine wave. Characters sit at a fixed pitch whatever their glyph widths.
class Scrolly : public CracktroEffect
{
public:
    static const int SCROLLY_PITCH = 6;    // pixels per character
    static const int WAVE_BASE_Y = 115;    // row the letters bob around
    static const int WAVE_AMPLITUDE = 10;  // pixels up and down

    // text repeats without a gap after its last character.
    explicit Scrolly(const std::string& text);

    void Update() override;                // one pixel further left, the wave one step on
    void Draw(Image* destImage) override;  // the visible characters, in the glyphs' own colours

    // The characters Draw writes this frame, left to right: one per pitch across the virtual
    // screen's width plus one. Empty for an empty text.
    std::vector<ScrollyGlyph> GetVisibleGlyphs() const;

    const std::string& GetText() const { return mText; }
    int GetScroll() const { return mScroll; }  // read by the tests only
    int GetWavePhase() const { return mWavePhase; }

private:
    std::string mText;
    int mScroll;     // scroll position in pixels
    int mWavePhase;  // updates since creation
};
