// bench_keys.cpp -- key tables for the keyboard singleton
#include "bench_keys.h"

#include <SDL.h>

#include "utils/keyboard.h"

void HoldKeys(const std::vector<int>& keys)
{
    static Uint8 table[SDLK_LAST];
    // The table is static and still holds the previous call's keys, which would otherwise stay
    // down.
    for (Uint8& key : table)
        key = 0;
    // Symbols outside the table are skipped.
    for (int key : keys)
        if (key >= 0 && key < SDLK_LAST)
            table[key] = 1;
    Keyboard::Get()->UpdateFromTable(table, SDLK_LAST);
}

void ReleaseAllKeys()
{
    HoldKeys({});
    HoldKeys({});
}
