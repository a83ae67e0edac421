// key_map.cpp -- default keys, the player's keys turned into them, and the names of keys
#include "utils/key_map.h"

#include <cstring>

namespace
{

struct NamedKey
{
    const char* name;
    int key;
};

// SDL 1.2's own names, so a player can look them up. Tab (the records page) and F1, F4, F7, F8,
// F9 and F11 act on every screen and are not offered; nor are keys a keyboard seldom has.
const NamedKey NAMED_KEYS[] = {
    {"left", SDLK_LEFT},
    {"right", SDLK_RIGHT},
    {"up", SDLK_UP},
    {"down", SDLK_DOWN},
    {"space", SDLK_SPACE},
    {"return", SDLK_RETURN},
    {"escape", SDLK_ESCAPE},
    {"backspace", SDLK_BACKSPACE},
    {"pause", SDLK_PAUSE},
    {"left ctrl", SDLK_LCTRL},
    {"right ctrl", SDLK_RCTRL},
    {"left shift", SDLK_LSHIFT},
    {"right shift", SDLK_RSHIFT},
    {"left alt", SDLK_LALT},
    {"right alt", SDLK_RALT},
    {"insert", SDLK_INSERT},
    {"delete", SDLK_DELETE},
    {"home", SDLK_HOME},
    {"end", SDLK_END},
    {"page up", SDLK_PAGEUP},
    {"page down", SDLK_PAGEDOWN},
    {"enter", SDLK_KP_ENTER},
    {"f2", SDLK_F2},
    {"f3", SDLK_F3},
    {"f5", SDLK_F5},
    {"f6", SDLK_F6},
    {"f10", SDLK_F10},
    {"f12", SDLK_F12},
    {",", SDLK_COMMA},
    {".", SDLK_PERIOD},
    {"/", SDLK_SLASH},
    {";", SDLK_SEMICOLON},
    {"'", SDLK_QUOTE},
    {"[", SDLK_LEFTBRACKET},
    {"]", SDLK_RIGHTBRACKET},
    {"-", SDLK_MINUS},
    {"=", SDLK_EQUALS},
    {"\\", SDLK_BACKSLASH},
    {"`", SDLK_BACKQUOTE},
};

const char* const ACTION_NAMES[ACTION_COUNT] = {"left", "right",   "up",   "down", "jump",
                                                "cast", "restart", "back", "pause"};

ActionKeys Keys(int first, int second = SDLK_UNKNOWN)
{
    ActionKeys keys;
    keys.keys[0] = first;
    keys.keys[1] = second;
    keys.count = second == SDLK_UNKNOWN ? 1 : 2;
    return keys;
}

bool IsIn(int key, int count) { return key > 0 && key < count; }

}  // namespace

bool ActionKeys::Has(int key) const
{
    for (int i = 0; i < count; i++)
        if (keys[i] == key)
            return true;
    return false;
}

bool ActionKeys::operator==(const ActionKeys& other) const
{
    if (count != other.count)
        return false;
    for (int i = 0; i < count; i++)
        if (keys[i] != other.keys[i])
            return false;
    return true;
}

KeyMap::KeyMap()
{
    for (int a = 0; a < ACTION_COUNT; a++)
        mKeys[a] = DefaultKeys(static_cast<KeyAction>(a));
}

const char* KeyMap::ActionName(KeyAction action)
{
    return action >= 0 && action < ACTION_COUNT ? ACTION_NAMES[action] : "?";
}

ActionKeys KeyMap::DefaultKeys(KeyAction action)
{
    switch (action)
    {
    case ACTION_LEFT: return Keys(SDLK_LEFT);
    case ACTION_RIGHT: return Keys(SDLK_RIGHT);
    case ACTION_UP: return Keys(SDLK_UP);
    case ACTION_DOWN: return Keys(SDLK_DOWN);
    case ACTION_JUMP: return Keys(SDLK_SPACE);
    case ACTION_CAST: return Keys(SDLK_LCTRL, SDLK_RCTRL);
    case ACTION_RESTART: return Keys(SDLK_r);
    case ACTION_BACK: return Keys(SDLK_ESCAPE);
    case ACTION_PAUSE: return Keys(SDLK_RETURN, SDLK_PAUSE);
    case ACTION_COUNT: break;
    }
    return ActionKeys();
}

