// app_state.h -- the base of every screen: one frame of logic, one frame of drawing
#pragma once

class AppState
{
public:
    AppState() = default;
    virtual ~AppState() {}
    // A screen owns what it shows and passes it on by pointer; it is never copied.
    AppState(const AppState&) = delete;
    AppState& operator=(const AppState&) = delete;
    virtual void Update() = 0;  // one frame of logic
    virtual void Draw() = 0;    // one frame into the virtual screen
    // The window lost the keyboard focus; a screen that runs by itself (the level) pauses.
    virtual void OnFocusLost() {}
    // The controls were put up over the screen (F1); a screen that runs by itself pauses.
    virtual void OnHelpShown() {}
};
