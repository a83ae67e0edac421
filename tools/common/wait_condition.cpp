// wait_condition.cpp -- reactive waits: the words read, the sprites of a kind found, the test made
#include "wait_condition.h"

#include <cstdlib>

#include "game/bullet.h"
#include "game/eightball.h"
#include "game/fireball.h"
#include "game/game.h"
#include "game/knight.h"
#include "game/lightning_block.h"
#include "game/mask.h"
#include "game/player.h"
#include "game/push_block.h"
#include "game/slime.h"

namespace
{

// Level coordinates stay far inside this; the bound only keeps the arithmetic safe.
const int MAX_COORDINATE = 100000;

// Ties a word a script may use to the test that picks out its sprites.
struct SpriteKind
{
    const char* name;
    bool (*is)(const Sprite*);
};

// The cast also matches classes derived from T, and gives false for a null sprite.
template <class T>
bool IsA(const Sprite* sprite)
{
    return dynamic_cast<const T*>(sprite) != nullptr;
}
// Goes by behaviour instead of class, with the same test IsClear uses to choose the sprites it
// keeps clear of.
bool IsEnemy(const Sprite* sprite) { return sprite->IsHarmful(); }
// A bullet that has lined up with the hero and dashes along its row or column; one that drifts
// is no dashing bullet.
bool IsDashing(const Sprite* sprite)
{
    const Bullet* bullet = dynamic_cast<const Bullet*>(sprite);
    return bullet && bullet->IsLockedOn();
}

// Rows may overlap: a bullet that is locked on answers to both "bullet" and "dashing". FindKind
// and SpriteKindNames both read this table, so a new row is accepted by the parser and listed in
// its error message at once.
const SpriteKind KINDS[] = {
    {"slime", IsA<Slime>},   {"knight", IsA<Knight>},     {"mask", IsA<Mask>},       {"ball", IsA<Eightball>},
    {"bullet", IsA<Bullet>}, {"fireball", IsA<Fireball>}, {"block", IsA<PushBlock>}, {"lightning", IsA<LightningBlock>},
    {"enemy", IsEnemy},      {"dashing", IsDashing},      {"hero", IsA<Player>},
};

// Null for an unknown name; ParsePlace relies on that to refuse the word.
const SpriteKind* FindKind(const std::string& name)
{
    for (const SpriteKind& kind : KINDS)
        if (name == kind.name)
            return &kind;
    return nullptr;
}

// An optional minus and one to six digits. value is written before the range test, so it may have
// changed even when the result is false.
bool ParseCoordinate(const std::string& word, int& value)
{
    size_t start = !word.empty() && word[0] == '-' ? 1 : 0;
    // A lone "-" has no digits and fails here. Six digits keep atoi from overflowing yet still
    // admit 100000; 999999 gets past this line and is refused by the range below.
    if (word.size() == start || word.size() - start > 6 ||
        word.find_first_not_of("0123456789", start) != std::string::npos)
        return false;
    value = std::atoi(word.c_str());
    return value >= -MAX_COORDINATE && value <= MAX_COORDINATE;
}

bool FindRelation(const std::string& word, WaitCondition::Relation& relation)
{
    static const struct
    {
        const char* name;
        WaitCondition::Relation relation;
    } RELATIONS[] = {
        {"left-of", WaitCondition::LEFT_OF},
        {"right-of", WaitCondition::RIGHT_OF},
        {"above", WaitCondition::ABOVE},
        {"below", WaitCondition::BELOW},
    };
    for (const auto& entry : RELATIONS)
        if (word == entry.name)
        {
            relation = entry.relation;
            return true;
        }
    return false;
}

// Needs at least one word, which ParseWaitCondition checks first. For "any slime left-of 200", at
// moves to 1 and the three words left are kind, relation and coordinate.
bool ParsePlace(const std::vector<std::string>& words, WaitCondition& condition, std::string& error)
{
    size_t at = 0;
    if (words[at] == "any")
    {
        condition.any = true;
        ++at;
    }
    // The count is tested first, so "any" on its own never reads past the end of words.
    if (words.size() - at != 3 || !FindKind(words[at]))
    {
        error = "until needs 'clear DIST' or '[any] KIND left-of|right-of|above|below N' (kinds: " + SpriteKindNames() +
                ")";
        return false;
    }
    condition.kind = WaitCondition::PLACE;
    condition.spriteKind = words[at];
    if (!FindRelation(words[at + 1], condition.relation))
    {
        error = "'" + words[at + 1] + "' is none of left-of, right-of, above, below";
        return false;
    }
    if (!ParseCoordinate(words[at + 2], condition.coordinate))
    {
        error = "'" + words[at + 2] + "' is not a level coordinate in pixels";
        return false;
    }
    return true;
}

// The gap between two boxes along one axis: 0 when they overlap or touch.
int Gap(int start1, int length1, int start2, int length2)
{
    // A box covers start to start + length - 1: one at 10 with length 5 ends on 14, so a box
    // starting at 20 is 6 away.
    if (start2 >= start1 + length1)
        return start2 - (start1 + length1 - 1);
    if (start1 >= start2 + length2)
        return start1 - (start2 + length2 - 1);
    return 0;
}

bool IsClear(const Game& game, int distance)
{
    const Player* player = game.GetPlayer();
    // Without a hero there is nothing to measure from, so the condition does not hold.
    if (!player)
        return false;
    CollisionRect hero;
    player->GetCollisionRect(hero);
    for (int i = 0; i < game.GetObjectCount(); ++i)
    {
        const Sprite* sprite = dynamic_cast<const Sprite*>(game.GetObject(i));
        if (!sprite || !sprite->IsHarmful())
            continue;
        // Both axes must be near for a sprite to count. With distance 10, gaps of 4 and 30 leave
        // the hero clear, while 10 and 10 do not.
        CollisionRect box;
        sprite->GetCollisionRect(box);
        // Within DIST: the hero's box grown by DIST on every side meets the sprite's box.
        if (Gap(hero.x, hero.width, box.x, box.width) <= distance &&
            Gap(hero.y, hero.height, box.y, box.height) <= distance)
            return false;
    }
    return true;
}

// Comparisons are strict: a sprite at x 200 is neither left-of nor right-of 200. y grows
// downwards, so above means a smaller y.
bool IsPlaced(const Sprite* sprite, const WaitCondition& condition)
{
    switch (condition.relation)
    {
    case WaitCondition::LEFT_OF: return sprite->GetX() < condition.coordinate;
    case WaitCondition::RIGHT_OF: return sprite->GetX() > condition.coordinate;
    case WaitCondition::ABOVE: return sprite->GetY() < condition.coordinate;
    case WaitCondition::BELOW: return sprite->GetY() > condition.coordinate;
    }
    return false;
}

// Every sprite of the kind in place (none of the kind left counts), or with "any" at least one.
bool ArePlaced(const Game& game, const WaitCondition& condition)
{
    // Not checked for null: the condition must be one that ParseWaitCondition accepted, which
    // guarantees a known kind.
    const SpriteKind* kind = FindKind(condition.spriteKind);
    for (int i = 0; i < game.GetObjectCount(); ++i)
    {
        const Sprite* sprite = dynamic_cast<const Sprite*>(game.GetObject(i));
        if (!sprite || !kind->is(sprite))
            continue;
        const bool placed = IsPlaced(sprite, condition);
        if (condition.any && placed)
            return true;
        if (!condition.any && !placed)
            return false;
    }
    // No sprite settled it early. With "any" that means none was in place; otherwise none was out
    // of place, which includes there being none.
    return !condition.any;
}

}  // namespace

