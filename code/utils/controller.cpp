// controller.cpp -- joystick events turned into held keys
#include "utils/controller.h"

// Keeps the last reported axes, hat and held buttons of each device and turns them into key
// symbols on request. HandleEvent only records raw state; AddHeldKeys reads it and asks
// KeyOfButton about each held button, so a mapping changed by SetButtons also applies to buttons
// already down. OpenDevices starts from nothing: it closes the handles, drops the recorded state
// and restarts the joystick subsystem before opening devices again.
Controller* Controller::sInstance = nullptr;

void Controller::Create()
{
    if (!sInstance)
        sInstance = new Controller();
}

Controller* Controller::Get() { return sInstance; }

void Controller::Destroy()
{
    delete sInstance;
    sInstance = nullptr;
}

Controller::Controller() : mSpaceButton(0), mCtrlButton(1), mEscapeButton(LAST_BUTTON) {}

Controller::~Controller()
{
    // The handles are closed while the subsystem that issued them is still running.
    CloseDevices();
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

void Controller::CloseDevices()
{
    for (SDL_Joystick* device : mDevices)
        SDL_JoystickClose(device);
    mDevices.clear();
}

void Controller::OpenDevices()
{
    CloseDevices();
    // After a restart an index may name another device, and a button held before might never
    // report its release.
    mStates.clear();
    // SDL 1.2 counts its devices only when the subsystem starts.
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) < 0)
        return;
    for (int i = 0; i < SDL_NumJoysticks(); i++)
    {
        SDL_Joystick* device = SDL_JoystickOpen(i);
        if (device)
            mDevices.push_back(device);
    }
    SDL_JoystickEventState(SDL_ENABLE);
}

void Controller::SetButtons(int spaceButton, int ctrlButton, int escapeButton)
{
    mSpaceButton = spaceButton;
    mCtrlButton = ctrlButton;
    mEscapeButton = escapeButton;
}

bool Controller::HandleEvent(const SDL_Event& event)
{
    switch (event.type)
    {
    case SDL_JOYAXISMOTION:
        // The left stick is the first two axes; the others (a right stick, triggers) do nothing.
        if (event.jaxis.axis == 0)
            mStates[event.jaxis.which].axisX = event.jaxis.value;
        else if (event.jaxis.axis == 1)
            mStates[event.jaxis.which].axisY = event.jaxis.value;
        return true;
    case SDL_JOYHATMOTION:
        if (event.jhat.hat == 0)
            mStates[event.jhat.which].hat = event.jhat.value;
        return true;
    case SDL_JOYBUTTONDOWN: mStates[event.jbutton.which].buttons.insert(event.jbutton.button); return true;
    case SDL_JOYBUTTONUP: mStates[event.jbutton.which].buttons.erase(event.jbutton.button); return true;
    case SDL_JOYBALLMOTION: return true;
    default: return false;
    }
}

SDLKey Controller::KeyOfButton(int which, int button) const
{
    int escapeButton = mEscapeButton;
    if (escapeButton == LAST_BUTTON)
    {
        // A device SDL never opened for us (its events came from elsewhere) has no known last.
        escapeButton = -2;
        // A device with 10 buttons gives 9; the fallback of -2 matches no button, since events
        // number them from 0.
        for (SDL_Joystick* device : mDevices)
            if (SDL_JoystickIndex(device) == which)
                escapeButton = SDL_JoystickNumButtons(device) - 1;
    }
    // The order of these tests settles shared numbers: with the default mapping, the only button
    // of a one-button device is both 0 and the last, and gives Space rather than Escape.
    if (button == mSpaceButton)
        return SDLK_SPACE;
    if (button == mCtrlButton)
        return SDLK_LCTRL;
    if (button == escapeButton)
        return SDLK_ESCAPE;
    return SDLK_UNKNOWN;
}

void Controller::AddHeldKeys(Uint8* keys, int count) const
{
    auto hold = [keys, count](SDLKey key)
    {
        if (key != SDLK_UNKNOWN && key < count)
            keys[key] = 1;
    };
    for (const auto& entry : mStates)
    {
        const DeviceState& state = entry.second;
        // The limit itself holds nothing: -8000 still counts as centred, -8001 is Left. Stick and
        // hat are combined, and a diagonal hat holds two arrows.
        if (state.axisX < -DEAD_ZONE || (state.hat & SDL_HAT_LEFT))
            hold(SDLK_LEFT);
        if (state.axisX > DEAD_ZONE || (state.hat & SDL_HAT_RIGHT))
            hold(SDLK_RIGHT);
        if (state.axisY < -DEAD_ZONE || (state.hat & SDL_HAT_UP))
            hold(SDLK_UP);
        if (state.axisY > DEAD_ZONE || (state.hat & SDL_HAT_DOWN))
            hold(SDLK_DOWN);
        for (int button : state.buttons)
            hold(KeyOfButton(entry.first, button));
    }
}
