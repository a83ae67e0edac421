// cracktro_app_state.cpp -- the intro screen, composed pixel by pixel into its canvas every frame
#include "app_state/cracktro_app_state.h"

#include <cmath>

#include <SDL.h>

#include "app_state/app_state_manager.h"
#include "app_state/choose_level_app_state.h"
#include "cracktro/scrolly.h"
#include "rendering/image.h"
#include "rendering/image_cache.h"
#include "rendering/render_sys.h"
#include "utils/assert.h"
#include "utils/asset_paths.h"
#include "utils/keyboard.h"

namespace
{

const float OUTLINE_LIGHTNESS = 0.6f;
const float OUTLINE_SATURATION = 1.0f;

// Outline stamps from back to front: hue lead (in updates) and offset down and right (pixels).
const int OUTLINE_STAMP_LEAD[CracktroAppState::OUTLINE_STAMPS] = {6, 3, 0};
const int OUTLINE_STAMP_OFFSET[CracktroAppState::OUTLINE_STAMPS] = {4, 2, 0};

const char* SCROLLER_MESSAGE =
    "Greetings, brave traveller, and welcome to TAVRIN! . . . A little spell-casting platform "
    "adventure, hand-made pixel by pixel . . . Press SPACE to choose a quest and a level . . . "
    "In the game: ARROWS walk and climb ladders, SPACE jumps, DOWN and SPACE drop through a thin "
    "floor, CTRL casts the level's spell, R restarts the level and ESCAPE takes you back to the "
    "level list . . . Grab every treasure, find the key and reach the exit . . . or leave the key "
    "where it lies and take all the treasure for a thief badge! . . . Warm greetings fly out to "
    "every pixel pusher, chip tuner and bedroom coder who ever made a screen wobble . . . "
    "Code, pixels and bleeps by the Tavrin team . . . Stay curious, and see you in the next level!";
const char* SCROLLER_LOOP_MARK = ". . . looping . . .";
const int SCROLLER_LEAD_SPACES = 51;
const int SCROLLER_GAP_SPACES = 25;

// Copies the whole of src onto dest; a missing picture copies nothing.
void CopyWholeImage(const Image* src, Image* dest, int x, int y)
{
    if (!src || !dest)
        return;
    CopyImageRect(src, 0, 0, src->GetSizeX(), src->GetSizeY(), dest, x, y);
}

}  // namespace

CracktroAppState::CracktroAppState()
    : mFrameCount(0), mBackground(nullptr), mLogo(nullptr), mLogoWhite(nullptr), mLogoRaster(nullptr), mLogoX(0),
      mLogoY(0), mRasterX(0), mRasterY(0), mRasterPhase(0), mRasterInFront(false), mUseFirstLogo(true)
{
    RenderSys* renderSys = RenderSys::Get();
    mCanvas.reset(new Image(renderSys->GetVirtualSizeX(), renderSys->GetVirtualSizeY()));
    mBackground = renderSys->GetImageCache()->GetImage(IMAGE_INTRO_BACKGROUND);
    SwitchLogo();
    mLogoRaster = renderSys->GetImageCache()->GetImage(IMAGE_INTRO_RASTER);
    ASSERT(mLogoRaster);
    mScrolly.reset(new Scrolly(GetScrollerText()));
    // The state manager draws a new state before its first update.
    Update();
}

CracktroAppState::~CracktroAppState() {}

std::string CracktroAppState::GetScrollerText()
{
    return std::string(SCROLLER_LEAD_SPACES, ' ') + SCROLLER_MESSAGE + std::string(SCROLLER_GAP_SPACES, ' ') +
           SCROLLER_LOOP_MARK;
}

int CracktroAppState::GetOutlineHue(int frameCount, int lead) { return ((frameCount + lead) * OUTLINE_HUE_STEP) % 360; }

void CracktroAppState::Update()
{
    if (IsLeaveKeyPressed())
    {
        LeaveForLevelSelection();
        return;
    }
    if (mFrameCount % LOGO_SWITCH_PERIOD == 0)
        SwitchLogo();
    UpdateLogo();
    mScrolly->Update();
    mFrameCount += 1;
}

bool CracktroAppState::IsLeaveKeyPressed() const
{
    const Keyboard* keyboard = Keyboard::Get();
    return keyboard->IsKeyPressed(SDLK_ESCAPE) || keyboard->IsKeyPressed(SDLK_SPACE);
}

// The one place where the intro hands the program on: the level selection opens its own
// savegame, and starts on the "test" quest's level row.
void CracktroAppState::LeaveForLevelSelection()
{
    ChooseLevelAppState* chooseLevel = new ChooseLevelAppState(nullptr);
    chooseLevel->SetSelection(ROW_LEVEL, "test", -1);
    AppStateManager::Get()->SetNextState(chooseLevel);
}

void CracktroAppState::SwitchLogo()
{
    ImageCache* cache = RenderSys::Get()->GetImageCache();
    if (mUseFirstLogo)
    {
        mLogo = cache->GetImage(IMAGE_INTRO_LOGO);
        mLogoWhite = cache->GetImage(IMAGE_INTRO_LOGO_WHITE);
        mUseFirstLogo = false;
    }
    else
    {
        mLogo = cache->GetImage(IMAGE_INTRO_LOGO2);
        mLogoWhite = cache->GetImage(IMAGE_INTRO_LOGO2_WHITE);
        mUseFirstLogo = true;
    }
    ASSERT(mLogo);

    mLogoTinted.reset();
    // Without an outline shape there is nothing to tint, and the outline is left out.
    if (mLogoWhite)
        mLogoTinted.reset(new Image(mLogoWhite->GetSizeX(), mLogoWhite->GetSizeY()));
}

