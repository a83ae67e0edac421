// door_unlocker.h -- the opening animation of a key door; when it ends it opens the key doors around it
#pragma once

#include "game/sprite.h"

class DoorUnlocker : public Sprite
{
public:
    // Shown on the cell (column, row) that was just opened.
    DoorUnlocker(Game* game, int column, int row);

    void Update() override;

    int GetColumn() const { return mColumn; }  // read by the tests only
    int GetRow() const { return mRow; }        // read by the tests only

private:
    // Opens the key doors of the eight neighbouring cells (and its own, already open).
    void OpenNeighbours();

    int mColumn;
    int mRow;
};
