// x_session.cpp -- the processes and X requests behind the end-to-end tests
#include "e2e/x_session.h"

#include <X11/Xlib.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Starts and reaps child processes, brings up an Xvfb server on a display number it picks itself,
// and looks at and drives the windows there. The server comes first: its display name goes to
// children as DISPLAY, its Xlib connection to the window calls. WaitForWindow then finds the
// window id that reading pixels, asking for the size and requesting a close work on. Keys take
// another road, through an xdotool process run as one more child. The polling loops share one
// monotonic clock for their deadlines.
extern char** environ;

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

namespace
{

long long NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The current environment with the given "NAME=value" entries replacing same-named ones.
std::vector<std::string> MergedEnvironment(const std::vector<std::string>& extra)
{
    std::vector<std::string> merged;
    for (char** e = environ; *e; ++e)
    {
        std::string entry = *e;
        std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        // An inherited DISPLAY=:0 is dropped when extra holds DISPLAY=:5. With both in the list, a
        // lookup would usually find the first, inherited one.
        for (const std::string& x : extra)
            if (x.substr(0, x.find('=')) == name)
                replaced = true;
        if (!replaced)
            merged.push_back(entry);
    }
    merged.insert(merged.end(), extra.begin(), extra.end());
    return merged;
}

}  // namespace

// IsRunning reaps a child that has ended and clears mPid, so the kill cannot hit a process that
// got the same number later.
ChildProcess::~ChildProcess()
{
    if (mPid > 0 && IsRunning())
    {
        kill(mPid, SIGKILL);
        waitpid(mPid, nullptr, 0);
    }
}

bool ChildProcess::Start(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
                         const std::vector<std::string>& env)
{
    // The pointer arrays refer into these strings, which must live until execve. Building them
    // before the fork leaves the child only plain system calls to make.
    std::vector<std::string> environment = MergedEnvironment(env);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : environment)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    mPid = fork();
    if (mPid < 0)
        return false;
    if (mPid == 0)
    {
        // The setting outlasts execve, so a test that crashes without running destructors leaves
        // no child behind.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (!cwd.empty() && chdir(cwd.c_str()) != 0)
            _exit(126);
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    // True means only that the fork worked. A bad folder or program shows later, as exit code 126
    // or 127.
    return true;
}

// The exit status can be collected just once, so the call that sees the end stores it: the code of
// a normal exit, -1 after a signal. Later calls stop at the cleared mPid.
bool ChildProcess::IsRunning()
{
    if (mPid <= 0)
        return false;
    int status = 0;
    pid_t done = waitpid(mPid, &status, WNOHANG);
    if (done == 0)
        return true;
    mExitCode = (done == mPid && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
    mPid = -1;
    return false;
}

int ChildProcess::WaitForExit(int timeoutMs)
{
    long long deadline = NowMs() + timeoutMs;
    while (IsRunning() && NowMs() < deadline)
        SleepMs(10);
    if (IsRunning())
    {  // a hang fails the test instead of blocking it
        kill(mPid, SIGKILL);
        waitpid(mPid, nullptr, 0);
        mPid = -1;
        mExitCode = -1;
    }
    return mExitCode;
}

namespace
{

// Windows come and go while the game starts (SDL makes and drops helper windows), so a window
// listed a moment ago may be gone by the next request: that error is an answer, not a failure.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

}  // namespace

// Xvfb chooses a free display and reports it through the pipe, whose write end it inherits across
// exec. Failures return early with no display opened; a server already forked is still ended by
// the destructor.
PrivateXServer::PrivateXServer()
{
    int fds[2];
    if (pipe(fds) != 0)
        return;
    mPid = fork();
    if (mPid == 0)
    {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(fds[0]);
        int devnull = open("/dev/null", O_WRONLY);
        if (devnull >= 0)
        {
            dup2(devnull, 1);
            dup2(devnull, 2);
        }
        std::string fd = std::to_string(fds[1]);
        // -noreset: a server that resets when its last client leaves refuses the next one for a moment.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    // With the parent's copy closed, a server that dies or cannot be started ends the read at once
    // instead of using up the whole deadline.
    close(fds[1]);
    if (mPid < 0)
    {
        close(fds[0]);
        return;
    }
    // The server writes its display number once it takes connections.
    std::string number;
    long long deadline = NowMs() + 10000;
    while (NowMs() < deadline)
    {
        // Short waits let the loop look at its deadline. The number comes byte by byte up to the
        // newline: "99\n" gives the name ":99".
        pollfd p = {fds[0], POLLIN, 0};
        if (poll(&p, 1, 200) <= 0)
            continue;
        char c;
        if (read(fds[0], &c, 1) != 1 || c == '\n')
            break;
        number.push_back(c);
    }
    close(fds[0]);
    if (number.empty())
        return;
    mName = ":" + number;
    // Process-wide. Xlib's default handler would exit the test on a vanished window; with this one
    // the request returns a failure that its caller checks.
    XSetErrorHandler(IgnoreXError);
    // Bounded: the connection the tests look through is also the proof that the server serves.
    for (long long until = NowMs() + 10000; !mDisplay && NowMs() < until; SleepMs(50))
        mDisplay = XOpenDisplay(mName.c_str());
}

PrivateXServer::~PrivateXServer()
{
    // Closing still talks to the server, and Xlib ends the process on a lost connection, so this
    // goes before the kill.
    if (mDisplay)
        XCloseDisplay(mDisplay);
    if (mPid > 0)
    {
        kill(mPid, SIGTERM);
        waitpid(mPid, nullptr, 0);
    }
}

namespace
{

bool HasName(Display* display, Window window, const std::string& name)
{
    char* fetched = nullptr;
    if (!XFetchName(display, window, &fetched) || !fetched)
        return false;
    bool same = name == fetched;
    XFree(fetched);
    return same;
}

Window FindViewable(Display* display, const std::string& name)
{
    Window root, parent;
    Window* children = nullptr;
    unsigned int count = 0;
    // Looks only at direct children of the root, where top-level windows sit when no window
    // manager reparents them.
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i)
    {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
            HasName(display, children[i], name))
            found = children[i];
    }
    if (children)
        XFree(children);
    return found;
}

}  // namespace