bool KeyMap::IsDefault() const { return *this == KeyMap(); }

std::vector<KeyAction> KeyMap::Repair()
{
    bool repaired[ACTION_COUNT] = {};
    // Both actions of a shared key go home together, so no file order decides which keeps it.
    // Defaults never share a key, so every pass sends one action home or is the last.
    for (bool changed = true; changed;)
    {
        bool bad[ACTION_COUNT] = {};
        for (int a = 0; a < ACTION_COUNT; a++)
        {
            bad[a] = mKeys[a].count == 0;
            for (int b = 0; b < ACTION_COUNT; b++)
                for (int i = 0; i < mKeys[a].count && b != a; i++)
                    bad[a] = bad[a] || mKeys[b].Has(mKeys[a].keys[i]);
        }
        changed = false;
        for (int a = 0; a < ACTION_COUNT; a++)
        {
            const ActionKeys home = DefaultKeys(static_cast<KeyAction>(a));
            if (bad[a] && !(mKeys[a] == home))
            {
                mKeys[a] = home;
                repaired[a] = true;
                changed = true;
            }
        }
    }
    std::vector<KeyAction> actions;
    for (int a = 0; a < ACTION_COUNT; a++)
        if (repaired[a])
            actions.push_back(static_cast<KeyAction>(a));
    return actions;
}

void KeyMap::Translate(const Uint8* held, Uint8* keys, int count) const
{
    std::memcpy(keys, held, count);
    // A default key stands for its action alone, and a chosen key does nothing but its action
    // (Page Down chosen for jump no longer pages on the level selection).
    for (int a = 0; a < ACTION_COUNT; a++)
    {
        const ActionKeys home = DefaultKeys(static_cast<KeyAction>(a));
        for (int i = 0; i < home.count; i++)
            if (IsIn(home.keys[i], count))
                keys[home.keys[i]] = 0;
        for (int i = 0; i < mKeys[a].count; i++)
            if (IsIn(mKeys[a].keys[i], count))
                keys[mKeys[a].keys[i]] = 0;
    }
    for (int a = 0; a < ACTION_COUNT; a++)
    {
        const int target = DefaultKeys(static_cast<KeyAction>(a)).keys[0];
        for (int i = 0; i < mKeys[a].count; i++)
            if (IsIn(mKeys[a].keys[i], count) && IsIn(target, count) && held[mKeys[a].keys[i]])
                keys[target] = 1;
    }
}

std::string KeyMap::KeysText(KeyAction action) const
{
    std::string text;
    for (int i = 0; i < mKeys[action].count; i++)
        text += (i > 0 ? " or " : "") + SettingsKeyName(mKeys[action].keys[i]);
    return text;
}

bool KeyMap::operator==(const KeyMap& other) const
{
    for (int a = 0; a < ACTION_COUNT; a++)
        if (!(mKeys[a] == other.mKeys[a]))
            return false;
    return true;
}

namespace
{
KeyMap& CurrentMap()
{
    static KeyMap current;
    return current;
}
}  // namespace

const KeyMap& KeyMap::GetCurrent() { return CurrentMap(); }

void KeyMap::SetCurrent(const KeyMap& map) { CurrentMap() = map; }

int KeyFromSettingsName(const std::string& name)
{
    if (name.size() == 1 && ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= '0' && name[0] <= '9')))
        return name[0];  // SDL's symbols of letters and digits are their characters
    for (const NamedKey& named : NAMED_KEYS)
        if (name == named.name)
            return named.key;
    return SDLK_UNKNOWN;
}

std::string SettingsKeyName(int key)
{
    if ((key >= 'a' && key <= 'z') || (key >= '0' && key <= '9'))
        return std::string(1, static_cast<char>(key));
    for (const NamedKey& named : NAMED_KEYS)
        if (key == named.key)
            return named.name;
    return "?";
}
