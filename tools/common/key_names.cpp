// key_names.cpp -- a fixed table of names for the keys the game reads, plus the letters and digits
#include "key_names.h"

#include <SDL.h>

namespace
{

struct NamedKey
{
    const char* name;
    int key;
};

// Names first, in the order recorded lines list held keys. "ctrl" is the left Ctrl key: the game
// treats both alike, so a script rarely needs to say which.
const NamedKey NAMED_KEYS[] = {
    {"left", SDLK_LEFT},
    {"right", SDLK_RIGHT},
    {"up", SDLK_UP},
    {"down", SDLK_DOWN},
    {"space", SDLK_SPACE},
    {"ctrl", SDLK_LCTRL},
    {"lctrl", SDLK_LCTRL},
    {"rctrl", SDLK_RCTRL},
    {"escape", SDLK_ESCAPE},
    {"pageup", SDLK_PAGEUP},
    {"pagedown", SDLK_PAGEDOWN},
    {"return", SDLK_RETURN},
    // The comforts' keys, for scripts that show them.
    {"f1", SDLK_F1},
    {"f7", SDLK_F7},
    {"tab", SDLK_TAB},
};

// The keys read by the playing screen, the level and the menus; letters typed as words go to the
// typed-word buffer instead, so recording their keys would only add noise (R restarts, so it stays).
const int RECORDED[] = {SDLK_LEFT,  SDLK_RIGHT, SDLK_UP,     SDLK_DOWN,   SDLK_SPACE,   SDLK_LCTRL,
                        SDLK_RCTRL, SDLK_r,     SDLK_ESCAPE, SDLK_PAGEUP, SDLK_PAGEDOWN};

}  // namespace

int FindKeyByName(const std::string& name)
{
    for (const NamedKey& named : NAMED_KEYS)
        if (name == named.name)
            return named.key;
    // Single letters and digits name their own keys; SDL's symbols for them are their characters.
    if (name.size() == 1 && ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= '0' && name[0] <= '9')))
        return name[0];
    return -1;
}

std::string KeyName(int key)
{
    for (const NamedKey& named : NAMED_KEYS)
        if (key == named.key)
            return named.name;
    if ((key >= 'a' && key <= 'z') || (key >= '0' && key <= '9'))
        return std::string(1, char(key));
    return std::string();
}

std::string ListKeyNames()
{
    std::string list;
    for (const NamedKey& named : NAMED_KEYS)
        list += std::string(named.name) + " ";
    return list + "a-z 0-9";
}

const std::vector<int>& RecordedKeys()
{
    static const std::vector<int> keys(std::begin(RECORDED), std::end(RECORDED));
    return keys;
}
