// cracktro_app_state.h -- the intro screen: logo with a colour-cycling outline, a swinging raster
// bar, the text scroller and a wavy reflection, all composed in software into one canvas
#pragma once

#include <memory>
#include <string>

#include "app_state/app_state.h"

class Image;
class Scrolly;

class CracktroAppState : public AppState
{
public:
    static const int LOGO_SWITCH_PERIOD = 600;  // updates between the two logo pairs
    static const int LOGO_TOP = 16;             // canvas row of the logo's top edge
    static const int RASTER_SWING_EXTRA = 10;   // swing amplitude beyond half the logo height
    static const int RASTER_PHASE_MAX = 100;    // the raster's cycle runs 0 .. 100
    static const int OUTLINE_HUE_STEP = 15;     // degrees per update
    static const int OUTLINE_STAMPS = 3;        // stamps of the outline, back to front
    static const int REFLECTION_DIVISOR = 5;    // the reflection fills this fraction of the canvas

    // Loads the pictures, builds the scroller and runs one update, so the first draw is complete.
    CracktroAppState();
    ~CracktroAppState() override;

    // Escape or Space leaves for the level selection (and nothing else happens that update);
    // otherwise the logo pair, the raster, the scroller and the frame count move on.
    void Update() override;
    // Composes background, logo and raster, scroller and reflection, uploads and draws the canvas.
    void Draw() override;

    // Hue in whole degrees of an outline stamp: lead 0 is the front stamp, bigger leads lie behind.
    static int GetOutlineHue(int frameCount, int lead);
    // The text the scroller loops.
    static std::string GetScrollerText();

    int GetFrameCount() const { return mFrameCount; }
    int GetRasterPhase() const { return mRasterPhase; }      // read by the tests only
    bool IsRasterInFront() const { return mRasterInFront; }  // read by the tests only
    int GetLogoX() const { return mLogoX; }
    int GetLogoY() const { return mLogoY; }
    int GetRasterX() const { return mRasterX; }  // read by the tests only
    int GetRasterY() const { return mRasterY; }  // read by the tests only
    const Image* GetLogo() const { return mLogo; }
    const Image* GetLogoWhite() const { return mLogoWhite; }
    const Scrolly* GetScrolly() const { return mScrolly.get(); }  // read by the tests only

private:
    CracktroAppState(const CracktroAppState&) = delete;
    CracktroAppState& operator=(const CracktroAppState&) = delete;

    bool IsLeaveKeyPressed() const;
    void LeaveForLevelSelection();
    void SwitchLogo();
    void UpdateLogo();
    void ClearCanvas();
    void DrawLogoAndRaster();
    void DrawLogoOutline();
    void DrawReflection();

    std::unique_ptr<Image> mCanvas;  // the virtual screen's size
    int mFrameCount;
    Image* mBackground;                  // cached
    Image* mLogo;                        // cached, the pair now shown
    Image* mLogoWhite;                   // cached, the shape of the logo's outline
    std::unique_ptr<Image> mLogoTinted;  // the outline shape recoloured for each stamp
    Image* mLogoRaster;                  // cached
    int mLogoX, mLogoY;
    int mRasterX, mRasterY;
    int mRasterPhase;
    bool mRasterInFront;
    bool mUseFirstLogo;  // the next switch shows the first pair
    std::unique_ptr<Scrolly> mScrolly;
};
