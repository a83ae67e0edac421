// x_session.h -- a private X server, child processes and a few Xlib looks at a window, for end-to-end tests
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// Xlib's own types, without its macros (None, Bool, Status) that collide with the test framework.
typedef struct _XDisplay Display;
typedef unsigned long XWindowId;

// A child process started with fork/exec; killed on destruction if it is still running.
class ChildProcess
{
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts program with args in the working directory cwd, with the given "NAME=value"
    // settings added to (or replacing) the environment. False when it could not be started.
    bool Start(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
               const std::vector<std::string>& env);
    // The exit code once it exits within timeoutMs; -1 on a timeout (the process is killed
    // then) or when it died from a signal.
    int WaitForExit(int timeoutMs);
    bool IsRunning();
    pid_t GetPid() const { return mPid; }

private:
    pid_t mPid = -1;     // -1 once reaped or never started
    int mExitCode = -1;  // the code it exited with; -1 for a signal or a kill after a timeout
};

// An Xvfb of our own, so that key events and window searches meet no other test's windows.
class PrivateXServer
{
public:
    PrivateXServer();   // starts it and waits (bounded) until it takes connections
    ~PrivateXServer();  // closes the connection and ends the server
    bool IsReady() const { return mDisplay != nullptr; }
    const std::string& GetName() const { return mName; }  // ":N", for DISPLAY
    Display* GetDisplay() const { return mDisplay; }

private:
    pid_t mPid = -1;
    std::string mName;
    Display* mDisplay = nullptr;
};

// In a namespace of its own: the GL tests' Rgb (tests/support/gl_test.h) is another type of the
// same name in the same test program, and two definitions under one name break the one-definition
// rule (their vector code was mixed up).
namespace x_session
{
struct Rgb
{
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Rgb& o) const { return !(*this == o); }
};
}  // namespace x_session
using x_session::Rgb;

// A viewable top-level window whose WM_NAME is name; 0 when none appears within timeoutMs.
XWindowId WaitForWindow(Display* display, const std::string& name, int timeoutMs);

// The screen's root window, which takes the focus when the player clicks on no window.
XWindowId RootWindowOf(Display* display);

// The window's size in pixels.
void GetWindowSize(Display* display, XWindowId window, int& width, int& height);

// The window's current picture as colours, row by row (width x height); empty on failure.
std::vector<Rgb> ReadWindow(Display* display, XWindowId window, int& width, int& height);

// Asks the window to close the way a window manager does (WM_DELETE_WINDOW client message).
void SendCloseRequest(Display* display, XWindowId window);

// The keycode (as text, which xdotool takes as a keycode) of a keysym such as "Alt_R". Sending by
// keycode presses only that key: by name xdotool adds the modifiers it thinks the keysym needs.
std::string KeycodeOf(Display* display, const std::string& keysymName);

// Runs xdotool on the display with args; true when it exited with 0 within a few seconds.
bool RunXdotool(const std::string& displayName, const std::vector<std::string>& args);

// Sleeps for ms milliseconds.
void SleepMs(int ms);
