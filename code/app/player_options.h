// player_options.h -- the player's comforts around the rules: settings, the keys of every screen, the controller, the focus
#pragma once

#include <SDL.h>

#include <string>

#include "utils/keyboard.h"
#include "utils/settings.h"

// A singleton the game makes after start-up and destroys before shutdown; the frame loop calls
// it at three points of every frame: for each polled event, in place of Keyboard::Update, and
// after it. With the default settings, no controller and none of its keys pressed, it changes
// nothing the game does. The tools make none: their runs never depend on a player's settings.
//
// Keys on every screen: Ctrl+Q quits after the frame; F8 switches calm flashes, F9 the sound,
// F11 full screen; each switch is written to the settings file at once, and so is the run
// timer that F7 switched.
class PlayerOptions
{
public:
    // Makes the singleton unless it exists: reads the settings file (settingsPath; empty:
    // defaults, never written) and applies sound, calm flashes and the controller buttons. Needs
    // the audio system; makes the controller singleton and opens every controller SDL sees.
    static void Create(const std::string& settingsPath);
    // The singleton, or null: only the game makes it (the tools run without the player's
    // comforts), so every caller checks.
    static PlayerOptions* Get();
    static void Destroy();  // also destroys the controller singleton

    // One polled event: a controller's events, focus loss (the current screen hears of it) and
    // Ctrl+Q. True when the event asks to quit.
    bool HandleEvent(const SDL_Event& event);

    // Before the frame's event poll: opens the controllers again when the platform heard of a new
    // one (a browser's gamepad), then has the open ones queue their events.
    void PollControllers();

    // Keyboard::Update with the player's keys turned into the keys the rules read (the keyboard
    // section of the settings) and the keys the controllers hold added to SDL's key table.
    void UpdateKeyboard();

    // Goes to full screen when the settings say so; once, after the window opened windowed.
    void ApplyStartFullScreen();

    // F8, F9 and F11 as pressed in this frame's key table (one switch per press; key repeat
    // does not switch again).
    void HandleSwitchKeys();

    const Settings& GetSettings() const { return mSettings; }

private:
    explicit PlayerOptions(const std::string& settingsPath);
    ~PlayerOptions();
    PlayerOptions(const PlayerOptions&) = delete;
    PlayerOptions& operator=(const PlayerOptions&) = delete;
    void Save();
    // The player's keys in the first count bytes of mKeys turned into the rules' keys.
    void MapKeys(int count);
    // The run timer as F7 left it, into the settings; true when that changed them.
    bool NoteRunTimer();
    // Full screen at the largest whole factor that fits the screen, or the window of the start
    // (App::OpenWindow); false (and windowed) when SDL cannot set the mode.
    bool SetFullScreen(bool fullScreen);

    static PlayerOptions* sInstance;

    std::string mPath;
    Settings mSettings;
    // This frame's merged key table, kept to spare an allocation a frame.
    Uint8 mKeys[Keyboard::KEY_TABLE_SIZE];
    Uint8 mHeld[Keyboard::KEY_TABLE_SIZE];  // the keys held, while they are turned into mKeys
};
