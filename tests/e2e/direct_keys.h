// direct_keys.h -- key events sent straight through the XTEST extension, for a press that must follow a check at once
#pragma once

#include <string>

typedef struct _XDisplay Display;

// xdotool takes some 50 ms to start for every event; a key that has to go down right after the
// test looked at something (and before the game can move on) is sent from the test's own X
// connection instead. The extension's library is opened at run time, since the test program is
// not linked with it.
class DirectKeys
{
public:
    explicit DirectKeys(Display* display);
    ~DirectKeys();
    DirectKeys(const DirectKeys&) = delete;
    DirectKeys& operator=(const DirectKeys&) = delete;

    bool IsReady() const { return mFakeKeyEvent != nullptr; }
    // Presses or releases the key of a keysym name ("space", "Right"); false when it cannot.
    bool Down(const std::string& keysymName);
    bool Up(const std::string& keysymName);

private:
    bool Send(const std::string& keysymName, bool press);

    typedef int (*FakeKeyEvent)(Display*, unsigned int, int, unsigned long);
    Display* mDisplay;
    void* mLibrary = nullptr;
    FakeKeyEvent mFakeKeyEvent = nullptr;
};
