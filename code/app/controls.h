// controls.h -- every key of the game in one table: the help overlay shows it, the README and the man page list it
#pragma once

#include <string>
#include <vector>

#include "utils/key_map.h"

// One key (or pair of keys) and what it does on one screen. The README's table and the man
// page's CONTROLS section hold exactly these rows (a test compares them), so the three never
// disagree.
struct Control
{
    const char* where;    // "everywhere", "intro", "level selection", "playing", "paused", "level complete"
    const char* docKeys;  // the keys as the README and the man page write them, with the default keys
    const char* keys;     // the keys as the overlay names them, when no action stands for them
    const char* effect;   // what they do, in a few words for the overlay
    // The actions whose keys (as mapped) the overlay names instead of keys, joined by " / ";
    // ACTION_COUNT for none.
    KeyAction first;
    KeyAction second;
};

// Every row, grouped by screen in the order the overlay shows them.
const std::vector<Control>& GetControls();

// The keys of a row as the overlay names them, with the keys of map.
std::string ControlKeysText(const Control& control, const KeyMap& map);
