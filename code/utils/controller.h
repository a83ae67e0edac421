// controller.h -- joysticks and gamepads as keys: the d-pad or left stick as arrows, buttons as Space, Ctrl and Escape
#pragma once

#include <SDL.h>

#include <map>
#include <set>
#include <vector>

// Follows SDL's joystick events and tells which keys the controllers hold, so that the frame
// loop can add them to the keyboard's table: every screen then sees a controller as the keys it
// stands for. Without joystick events it holds no key.
class Controller
{
public:
    // A stick position within this distance of the centre (of 32767) holds no arrow.
    static const int DEAD_ZONE = 8000;
    // A mapped button number meaning "the device's highest-numbered button".
    static const int LAST_BUTTON = -1;

    static void Create();  // makes the singleton unless it exists
    // The singleton, or null: only the game's PlayerOptions makes it (the tools run without the
    // player's comforts), so every caller but PlayerOptions, which owns it, checks.
    static Controller* Get();
    static void Destroy();  // closes the devices

    // Opens every joystick SDL sees (starting SDL's joystick subsystem again, so that one
    // plugged in since is found) and forgets what the devices held.
    void OpenDevices();
    int GetOpenDeviceCount() const { return static_cast<int>(mDevices.size()); }

    // The buttons that stand for Space, Ctrl and Escape (0 .. 255, or LAST_BUTTON).
    void SetButtons(int spaceButton, int ctrlButton, int escapeButton);

    // Takes note of a joystick event (axis, hat or button); other events are ignored. True when
    // the event was a joystick's.
    bool HandleEvent(const SDL_Event& event);

    // Marks the keys the controllers hold in a key table of count bytes indexed by key symbol;
    // other entries are left as they are.
    void AddHeldKeys(Uint8* keys, int count) const;

private:
    // What one device holds, as its events said.
    struct DeviceState
    {
        int axisX = 0;
        int axisY = 0;
        Uint8 hat = SDL_HAT_CENTERED;
        std::set<int> buttons;
    };

    Controller();
    ~Controller();
    void CloseDevices();
    // The key a button of device which stands for, or SDLK_UNKNOWN.
    SDLKey KeyOfButton(int which, int button) const;

    static Controller* sInstance;
    std::vector<SDL_Joystick*> mDevices;
    std::map<int, DeviceState> mStates;  // by device index
    int mSpaceButton;
    int mCtrlButton;
    int mEscapeButton;
};
