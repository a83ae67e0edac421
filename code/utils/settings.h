// settings.h -- the player's settings around the rules, kept in "<save folder>/settings"
#pragma once

#include <string>

#include "utils/key_map.h"

// What the player can change without touching the rules: full screen, sound, calm flashes, the
// run timer, which controller buttons stand for Space, Ctrl and Escape, and which keys stand for
// the actions. A fresh object holds the defaults,
// with which the game is exactly the game without settings.
class Settings
{
public:
    // A button number meaning "the controller's highest-numbered button".
    static const int LAST_BUTTON = -1;
    // Button numbers beyond this are no button SDL reports (it counts them in a byte).
    static const int MAX_BUTTON = 255;

    Settings();  // the defaults: windowed, sound on, flashes as they are, buttons 0, 1 and the last

    // The settings file: "<save folder>/settings"; empty when there is no documents folder (the
    // file is then neither read nor written).
    static std::string GetDefaultPath();

    // The settings in path. Whatever is missing or invalid keeps its default, and one line on
    // standard error, beginning "Settings:", says what was ignored. No file at all is the usual
    // case before the first change and says nothing.
    // A file that is not well-formed, or has another root element, gives all the defaults.
    static Settings Load(const std::string& path);
    // The same reading without the message: the report line's text, empty when the file was read
    // as it is.
    std::string LoadFromFile(const std::string& path);

    // Replaces the file at path in one step under the save folder's lock (see
    // ReplaceFileDurably: the last writer's file wins, whole; links only to a regular file or a
    // new name), creating the save folder first when needed. False, with the reason in *why
    // (when given), when it cannot.
    bool Save(const std::string& path, std::string* why = nullptr) const;
    // The file's text: a small XML 1.0 document with every setting.
    std::string WriteText() const;

    bool IsFullScreen() const { return mFullScreen; }
    void SetFullScreen(bool fullScreen) { mFullScreen = fullScreen; }
    bool IsSoundOn() const { return mSoundOn; }
    void SetSoundOn(bool soundOn) { mSoundOn = soundOn; }
    bool IsCalmFlashes() const { return mCalmFlashes; }
    void SetCalmFlashes(bool calmFlashes) { mCalmFlashes = calmFlashes; }
    bool IsRunTimer() const { return mRunTimer; }  // F7: off by default
    void SetRunTimer(bool runTimer) { mRunTimer = runTimer; }

    // Controller buttons (0 .. MAX_BUTTON, or LAST_BUTTON) for the keys they stand for.
    int GetSpaceButton() const { return mSpaceButton; }
    void SetSpaceButton(int button) { mSpaceButton = button; }
    int GetCtrlButton() const { return mCtrlButton; }
    void SetCtrlButton(int button) { mCtrlButton = button; }
    int GetEscapeButton() const { return mEscapeButton; }
    void SetEscapeButton(int button) { mEscapeButton = button; }

    // The keys the player chose for the actions (the keyboard section); the defaults are the
    // keys the rules read.
    const KeyMap& GetKeyMap() const { return mKeyMap; }
    void SetKeyMap(const KeyMap& keyMap) { mKeyMap = keyMap; }

    bool operator==(const Settings& other) const;
    bool operator!=(const Settings& other) const { return !(*this == other); }

private:
    bool mFullScreen;
    bool mSoundOn;
    bool mCalmFlashes;
    bool mRunTimer = false;
    int mSpaceButton;
    int mCtrlButton;
    int mEscapeButton;
    KeyMap mKeyMap;
};
