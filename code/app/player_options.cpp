// player_options.cpp -- settings applied at start, the keys of every screen, the controller's keys, the focus
#include "app/player_options.h"

#include "app/app.h"
#include "app_state/app_state.h"
#include "app_state/app_state_manager.h"
#include "audio/audio_sys.h"
#include "game/game.h"
#include "platform/platform.h"
#include "rendering/render_sys.h"
#include "utils/controller.h"
#include "utils/key_map.h"
#include "utils/keyboard.h"
#include "utils/messages.h"

#include <cstdio>
#include <cstring>

PlayerOptions* PlayerOptions::sInstance = nullptr;

void PlayerOptions::Create(const std::string& settingsPath)
{
    if (!sInstance)
        sInstance = new PlayerOptions(settingsPath);
}

PlayerOptions* PlayerOptions::Get() { return sInstance; }

void PlayerOptions::Destroy()
{
    delete sInstance;
    sInstance = nullptr;
}

PlayerOptions::PlayerOptions(const std::string& settingsPath)
    : mPath(settingsPath), mSettings(Settings::Load(settingsPath))
{
    std::memset(mKeys, 0, sizeof(mKeys));
    std::memset(mHeld, 0, sizeof(mHeld));
    if (AudioSys::Get())
        AudioSys::Get()->SetSoundOn(mSettings.IsSoundOn());
    if (RenderSys::Get())
        RenderSys::Get()->SetCalmFlashes(mSettings.IsCalmFlashes());
    RenderSys::Get()->SetRunTimerShown(mSettings.IsRunTimer());
    KeyMap::SetCurrent(mSettings.GetKeyMap());
    Controller::Create();
    Controller::Get()->SetButtons(mSettings.GetSpaceButton(), mSettings.GetCtrlButton(), mSettings.GetEscapeButton());
    Controller::Get()->OpenDevices();
}

PlayerOptions::~PlayerOptions()
{
    Controller::Destroy();
    KeyMap::SetCurrent(KeyMap());  // the tools and the tests that follow name the default keys
}

namespace
{

// Ctrl+Q reads the modifiers SDL keeps from the events so far, so Ctrl pressed just before Q in
// the same frame counts (unlike Alt+F4, which the frame loop tests against last frame's keys).
bool IsQuitKey(const SDL_KeyboardEvent& key) { return key.keysym.sym == SDLK_q && (key.keysym.mod & KMOD_CTRL) != 0; }

}  // namespace

bool PlayerOptions::HandleEvent(const SDL_Event& event)
{
    if (Controller::Get()->HandleEvent(event))
        return false;
    if (event.type == SDL_KEYDOWN)
        return IsQuitKey(event.key);
    // Losing the keyboard, or the window being iconified (a page hidden), stops a running level.
    if (IsFocusLossEvent(event))
    {
        AppStateManager* manager = AppStateManager::Get();
        if (manager && manager->GetCurrentState())
            manager->GetCurrentState()->OnFocusLost();
    }
    return false;
}

void PlayerOptions::PollControllers()
{
    Controller* controller = Controller::Get();
    if (TakeControllerConnected())
        controller->OpenDevices();
    if (controller->GetOpenDeviceCount() > 0)
        UpdateControllers();
}

void PlayerOptions::UpdateKeyboard()
{
    int count = 0;
    const Uint8* keys = GetKeyTable(&count);
    if (!keys || count < 0)
        count = 0;
    // The browser's table is indexed by wider key codes than SDL 1.2's own.
    if (count > Keyboard::KEY_TABLE_SIZE)
        count = Keyboard::KEY_TABLE_SIZE;
    std::memcpy(mKeys, keys, count);
    MapKeys(count);
    Controller::Get()->AddHeldKeys(mKeys, count);
    Keyboard::Get()->UpdateFromTable(mKeys, count);
}

void PlayerOptions::MapKeys(int count)
{
    // The player's keys become the keys the rules read, before a controller adds its own. With
    // the default keys the table stays SDL's, byte for byte.
    const KeyMap& map = mSettings.GetKeyMap();
    if (map.IsDefault())
        return;
    std::memcpy(mHeld, mKeys, count);
    map.Translate(mHeld, mKeys, count);
}

void PlayerOptions::HandleSwitchKeys()
{
    const Keyboard* keyboard = Keyboard::Get();
    bool changed = false;
    if (keyboard->IsKeyPressed(SDLK_F8))
    {
        mSettings.SetCalmFlashes(!mSettings.IsCalmFlashes());
        RenderSys::Get()->SetCalmFlashes(mSettings.IsCalmFlashes());
        changed = true;
    }
    if (keyboard->IsKeyPressed(SDLK_F9))
    {
        mSettings.SetSoundOn(!mSettings.IsSoundOn());
        AudioSys::Get()->SetSoundOn(mSettings.IsSoundOn());
        changed = true;
    }
    if (keyboard->IsKeyPressed(SDLK_F11))
    {
        if (SetFullScreen(!mSettings.IsFullScreen()))
            mSettings.SetFullScreen(!mSettings.IsFullScreen());
        changed = true;
    }
    if (NoteRunTimer())
        changed = true;
    if (changed)
        Save();
}

bool PlayerOptions::NoteRunTimer()
{
    // F7 is switched on every screen by App::UpdateScreens (the tools' runs have it too); the
    // settings keep what it was switched to, from the frame after.
    if (RenderSys::Get()->IsRunTimerShown() == mSettings.IsRunTimer())
        return false;
    mSettings.SetRunTimer(RenderSys::Get()->IsRunTimerShown());
    return true;
}

void PlayerOptions::ApplyStartFullScreen()
{
    if (mSettings.IsFullScreen() && !SetFullScreen(true))
        mSettings.SetFullScreen(false);
}

bool PlayerOptions::SetFullScreen(bool fullScreen)
{
    if (App::OpenWindow(fullScreen))
        return true;
    // The window the game had is the way back; without it there is nothing to draw on.
    if (!App::OpenWindow(false))
        PrintMessage("Settings: no window can be opened again: %s", SDL_GetError());
    return false;
}

void PlayerOptions::Save()
{
    // A settings file that cannot be written costs the player nothing but the memory of it.
    if (mPath.empty())
        return;
    std::string why;
    if (!mSettings.Save(mPath, &why))
        PrintMessage("Settings: could not write %s (%s)", mPath.c_str(), why.c_str());
    else if (!SyncSaveFolder())
        PrintMessage("Settings: could not write %s (the browser's store did not take it)", mPath.c_str());
}
