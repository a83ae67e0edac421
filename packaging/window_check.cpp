// window_check.cpp -- the package test's look at a started game: its window shows the intro,
// then Alt+F4 asks it to quit
//
//   window_check          (on the X display named by DISPLAY)
//
// Waits for the game's window, for a picture in it that is neither the border band's colour nor
// black (the intro is drawn, so the program found its data), then holds Alt and F4 across
// several frames. Exit code 0 when all of that happened; 1 with a message otherwise. Whether the
// game then ends, and with which code, is for the caller to see.
#include "e2e/x_session.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

const char* const WINDOW_CAPTION = "Zeru game is Tavrin";
const int WINDOW_WIDTH = 1010;
const int WINDOW_HEIGHT = 578;
const Rgb BORDER = {124, 112, 218};
const Rgb BLACK = {0, 0, 0};
const int WINDOW_TIMEOUT_MS = 30000;
const int PICTURE_TIMEOUT_MS = 15000;
const int HOLD_MS = 150;  // several 16 ms frames, so the game's key tables see each key held

// Windows come and go while SDL starts; a request about one that is gone is not a failure.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// Polls the window until some pixel shows the game's own drawing; prints what it found.
bool WaitForDrawnPicture(Display* display, XWindowId window)
{
    for (int waited = 0; waited < PICTURE_TIMEOUT_MS; waited += 100)
    {
        int width = 0, height = 0;
        std::vector<Rgb> pixels = ReadWindow(display, window, width, height);
        for (size_t i = 0; i < pixels.size(); ++i)
            if (pixels[i] != BORDER && pixels[i] != BLACK)
            {
                std::printf("window_check: drawn pixel at %zu,%zu: %d %d %d\n", i % width, i / width, pixels[i].r,
                            pixels[i].g, pixels[i].b);
                return true;
            }
        SleepMs(100);
    }
    return false;
}

bool HoldAltF4(Display* display, const std::string& displayName)
{
    const std::string alt = KeycodeOf(display, "Alt_L");
    const std::string f4 = KeycodeOf(display, "F4");
    bool sent = RunXdotool(displayName, {"keydown", alt});
    SleepMs(HOLD_MS);
    sent = sent && RunXdotool(displayName, {"keydown", f4});
    SleepMs(HOLD_MS);
    // Released whatever happened, so no key stays down on the server.
    bool released = RunXdotool(displayName, {"keyup", f4});
    released = RunXdotool(displayName, {"keyup", alt}) && released;
    return sent && released;
}

int Fail(const char* message)
{
    std::fprintf(stderr, "window_check: %s\n", message);
    return 1;
}

}  // namespace

int main()
{
    const char* displayName = std::getenv("DISPLAY");
    if (!displayName)
        return Fail("DISPLAY is not set");
    XSetErrorHandler(IgnoreXError);
    Display* display = XOpenDisplay(displayName);
    if (!display)
        return Fail("cannot open the display");

    int result = 0;
    int width = 0, height = 0;
    XWindowId window = WaitForWindow(display, WINDOW_CAPTION, WINDOW_TIMEOUT_MS);
    if (window)
        GetWindowSize(display, window, width, height);
    if (!window)
        result = Fail("no window with the game's caption appeared");
    else if (width != WINDOW_WIDTH || height != WINDOW_HEIGHT)
        result = Fail("the window does not have the game's size");
    else if (!WaitForDrawnPicture(display, window))
        result = Fail("the window shows only the border colour and black: the intro was not drawn");
    else if (!HoldAltF4(display, displayName))
        result = Fail("xdotool could not send Alt+F4");
    XCloseDisplay(display);
    return result;
}
