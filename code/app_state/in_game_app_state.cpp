// in_game_app_state.cpp -- the playing screen
#include "app_state/in_game_app_state.h"

#include <SDL.h>

#include "app_state/app_state_manager.h"
#include "app_state/choose_level_app_state.h"
#include "app_state/level_complete_app_state.h"
#include "audio/audio_sys.h"
#include "game/game.h"
#include "game/records.h"
#include "rendering/font.h"
#include "rendering/font_manager.h"
#include "rendering/render_sys.h"
#include "rendering/screen_text.h"
#include "utils/assert.h"
#include "utils/asset_paths.h"
#include "utils/key_map.h"
#include "utils/keyboard.h"
#include "utils/typed_word_buffer.h"

InGameAppState::InGameAppState(Savegame* savegame, Game* game, const std::string& questId, int levelIndex,
                               const std::string& levelTitle)
    : mSavegame(savegame), mGame(game), mQuestId(questId), mLevelIndex(levelIndex), mLevelTitle(levelTitle),
      mBannerPhase(BANNER_FADE_IN), mBannerTimer(0), mPaused(false)
{
    ASSERT(savegame);
    ASSERT(game);
    // Every level starts with this sound.
    AudioSys::Get()->PlaySound(SOUND_RESTART);
}

InGameAppState::~InGameAppState()
{
    SetPaused(false);  // the next screen collects typed words again
    RecordStay();
}

// A level left unfinished (Escape, or the program's end) still counts its attempts and deaths;
// a finished one went on to the level complete screen, which records it.
void InGameAppState::RecordStay()
{
    if (!mGame)
        return;
    LevelRun run;
    run.attempts = mGame->GetStartCount();
    run.deaths = mGame->GetDeathCount();
    Records::AddToFile(Records::GetDefaultPath(), mQuestId, mLevelIndex, run);
}

void InGameAppState::Update()
{
    Keyboard* keyboard = Keyboard::Get();
    if (keyboard->IsKeyPressed(SDLK_ESCAPE))
    {
        LeaveToLevelSelection();
        return;
    }
    // Tested before the update, so the level is not stepped again after it was completed; and
    // before the pause, so a focus lost in that very frame cannot hold the finished run.
    if (mGame && mGame->IsComplete())
    {
        LeaveToLevelComplete();
        return;
    }
    if (mPaused)
    {
        if (IsPauseKeyPressed())
            SetPaused(false);
        // R restarts as it does in play: the level's own update sees the key and starts again.
        else if (keyboard->IsKeyPressed(SDLK_r))
        {
            SetPaused(false);
            StepLevel();
        }
        return;
    }
    if (IsPauseKeyPressed())
    {
        SetPaused(true);
        return;
    }
    StepLevel();
}

void InGameAppState::StepLevel()
{
    if (mGame)
        mGame->Update();
    AdvanceBanner();
}

bool InGameAppState::IsPauseKeyPressed()
{
    Keyboard* keyboard = Keyboard::Get();
    return keyboard->IsKeyPressed(SDLK_RETURN) || keyboard->IsKeyPressed(SDLK_PAUSE);
}

void InGameAppState::SetPaused(bool paused)
{
    mPaused = paused;
    TypedWordBuffer::Get()->SetCollecting(!paused);
}

void InGameAppState::OnFocusLost() { SetPaused(true); }

void InGameAppState::OnHelpShown() { SetPaused(true); }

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
    AppStateManager::Get()->SetNextState(new LevelCompleteAppState(mSavegame, mGame.release(), mQuestId, mLevelIndex));
    mSavegame = nullptr;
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
    case BANNER_DONE: break;
    default: ASSERT(false); break;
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
    case BANNER_FADE_IN: return mBannerTimer / static_cast<float>(BANNER_FADE_FRAMES);
    case BANNER_HOLD: return 1.0f;
    case BANNER_FADE_OUT: return 1.0f - mBannerTimer / static_cast<float>(BANNER_FADE_FRAMES);
    case BANNER_DONE: return 0.0f;
    }
    ASSERT(false);
    return 1.0f;
}

void InGameAppState::Draw()
{
    if (mGame)
        mGame->Draw();
    // The title would stand in the way of the pause texts; it shows again when play goes on.
    if (mPaused)
        DrawPauseScreen();
    else
        DrawBanner();
}

namespace
{

// A short word for an action on its default keys ("ctrl" for either Ctrl key), or the keys the
// player chose for it.
std::string KeyWord(KeyAction action, const char* defaultWord)
{
    const KeyMap& map = KeyMap::GetCurrent();
    return map.GetKeys(action) == KeyMap::DefaultKeys(action) ? defaultWord : map.KeysText(action);
}

std::string MoveKeys()
{
    const KeyMap& map = KeyMap::GetCurrent();
    const KeyAction moves[] = {ACTION_LEFT, ACTION_RIGHT, ACTION_UP, ACTION_DOWN};
    bool arrows = true;
    std::string keys;
    for (KeyAction action : moves)
    {
        arrows = arrows && map.GetKeys(action) == KeyMap::DefaultKeys(action);
        keys += (keys.empty() ? "" : "/") + map.KeysText(action);
    }
    return arrows ? "arrows" : keys;
}

}  // namespace

// The keys of a level, as the player has them, so a paused player can look them up.
std::vector<std::string> InGameAppState::PauseLines()
{
    return {MoveKeys() + ": walk, climb   " + KeyWord(ACTION_JUMP, "space") + ": jump   " +
                KeyWord(ACTION_CAST, "ctrl") + ": cast",
            KeyWord(ACTION_RESTART, "r") + ": restart   " + KeyWord(ACTION_BACK, "escape") + ": level selection",
            KeyWord(ACTION_PAUSE, "return") + ": go on   f1: controls"};
}

void InGameAppState::DrawPauseScreen()
{
    RenderSys* render = RenderSys::Get();
    render->FillScreen(0.0f, 0.0f, 0.0f, 0.6f);
    const Font* large = FontManager::Get()->GetLargeFont();
    const Font* small = FontManager::Get()->GetFont(FONT_STYLE_5X5);
    const int lineHeight = large->GetHeight();
    const int middleLine = render->GetVirtualSizeY() / (lineHeight > 0 ? lineHeight : 1) / 2;
    DrawCentredLine(large, "paused", (middleLine - 1) * lineHeight, 1.0f, 1.0f, 1.0f);
    // Centred within the large font's line, as the level complete screen does it.
    int y = (middleLine + 1) * lineHeight + lineHeight / 2 - small->GetHeight() / 2;
    for (const std::string& line : PauseLines())
    {
        DrawCentredLine(small, line, y, 1.0f, 1.0f, 1.0f);
        y += small->GetHeight() + 1;
    }
}

void InGameAppState::DrawBanner()
{
    if (mBannerPhase == BANNER_DONE)
        return;
    const float opacity = GetBannerOpacity();
    const Font* font = FontManager::Get()->GetLargeFont();
    const int x = CentredX(font, mLevelTitle);
    const int y = 9 * font->GetHeight();

    // A one-pixel black outline keeps the title readable over any tiles while it is solid.
    if (mBannerPhase == BANNER_FADE_IN || mBannerPhase == BANNER_HOLD)
        for (int i = -1; i <= 1; i++)
            for (int j = -1; j <= 1; j++)
                font->Draw(mLevelTitle, x + i, y + j, 0.0f, 0.0f, 0.0f, opacity);
    font->Draw(mLevelTitle, x, y, 1.0f, 1.0f, 1.0f, opacity);
}
