// controls.cpp -- the table of every key of the game
#include "app/controls.h"

namespace
{
// Marks an empty action slot in a row. ControlKeysText compares both slots with it, so no bindable
// action may share its value.
const KeyAction NONE = ACTION_COUNT;
}

// The table is built on the first call and kept until the program ends, so callers may hold on to
// the reference.
const std::vector<Control>& GetControls()
{
    // A row whose first action is NONE must fill its third string, because ControlKeysText returns
    // that text as it stands. Rows with an action leave it empty, as their key names come from the
    // key map instead.
    static const std::vector<Control> controls = {
        {"everywhere", "F1", "f1", "these controls", NONE, NONE},
        {"everywhere", "Alt+F4 (either Alt key), Ctrl+Q, or closing the window", "alt+f4 or ctrl+q", "quit", NONE,
         NONE},
        {"everywhere", "F7", "f7", "run timer", NONE, NONE},
        {"everywhere", "F8", "f8", "calm flashes", NONE, NONE},
        {"everywhere", "F9", "f9", "sound", NONE, NONE},
        {"everywhere", "F11", "f11", "full screen", NONE, NONE},
        {"everywhere", "typing lull", "typing lull", "slow motion", NONE, NONE},
        {"intro", "Escape or Space", "", "level selection", ACTION_BACK, ACTION_JUMP},
        {"level selection", "Up / Down", "", "quest row / level row", ACTION_UP, ACTION_DOWN},
        {"level selection", "Left / Right", "", "choose", ACTION_LEFT, ACTION_RIGHT},
        {"level selection", "Page Up / Page Down", "page up / page down", "five levels", NONE, NONE},
        {"level selection", "Space or R", "", "play", ACTION_JUMP, ACTION_RESTART},
        {"level selection", "Tab", "tab", "records (tab or escape closes)", NONE, NONE},
        {"playing", "Left / Right", "", "walk", ACTION_LEFT, ACTION_RIGHT},
        {"playing", "Up / Down", "", "climb", ACTION_UP, ACTION_DOWN},
        {"playing", "Space", "", "jump, with down: drop", ACTION_JUMP, NONE},
        {"playing", "Ctrl (either)", "", "cast the spell", ACTION_CAST, NONE},
        {"playing", "R", "", "restart", ACTION_RESTART, NONE},
        {"playing", "Escape", "", "level selection", ACTION_BACK, NONE},
        {"playing", "Return or Pause", "", "pause", ACTION_PAUSE, NONE},
        {"paused", "Return or Pause", "", "go on", ACTION_PAUSE, NONE},
        {"paused", "R", "", "restart", ACTION_RESTART, NONE},
        {"paused", "Escape", "", "level selection", ACTION_BACK, NONE},
        {"level complete", "Space", "", "next level", ACTION_JUMP, NONE},
        {"level complete", "R", "", "play again", ACTION_RESTART, NONE},
        {"level complete", "Escape", "", "level selection", ACTION_BACK, NONE},
    };
    return controls;
}

// The result follows the map passed in, not the wording of the row: "Space or R" on the level
// selection gives the map's text for ACTION_JUMP, " or ", then its text for ACTION_RESTART.
std::string ControlKeysText(const Control& control, const KeyMap& map)
{
    // Only the first slot is tested, so a row with a single action has to put it there; a second
    // action behind NONE would be ignored.
    if (control.first == NONE)
        return control.keys;
    std::string text = map.KeysText(control.first);
    // The search includes the spaces around the slash: "Up / Down" joins with " / ", while
    // "Up/Down" would fall back to " or ".
    if (control.second != NONE)
        // Two actions on one screen read as alternatives ("escape or space") or as a pair
        // ("up / down"); the row's own wording says which.
        text += (std::string(control.docKeys).find(" / ") != std::string::npos ? " / " : " or ") +
                map.KeysText(control.second);
    return text;
}