void CracktroAppState::UpdateLogo()
{
    // A missing picture is placed as if it had no size; it is never drawn.
    const int virtualSizeX = RenderSys::Get()->GetVirtualSizeX();
    const int logoSizeX = mLogo ? mLogo->GetSizeX() : 0;
    const int logoSizeY = mLogo ? mLogo->GetSizeY() : 0;
    const int rasterSizeX = mLogoRaster ? mLogoRaster->GetSizeX() : 0;
    const int rasterSizeY = mLogoRaster ? mLogoRaster->GetSizeY() : 0;

    mLogoX = (virtualSizeX - logoSizeX) / 2;
    mLogoY = LOGO_TOP;
    mRasterX = (virtualSizeX - rasterSizeX) / 2;
    mRasterY = mLogoY + logoSizeY / 2 - rasterSizeY / 2;

    float angle = static_cast<float>(mRasterPhase * 2 * 3.1415927 / RASTER_PHASE_MAX);
    float swing = static_cast<float>(std::sin(angle));
    mRasterY = static_cast<int>((logoSizeY / 2 + RASTER_SWING_EXTRA) * swing + mRasterY);

    // A quarter and three quarters through the cycle the bar is at its lowest and highest point:
    // there it changes sides, so it seems to circle around the logo.
    if (mRasterPhase == RASTER_PHASE_MAX / 4 || mRasterPhase == RASTER_PHASE_MAX * 3 / 4)
        mRasterInFront = !mRasterInFront;
    mRasterPhase = mRasterPhase < RASTER_PHASE_MAX ? mRasterPhase + 1 : 0;
}

void CracktroAppState::Draw()
{
    if (mBackground)
        CopyWholeImage(mBackground, mCanvas.get(), 0, 0);
    else
        ClearCanvas();
    DrawLogoAndRaster();
    mScrolly->Draw(mCanvas.get());
    DrawReflection();
    // Nothing is read or written between these two: this only uploads the composed pixels.
    mCanvas->Lock();
    mCanvas->Unlock();
    mCanvas->Draw(0, 0, 1.0f, 1.0f, 1.0f, 1.0f, false);
}

// Without a background nothing would cover the last frame, and the moving parts would smear.
void CracktroAppState::ClearCanvas()
{
    for (int y = 0; y < mCanvas->GetSizeY(); y++)
        for (int x = 0; x < mCanvas->GetSizeX(); x++)
            mCanvas->SetPixel(x, y, 0, 0, 0, 0);
}

void CracktroAppState::DrawLogoAndRaster()
{
    if (mRasterInFront)
    {
        CopyWholeImage(mLogo, mCanvas.get(), mLogoX, mLogoY);
        DrawLogoOutline();
        CopyWholeImage(mLogoRaster, mCanvas.get(), mRasterX, mRasterY);
    }
    else
    {
        CopyWholeImage(mLogoRaster, mCanvas.get(), mRasterX, mRasterY);
        CopyWholeImage(mLogo, mCanvas.get(), mLogoX, mLogoY);
        DrawLogoOutline();
    }
}

// Stamps the outline shape three times, from 4 pixels down and right (hue furthest ahead) to
// exactly on the logo, so the logo looks extruded in three cycling colours.
void CracktroAppState::DrawLogoOutline()
{
    // The outline belongs to the logo: without the logo it would hang in the air on its own.
    if (!mLogo || !mLogoWhite || !mLogoTinted)
        return;
    CopyWholeImage(mLogoWhite, mLogoTinted.get(), 0, 0);
    for (int stamp = 0; stamp < OUTLINE_STAMPS; stamp++)
    {
        int hue = GetOutlineHue(mFrameCount, OUTLINE_STAMP_LEAD[stamp]);
        float r, g, b;
        HlsToRgb(static_cast<float>(hue), OUTLINE_LIGHTNESS, OUTLINE_SATURATION, r, g, b);
        mLogoTinted->Lock();
        mLogoTinted->Colorize(static_cast<unsigned char>(r * 255), static_cast<unsigned char>(g * 255),
                              static_cast<unsigned char>(b * 255));
        mLogoTinted->Unlock();
        int offset = OUTLINE_STAMP_OFFSET[stamp];
        CopyWholeImage(mLogoTinted.get(), mCanvas.get(), mLogoX + offset, mLogoY + offset);
    }
}

// The bottom fifth shows the canvas above it upside down, squeezed, and rippled sideways by a
// wave that moves with time, like a reflection in water.
void CracktroAppState::DrawReflection()
{
    const int sizeY = mCanvas->GetSizeY();
    const int rows = sizeY / REFLECTION_DIVISOR;
    const int top = sizeY - rows;
    const float step = static_cast<float>(top) / static_cast<float>(rows);

    for (int i = 0; i < rows; i++)
    {
        float ripple = static_cast<float>(std::sin(static_cast<float>((6 * i + mFrameCount) / 10.0)));
        float sway = static_cast<float>(std::sin(static_cast<float>(mFrameCount / 20.0)));
        int shift = static_cast<int>(4.0 * ripple + 3.0 * sway);
        int sourceRow = static_cast<int>(static_cast<float>(top - 1) - static_cast<float>(i) * step);
        int destRow = top + i;
        // Pixel x takes the source pixel x + shift; reads beside the canvas give transparent
        // pixels, which are then not drawn.
        mCanvas->CopyRowShifted(sourceRow, destRow, -shift);
    }
}
