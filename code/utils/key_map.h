// key_map.h -- the actions a player may give keys of their own, their default keys, and the key names
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

// What a key does in the rules. The screens and the objects read the default keys of these
// actions; a map turns the keys the player chose into those default keys, so nothing in the
// rules knows a mapping exists.
enum KeyAction
{
    ACTION_LEFT = 0,
    ACTION_RIGHT,
    ACTION_UP,
    ACTION_DOWN,
    ACTION_JUMP,
    ACTION_CAST,
    ACTION_RESTART,
    ACTION_BACK,
    ACTION_PAUSE,
    ACTION_COUNT
};

// One or two keys (SDL key symbols).
struct ActionKeys
{
    static const int MAX_KEYS = 2;
    int keys[MAX_KEYS] = {SDLK_UNKNOWN, SDLK_UNKNOWN};
    int count = 0;

    bool Has(int key) const;
    bool operator==(const ActionKeys& other) const;
};

class KeyMap
{
public:
    KeyMap();  // every action on its default keys

    static const char* ActionName(KeyAction action);  // "left", "right", ... "pause"
    // The keys the rules read for the action: the arrows, space, left and right ctrl, r, escape,
    // return and pause.
    static ActionKeys DefaultKeys(KeyAction action);

    const ActionKeys& GetKeys(KeyAction action) const { return mKeys[action]; }
    void SetKeys(KeyAction action, const ActionKeys& keys) { mKeys[action] = keys; }
    bool IsDefault() const;

    // Sends every action that shares a key with another, and every action without a key, back
    // to its default keys, until no key serves two actions. The actions sent back, in order.
    std::vector<KeyAction> Repair();

    // The table the rules read, from the table of the keys held (count bytes each): every
    // action's default keys and chosen keys are up, except its first default key, which is down
    // while one of its chosen keys is held; every other key is as it is held.
    void Translate(const Uint8* held, Uint8* keys, int count) const;

    // The action's keys by their names, joined by " or ".
    std::string KeysText(KeyAction action) const;

    bool operator==(const KeyMap& other) const;

    // The map the game plays with: the defaults until the player's settings set another. The
    // screens read it to name the keys they show.
    static const KeyMap& GetCurrent();
    static void SetCurrent(const KeyMap& map);

private:
    ActionKeys mKeys[ACTION_COUNT];
};

// The key of an SDL key name ("left ctrl", "a", "page up"), or SDLK_UNKNOWN when the name is
// unknown or names a key the game keeps for itself (Tab and the function keys it uses).
int KeyFromSettingsName(const std::string& name);
// The name of a key as KeyFromSettingsName reads it; "?" for one it does not know.
std::string SettingsKeyName(int key);