// Returns 0, which is no valid window id, when the time runs out.
Window WaitForWindow(Display* display, const std::string& name, int timeoutMs)
{
    long long deadline = NowMs() + timeoutMs;
    while (NowMs() < deadline)
    {
        Window window = FindViewable(display, name);
        if (window)
            return window;
        SleepMs(20);
    }
    return 0;
}

XWindowId RootWindowOf(Display* display) { return DefaultRootWindow(display); }

void GetWindowSize(Display* display, Window window, int& width, int& height)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
    {
        width = height = 0;
        return;
    }
    width = attributes.width;
    height = attributes.height;
}

namespace
{

// Position of the lowest set bit of a channel mask, and the channel's value scaled to 0..255.
int Channel(unsigned long pixel, unsigned long mask)
{
    // A zero mask would keep the shift loop below from ending.
    if (!mask)
        return 0;
    int shift = 0;
    while (!((mask >> shift) & 1))
        ++shift;
    // For mask 0xF800 the shift is 11 and max 31, so a field of 16 becomes 16 * 255 / 31 = 131.
    unsigned long max = mask >> shift;
    return int(((pixel & mask) >> shift) * 255 / max);
}

}  // namespace

// Pixels come row by row, (x, y) at y * width + x. If the image cannot be had, the result is empty
// though width and height may be set, so callers check the vector.
std::vector<Rgb> ReadWindow(Display* display, Window window, int& width, int& height)
{
    GetWindowSize(display, window, width, height);
    XImage* image = XGetImage(display, window, 0, 0, width, height, AllPlanes, ZPixmap);
    std::vector<Rgb> pixels;
    if (!image)
        return pixels;
    pixels.reserve(size_t(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            unsigned long p = XGetPixel(image, x, y);
            pixels.push_back(
                {Channel(p, image->red_mask), Channel(p, image->green_mask), Channel(p, image->blue_mask)});
        }
    XDestroyImage(image);
    return pixels;
}

void SendCloseRequest(Display* display, Window window)
{
    XEvent event;
    std::memset(&event, 0, sizeof(event));
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    // The event would otherwise stay in Xlib's buffer until some later request. Nothing here waits
    // for the window to close.
    XFlush(display);
}

// Falls back to the name itself when the keysym is unknown or no key carries it; xdotool accepts
// either form.
std::string KeycodeOf(Display* display, const std::string& keysymName)
{
    KeySym sym = XStringToKeysym(keysymName.c_str());
    int code = sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
    return code ? std::to_string(code) : keysymName;
}

bool RunXdotool(const std::string& displayName, const std::vector<std::string>& args)
{
    ChildProcess xdotool;
    if (!xdotool.Start("/usr/bin/xdotool", args, "", {"DISPLAY=" + displayName}))
        return false;
    // A run past five seconds is killed and yields -1, so it counts as failed.
    return xdotool.WaitForExit(5000) == 0;
}
