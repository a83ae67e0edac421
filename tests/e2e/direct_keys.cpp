// direct_keys.cpp -- key events sent straight through the XTEST extension
#include "e2e/direct_keys.h"

#include <X11/Xlib.h>

#include <dlfcn.h>

DirectKeys::DirectKeys(Display* display) : mDisplay(display)
{
    // Never unloaded: the extension hooks itself into the display, and closing the display later
    // calls into it.
    mLibrary = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (mLibrary)
        mFakeKeyEvent = reinterpret_cast<FakeKeyEvent>(dlsym(mLibrary, "XTestFakeKeyEvent"));
}

DirectKeys::~DirectKeys()
{
    if (mLibrary)
        dlclose(mLibrary);
}

bool DirectKeys::Down(const std::string& keysymName) { return Send(keysymName, true); }

bool DirectKeys::Up(const std::string& keysymName) { return Send(keysymName, false); }

bool DirectKeys::Send(const std::string& keysymName, bool press)
{
    if (!mFakeKeyEvent || !mDisplay)
        return false;
    const KeySym keysym = XStringToKeysym(keysymName.c_str());
    const KeyCode keycode = keysym == NoSymbol ? 0 : XKeysymToKeycode(mDisplay, keysym);
    if (keycode == 0)
        return false;
    const bool sent = mFakeKeyEvent(mDisplay, keycode, press ? True : False, CurrentTime) != 0;
    XFlush(mDisplay);
    return sent;
}
