// keyboard.h -- the key tables of this frame and of the previous one, for held and pressed tests
#pragma once

#include <SDL.h>

class Keyboard
{
public:
    static constexpr int KEY_TABLE_SIZE = 65536;

    static void Create();  // makes the singleton unless it exists
    // The singleton. It lives from App::StartUp to App::ShutDown, around every screen, so the
    // code the screens run reaches it unchecked (null only before and after).
    static Keyboard* Get();
    static void Destroy();

    // Samples SDL's key state (SDL_GetKeyState); once per frame, after the events are polled.
    void Update();
    // The same step from any key table indexed by key symbol (count bytes; the rest reads as up).
    // Update feeds SDL's table through here; tools and tests feed their own.
    void UpdateFromTable(const Uint8* keys, int count);

    bool IsKeyHeld(int key) const;     // down in this frame
    bool IsKeyPressed(int key) const;  // down in this frame and up in the previous one
    bool IsAnyKeyPressed() const;      // some key went down in this frame (a scan of the table)

private:
    Keyboard();
    static bool IsDown(const Uint8* table, int key);

    static Keyboard* sInstance;
    Uint8 mTables[2][KEY_TABLE_SIZE];
    Uint8* mCurrentKeys;
    Uint8* mPreviousKeys;
};
