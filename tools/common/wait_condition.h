// wait_condition.h -- what a reactive wait of a replay script waits for, read from its words and
// judged against the running level
#pragma once

#include <string>
#include <vector>

class Game;

// "clear DIST": no harmful sprite's box comes within DIST pixels of the hero's box.
// "[any] KIND left-of|right-of|above|below N": every sprite of the kind (or, with "any", at least
// one) has its anchor left of column N, right of it, above row N or below it.
struct WaitCondition
{
    enum Kind
    {
        CLEAR,
        PLACE
    };
    enum Relation
    {
        LEFT_OF,
        RIGHT_OF,
        ABOVE,
        BELOW
    };
    Kind kind = CLEAR;
    int distance = 0;        // CLEAR
    std::string spriteKind;  // PLACE: one of the names SpriteKindNames lists
    bool any = false;        // PLACE: one sprite of the kind is enough
    Relation relation = LEFT_OF;
    int coordinate = 0;  // PLACE: level pixels, as the trace and the report's x and y
    std::string source;  // the condition as written, for messages
};

// Reads the words after "until" (the most-frames count already taken off). False with a message
// in error when they are no condition.
bool ParseWaitCondition(const std::vector<std::string>& words, WaitCondition& condition, std::string& error);
// True when the condition holds in the level as it stands; a CLEAR condition never holds while
// the hero is not in the level.
bool WaitConditionHolds(const WaitCondition& condition, const Game& game);
// "slime knight mask ball bullet fireball block lightning enemy dashing hero".
std::string SpriteKindNames();
