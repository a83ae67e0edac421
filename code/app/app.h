// app.h -- the program's life in one place: the services up in their order, one frame, the services down
#pragma once

#include <functional>
#include <string>

#include "app/frame_pacer.h"

class AppState;
union SDL_Event;

// The game, the replay tool, the soak and the benchmarks all start, step and stop the program
// through this class, so they run the same services in the same order. The services themselves
// stay the singletons of their own headers (Keyboard, AudioSys, RenderSys, ...); this class only
// brings them up and down.
class App
{
public:
    // Every message the start-up prints begins with the running program's name (SetProgramName).
    App();
    ~App();  // shuts down when StartUp succeeded and ShutDown was not called
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Start-up in order: the platform's preparation, the display check, the random seed, the render
    // system (SDL timer and video), character translation and key repeat, keyboard, audio, typed
    // words, the window, the blend function, the cursor, the fonts, the volumes, the state manager.
    // False (with one line on standard error) when no display is there or the render system or the
    // window cannot start; SDL is then shut again, so the screen and the terminal are restored,
    // while the game's own objects are left as they are (the caller exits at once).
    bool StartUp(unsigned seed);
    // The game's own comforts (PlayerOptions: settings file, F8/F9/F11, Ctrl+Q, the controller,
    // focus loss, full screen from the start): from here on the frame steps pass through them.
    // The tools run without.
    void UsePlayerOptions(const std::string& settingsPath);
    // Shutdown in order: state manager, player options, fonts, typed words, audio, keyboard,
    // render system, SDL.
    void ShutDown();

    // Queues the first screen (the state manager takes it over).
    static void QueueFirstScreen(AppState* state);

    // One frame of the game without the pacing sleep: the events, the key tables, the screens'
    // update, the drawing and the slow-mode word. True when the user asked to quit (window closed,
    // Alt+F4); the frame still runs to its end.
    bool RunFrame();
    FramePacer& GetPacer() { return mPacer; }

    // The frame's steps. Handles every pending SDL event; true on a quit request.
    bool HandleEvents();
    // The key tables from SDL's key state (with a controller's keys merged in), then the keys
    // that act on every screen.
    void UpdateInput();
    // One event as the game sees it: true on a quit request (window closed, Alt+F4); a key's
    // character goes to the typed words and, when typed is given, to typed (recordings).
    static bool HandleGameEvent(const SDL_Event& event, std::string* typed = nullptr);
    // The current screen's update, then the switch to a queued one; none while the controls
    // (F1) are shown, or in the frame of the key that shows or hides them.
    static void UpdateScreens();
    // Begins the frame, lets the current screen draw (and the controls over it), runs beforeShow (pictures of the frame) and
    // shows the frame.
    static void DrawFrame(const std::function<void()>& beforeShow = std::function<void()>());

    // Opens (or reopens) the window: windowed at the fixed size, or full screen at the largest mode
    // SDL offers (the screen itself on a desktop); then readies image drawing in its GL context,
    // giving every image its texture again if the platform made a new context. False when SDL
    // cannot set the mode.
    static bool OpenWindow(bool fullscreen);

private:
    bool Fail(const std::string& what);

    bool mRunning;  // between a successful StartUp and ShutDown
    FramePacer mPacer;
};
