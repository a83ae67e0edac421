// key_map_test.cpp -- the player's keys turned into the keys the rules read, and the names of keys
#include "utils/key_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Starts from the default map and replaces the whole key list of each named action, so giving left
// the key 'a' also takes the left arrow away from it. Actions not named keep their defaults.
KeyMap MapWith(const std::vector<std::pair<KeyAction, std::vector<int>>>& changes)
{
    KeyMap map;
    for (const auto& change : changes)
    {
        ActionKeys keys;
        for (int key : change.second)
            keys.keys[keys.count++] = key;
        map.SetKeys(change.first, keys);
    }
    return map;
}

// The keys down in the table the rules read, among those a test looks at.
std::vector<int> DownAfter(const KeyMap& map, const std::vector<int>& held)
{
    // Both tables are SDLK_LAST long so that each key symbol below it can be used as an index, and
    // all keys not listed in held read as up.
    std::vector<Uint8> in(SDLK_LAST, 0), out(SDLK_LAST, 0);
    for (int key : held)
        in[key] = 1;
    map.Translate(in.data(), out.data(), SDLK_LAST);
    std::vector<int> down;
    // Scanning upwards makes the result ascending, so callers must sort what they compare it with.
    for (int key = 0; key < SDLK_LAST; key++)
        if (out[key])
            down.push_back(key);
    return down;
}
}  // namespace

TEST(KeyMap, TheRulesSeeTheirOwnKeysWhateverThePlayerHolds)
{
    struct Case
    {
        const char* name;
        KeyMap map;
        std::vector<int> held;
        std::vector<int> down;
    };
    const KeyMap wasd =
        MapWith({{ACTION_LEFT, {'a'}}, {ACTION_RIGHT, {'d'}}, {ACTION_UP, {'w'}}, {ACTION_DOWN, {'s'}}});
    // Cast has both ctrl keys by default and gets only space here, so right ctrl is left without
    // an action. Held space must come out as SDLK_LCTRL, which is how the rules see a cast.
    const KeyMap swapped = MapWith({{ACTION_JUMP, {SDLK_LCTRL}}, {ACTION_CAST, {SDLK_SPACE}}});
    // The held keys are the player's, the down keys are what the rules read. With restart on F5,
    // holding F5 yields 'r' and not F5 itself, while holding 'r' yields nothing, because a default
    // key taken from its action is not passed through as an ordinary key.
    const Case cases[] = {
        {"defaults leave the table as it is",
         KeyMap(),
         {SDLK_LEFT, SDLK_SPACE, 'q', SDLK_F8},
         {SDLK_SPACE, 'q', SDLK_LEFT, SDLK_F8}},
        {"a chosen key holds the action's key", wasd, {'a'}, {SDLK_LEFT}},
        {"the old key no longer does", wasd, {SDLK_LEFT, SDLK_SPACE}, {SDLK_SPACE}},
        {"two keys held for one action", MapWith({{ACTION_LEFT, {'a', SDLK_LEFT}}}), {'a', SDLK_LEFT}, {SDLK_LEFT}},
        {"either key of two", MapWith({{ACTION_LEFT, {'a', SDLK_HOME}}}), {SDLK_HOME}, {SDLK_LEFT}},
        {"swapped defaults", swapped, {SDLK_SPACE}, {SDLK_LCTRL}},
        {"swapped defaults the other way", swapped, {SDLK_LCTRL}, {SDLK_SPACE}},
        {"right ctrl alone no longer casts", swapped, {SDLK_RCTRL}, {}},
        {"restart away from r: r is only a letter", MapWith({{ACTION_RESTART, {SDLK_F5}}}), {'r'}, {}},
        {"restart on f5", MapWith({{ACTION_RESTART, {SDLK_F5}}}), {SDLK_F5}, {'r'}},
        {"pause on p holds return", MapWith({{ACTION_PAUSE, {'p'}}}), {'p', SDLK_PAUSE}, {SDLK_RETURN}},
        {"keys of no action are kept", wasd, {SDLK_F1, SDLK_TAB, SDLK_LALT}, {SDLK_TAB, SDLK_LALT, SDLK_F1}},
        {"a chosen key is only its action", MapWith({{ACTION_JUMP, {SDLK_PAGEDOWN}}}), {SDLK_PAGEDOWN}, {SDLK_SPACE}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<int> expected = c.down;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(expected, DownAfter(c.map, c.held));
    }
}

TEST(KeyMap, RepairSendsActionsThatShareAKeyOrHaveNoneHome)
{
    struct Case
    {
        const char* name;
        KeyMap map;
        // Compared as a vector, so the order in which Repair reports the actions matters too.
        std::vector<KeyAction> repaired;
    };
    KeyMap noKey;
    noKey.SetKeys(ACTION_CAST, ActionKeys());
    // The chain needs more than one look at the map: up and jump share 'x' and go home, but up's
    // default is then held by left, so left must go home as well. In the case of another's default
    // key, only the action that was moved is reported.
    const Case cases[] = {
        {"defaults", KeyMap(), {}},
        {"distinct keys", MapWith({{ACTION_JUMP, {'x'}}, {ACTION_CAST, {'c'}}}), {}},
        {"one key for two actions",
         MapWith({{ACTION_JUMP, {'x'}}, {ACTION_CAST, {'c', 'x'}}}),
         {ACTION_JUMP, ACTION_CAST}},
        {"another's default key", MapWith({{ACTION_BACK, {SDLK_RETURN}}}), {ACTION_BACK}},
        {"a chain",
         MapWith({{ACTION_LEFT, {SDLK_UP}}, {ACTION_UP, {'x'}}, {ACTION_JUMP, {'x'}}}),
         {ACTION_LEFT, ACTION_UP, ACTION_JUMP}},
        {"no key", noKey, {ACTION_CAST}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Repair changes the map it is called on, and the cases are const.
        KeyMap map = c.map;
        EXPECT_EQ(c.repaired, map.Repair());
        // Afterwards no key serves two actions and every action has one.
        for (int a = 0; a < ACTION_COUNT; a++)
        {
            EXPECT_LT(0, map.GetKeys(KeyAction(a)).count);
            // Starting at a + 1 compares each pair of actions once, which is enough because
            // sharing a key works both ways.
            for (int b = a + 1; b < ACTION_COUNT; b++)
                for (int i = 0; i < map.GetKeys(KeyAction(a)).count; i++)
                    EXPECT_FALSE(map.GetKeys(KeyAction(b)).Has(map.GetKeys(KeyAction(a)).keys[i]));
        }
    }
}

TEST(KeyMap, EveryNameReadsBackAsItsKeyAndTheGamesOwnKeysHaveNone)
{
    // Starts at 1 because 0 is SDLK_UNKNOWN, the answer for a name that cannot be read.
    for (int key = 1; key < SDLK_LAST; key++)
    {
        const std::string name = SettingsKeyName(key);
        // A key without a name gives "?" and is skipped. Two keys sharing a name would fail here,
        // since the name can read back as only one of them.
        if (name != "?")
        {
            EXPECT_EQ(key, KeyFromSettingsName(name)) << name;
        }
    }
    // Besides the game's own keys, near misses must be refused: "Space" shows that case counts,
    // and "ctrl" does not say which side.
    for (const char* kept : {"f1", "f4", "f7", "f8", "f9", "f11", "tab", "", "spacebar", "Space", "ctrl"})
        EXPECT_EQ(SDLK_UNKNOWN, KeyFromSettingsName(kept)) << kept;
    EXPECT_EQ("left ctrl or right ctrl", KeyMap().KeysText(ACTION_CAST));
}
