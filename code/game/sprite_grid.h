// sprite_grid.h -- the solid or the harmful sprites of a level, bucketed by where they stand
#pragma once

#include <vector>

#include "game/sprite.h"

// The sprites of one kind, each with its rank (its place among them in the level's object list
// order), in square cells of level pixels by their anchors. A box query looks only at the cells a
// box near it could stand in, and answers with the lowest rank that passes, so its answers are
// those of a walk of the whole list in order. Sprites move through Sprite::SetPosition, which
// calls Move.
class SpriteGrid
{
public:
    enum Kind
    {
        SOLID,
        HARMFUL,
        KIND_COUNT
    };

    explicit SpriteGrid(Kind kind);

    // Empties the grid without touching the sprites it held (some may be deleted already) and sizes
    // it for a level of the given size in pixels; positions outside the level fall into its edge
    // cells.
    void Reset(int widthPixels, int heightPixels);
    // Adds a sprite with the next rank: 0, 1, 2, ... in the order of the calls.
    void Add(Sprite* sprite);
    // The sprite's anchor went from (oldX, oldY) to where it stands now; nothing when the grid does
    // not hold it.
    void Move(Sprite* sprite, int oldX, int oldY);

    int Count() const { return static_cast<int>(mByRank.size()); }
    Sprite* Get(int rank) const { return mByRank[rank]; }
    const std::vector<Sprite*>& All() const { return mByRank; }  // in rank order

    // The lowest rank, from first on, of a sprite whose box may meet the pixels of area and that
    // passes test(sprite, its box); -1 when none does. Only the area's box is read, and of the
    // sprites' boxes handed to the test only their places and sizes (the flags are clear): a box
    // moves with its anchor alone, so the grid keeps it beside the sprite.
    template <class Test>
    int FindFirst(const CollisionRect& area, int first, Test test) const;

private:
    struct Held
    {
        Sprite* sprite;
        CollisionRect box;  // as GetCollisionRect gave it when it joined, moved with the anchor since
        int boxX, boxY;     // the box's corner less the anchor
    };

    int CellX(int x) const;
    int CellY(int y) const;
    std::vector<int>& CellAt(int x, int y) { return mCells[CellY(y) * mCellsX + CellX(x)]; }
    // The cells whose anchors could hold a box that meets the pixels of area; false when the grid
    // is empty.
    bool CellRange(const CollisionRect& area, int& firstX, int& lastX, int& firstY, int& lastY) const;

    Kind mKind;
    int mCellsX, mCellsY;
    std::vector<std::vector<int>> mCells;  // ranks, row by row; each keeps its room across resets
    std::vector<Held> mHeld;               // by rank
    std::vector<Sprite*> mByRank;
    // How far a held sprite's box reaches from its anchor, over every held sprite: columns
    // anchor + mLeft .. anchor + mRight, rows anchor + mTop .. anchor + mBottom.
    int mLeft, mRight, mTop, mBottom;
};

template <class Test>
int SpriteGrid::FindFirst(const CollisionRect& area, int first, Test test) const
{
    int firstX, lastX, firstY, lastY;
    if (!CellRange(area, firstX, lastX, firstY, lastY))
        return -1;
    int best = -1;
    for (int cy = firstY; cy <= lastY; cy++)
        for (int cx = firstX; cx <= lastX; cx++)
            for (int rank : mCells[cy * mCellsX + cx])
                if (rank >= first && (best < 0 || rank < best) && test(mHeld[rank].sprite, mHeld[rank].box))
                    best = rank;
    return best;
}