std::string SpriteKindNames()
{
    std::string names;
    for (const SpriteKind& kind : KINDS)
        names += (names.empty() ? "" : " ") + std::string(kind.name);
    return names;
}

bool ParseWaitCondition(const std::vector<std::string>& words, WaitCondition& condition, std::string& error)
{
    // Starts from defaults so nothing of an earlier condition survives; source is filled before
    // any check and so is set on failure too.
    condition = WaitCondition();
    for (const std::string& word : words)
        condition.source += (condition.source.empty() ? "" : " ") + word;
    if (words.empty())
    {
        error = "until needs a condition: 'clear DIST' or '[any] KIND left-of|right-of|above|below N'";
        return false;
    }
    if (words[0] != "clear")
        return ParsePlace(words, condition, error);
    condition.kind = WaitCondition::CLEAR;
    // ParseCoordinate lets negatives through, hence the extra test. Distance 0 is valid and is
    // broken only by boxes that overlap.
    if (words.size() != 2 || !ParseCoordinate(words[1], condition.distance) || condition.distance < 0)
    {
        error = "until clear needs a distance in pixels, 0 or more";
        return false;
    }
    return true;
}

// Judges the level as it stands at the call and remembers nothing between calls.
bool WaitConditionHolds(const WaitCondition& condition, const Game& game)
{
    return condition.kind == WaitCondition::CLEAR ? IsClear(game, condition.distance) : ArePlaced(game, condition);
}
