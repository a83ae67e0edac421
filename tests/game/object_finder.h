// object_finder.h -- finds the objects of one class in a running level, for the object tests
#pragma once

#include <vector>

#include "game/game.h"
#include "game/game_object.h"

// Every object of the level's list that is a T, in list order.
template <class T>
std::vector<T*> FindObjects(const Game* game)
{
    std::vector<T*> found;
    for (int i = 0; i < game->GetObjectCount(); i++)
    {
        if (T* object = dynamic_cast<T*>(game->GetObject(i)))
            found.push_back(object);
    }
    return found;
}

// The first T of the level's list, or null.
template <class T>
T* FindObject(const Game* game)
{
    std::vector<T*> found = FindObjects<T>(game);
    return found.empty() ? nullptr : found[0];
}
