// keyboard.cpp -- two key tables that trade places every frame
#include "utils/keyboard.h"

#include "platform/platform.h"

#include <cstring>

Keyboard* Keyboard::sInstance = nullptr;

void Keyboard::Create()
{
    if (!sInstance)
        sInstance = new Keyboard();
}

Keyboard* Keyboard::Get() { return sInstance; }

void Keyboard::Destroy()
{
    delete sInstance;
    sInstance = nullptr;
}

Keyboard::Keyboard() : mCurrentKeys(mTables[0]), mPreviousKeys(mTables[1]) { std::memset(mTables, 0, sizeof(mTables)); }

void Keyboard::Update()
{
    int count = 0;
    const Uint8* keys = GetKeyTable(&count);
    UpdateFromTable(keys, count);
}

void Keyboard::UpdateFromTable(const Uint8* keys, int count)
{
    // Swapping the pointers makes last frame's table the previous one without copying it.
    Uint8* previous = mCurrentKeys;
    mCurrentKeys = mPreviousKeys;
    mPreviousKeys = previous;

    if (!keys || count < 0)
        count = 0;
    if (count > KEY_TABLE_SIZE)
        count = KEY_TABLE_SIZE;
    if (count > 0)
        std::memcpy(mCurrentKeys, keys, count);
    // The reused table still holds the keys of two frames ago beyond what the new table covers.
    std::memset(mCurrentKeys + count, 0, KEY_TABLE_SIZE - count);
}

bool Keyboard::IsDown(const Uint8* table, int key)
{
    // A symbol outside the table is a key that cannot be down, not a read past its end.
    if (key < 0 || key >= KEY_TABLE_SIZE)
        return false;
    return table[key] != 0;
}

bool Keyboard::IsKeyHeld(int key) const { return IsDown(mCurrentKeys, key); }

bool Keyboard::IsKeyPressed(int key) const { return IsDown(mCurrentKeys, key) && !IsDown(mPreviousKeys, key); }

bool Keyboard::IsAnyKeyPressed() const
{
    for (int key = 0; key < KEY_TABLE_SIZE; key++)
        if (mCurrentKeys[key] && !mPreviousKeys[key])
            return true;
    return false;
}
