// player_options.h -- the player's comforts around the rules: settings, the keys of every screen, the controller, the focus
#pragma once

#include <SDL.h>

#include <string>

#include "utils/settings.h"

// Lives beside the frame loop from start-up to shutdown and is called at three points of every
// frame: for each polled event, in place of Keyboard::Update, and after it. With the default
// settings, no controller and none of its keys pressed, it changes nothing the game does.
//
// Keys on every screen: Ctrl+Q quits after the frame; F8 switches calm flashes, F9 the sound;
// each switch is written to the settings file at once.
class PlayerOptions
{
public:
    // Reads the settings file (settingsPath; empty: defaults, never written) and applies sound,
    // calm flashes and the controller buttons. Needs the audio system, and makes the controller
    // singleton and opens every controller SDL sees.
    explicit PlayerOptions(const std::string& settingsPath);
    ~PlayerOptions();  // destroys the controller singleton

    // One polled event: a controller's events, focus loss (the current screen hears of it) and
    // Ctrl+Q. True when the event asks to quit.
    bool HandleEvent(const SDL_Event& event);

    // Keyboard::Update with the keys the controllers hold added to SDL's key table.
    void UpdateKeyboard();

    // F8, F9 and F11 as pressed in this frame's key table (one switch per press; key repeat
    // does not switch again).
    void HandleSwitchKeys();

    const Settings& GetSettings() const { return mSettings; }

private:
    void Save();

    std::string mPath;
    Settings mSettings;
    Uint8 mKeys[SDLK_LAST];  // this frame's merged key table, kept to spare an allocation a frame
};
