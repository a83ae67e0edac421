// in_game_app_state.cpp -- the playing screen
#include "app_state/in_game_app_state.h"

#include <SDL.h>

#include "app_state/app_state_manager.h"
#include "app_state/choose_level_app_state.h"
#include "app_state/level_complete_app_state.h"
#include "audio/audio_sys.h"
#include "game/game.h"
#include "rendering/font.h"
#include "rendering/font_manager.h"
#include "rendering/render_sys.h"
#include "utils/assert.h"
#include "utils/keyboard.h"

InGameAppState::InGameAppState(Savegame* savegame, Game* game, const std::string& questId,
                               int levelIndex, const std::string& levelTitle)
    : mSavegame(savegame), mGame(game), mQuestId(questId), mLevelIndex(levelIndex),
      mLevelTitle(levelTitle), mBannerPhase(BANNER_FADE_IN), mBannerTimer(0)
{
    ASSERT(savegame);
    ASSERT(game);
    // Every level starts with this sound.
    if (AudioSys::Get())
        AudioSys::Get()->PlaySound("data/sfx/restart.wav");
}

InGameAppState::~InGameAppState()
{
    delete mGame;
}

void InGameAppState::Update()
{
    Keyboard* keyboard = Keyboard::Get();
    if (keyboard && keyboard->IsKeyPressed(SDLK_ESCAPE))
    {
        LeaveToLevelSelection();
        return;
    }
    // Tested before the update, so the level is not stepped again after it was completed.
    if (mGame && mGame->IsComplete())
    {
        LeaveToLevelComplete();
        return;
    }
    if (mGame)
        mGame->Update();
    AdvanceBanner();
}

void InGameAppState::LeaveToLevelSelection()
{
    // The level is not recorded; it is deleted with this state right after this update.
    ChooseLevelAppState* chooseLevel = new ChooseLevelAppState(mSavegame);
    chooseLevel->SetSelection(ROW_LEVEL, mQuestId, mLevelIndex);
    AppStateManager::Get()->SetNextState(chooseLevel);
    mSavegame = nullptr;
}

void InGameAppState::LeaveToLevelComplete()
{
    AppStateManager::Get()->SetNextState(new LevelCompleteAppState(mSavegame, mGame, mQuestId, mLevelIndex));
    mSavegame = nullptr;
    mGame = nullptr;
}

void InGameAppState::AdvanceBanner()
{
    switch (mBannerPhase)
    {
    case BANNER_FADE_IN:
        if (++mBannerTimer > BANNER_FADE_FRAMES)
        {
            mBannerPhase = BANNER_HOLD;
            mBannerTimer = 0;
        }
        break;
    case BANNER_HOLD:
        if (++mBannerTimer > BANNER_HOLD_FRAMES)
        {
            mBannerPhase = BANNER_FADE_OUT;
            mBannerTimer = 0;
        }
        break;
    case BANNER_FADE_OUT:
        if (++mBannerTimer > BANNER_FADE_FRAMES)
        {
            mBannerPhase = BANNER_DONE;
            mBannerTimer = 0;
        }
        break;
    case BANNER_DONE:
        break;
    default:
        ASSERT(false);
        break;
    }
    // The title belongs to the start of a run; once the player is gone it has no place.
    if (!mGame || !mGame->GetPlayer())
    {
        mBannerPhase = BANNER_DONE;
        mBannerTimer = 0;
    }
}

float InGameAppState::GetBannerOpacity() const
{
    switch (mBannerPhase)
    {
    case BANNER_FADE_IN: return mBannerTimer / (float)BANNER_FADE_FRAMES;
    case BANNER_HOLD: return 1.0f;
    case BANNER_FADE_OUT: return 1.0f - mBannerTimer / (float)BANNER_FADE_FRAMES;
    case BANNER_DONE: return 0.0f;
    }
    ASSERT(false);
    return 1.0f;
}

void InGameAppState::Draw()
{
    if (mGame)
        mGame->Draw();
    DrawBanner();
}

void InGameAppState::DrawBanner()
{
    if (mBannerPhase == BANNER_DONE)
        return;
    const float opacity = GetBannerOpacity();
    const Font* font = FontManager::Get()->GetLargeFont();
    const int x = (RenderSys::Get()->GetVirtualSizeX() - font->GetTextWidth(mLevelTitle)) / 2;
    const int y = 9 * font->GetHeight();

    // A one-pixel black outline keeps the title readable over any tiles while it is solid.
    if (mBannerPhase == BANNER_FADE_IN || mBannerPhase == BANNER_HOLD)
        for (int i = -1; i <= 1; i++)
            for (int j = -1; j <= 1; j++)
                font->Draw(mLevelTitle, x + i, y + j, 0.0f, 0.0f, 0.0f, opacity);
    font->Draw(mLevelTitle, x, y, 1.0f, 1.0f, 1.0f, opacity);
}
