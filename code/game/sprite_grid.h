// sprite_grid.h -- the solid or the harmful sprites of a level, bucketed by where their boxes stand
#pragma once

#include <algorithm>
#include <vector>

#include "game/sprite.h"

// The sprites of one kind, each with its rank (its place among them in the level's object list
// order), bucketed by the top-left corner of their boxes in one or more layouts of cells. A query
// names the corners a box that passes could have, reads the cells of the layout that covers them
// with the fewest cells, and answers with the lowest rank that passes, so its answers are those of
// a walk of the whole list in order. Sprites move through Sprite::SetPosition, which calls Move.
//
// A touch needs one exact edge: a box resting on another has its top on the row right under it. A
// layout of cells one pixel tall finds those among the few boxes whose tops lie on that row, where
// square cells would also hand over every box overlapping the row; a layout one pixel wide does the
// same for the sideways touches. In a crowded level most boxes near a mover overlap its edges
// without touching them, and square cells would read them all on every pixel of every move.
class SpriteGrid
{
public:
    enum Kind
    {
        SOLID,
        HARMFUL,
        KIND_COUNT
    };

    // Which side of a box another box touches (the tests TouchesLeft ... TouchesBottom).
    enum Side
    {
        LEFT,
        RIGHT,
        TOP,
        BOTTOM
    };

    // The size of the cells of one layout: 1 << widthShift by 1 << heightShift pixels (powers of
    // two, so that finding a cell costs shifts, not divisions, on every move and query).
    struct CellShape
    {
        int widthShift, heightShift;
    };

    // The corners a box must have to pass a query: columns firstX .. lastX, rows firstY .. lastY;
    // and the layout whose cells hold them best.
    struct Corners
    {
        int firstX, lastX, firstY, lastY;
        int layout;
    };

    static const int MAX_LAYOUTS = 2;

    // shapes: the layouts the grid keeps (one to MAX_LAYOUTS), each following every move. The
    // first answers overlaps; the touches on the left and right are read from the one with the
    // narrowest cells, the touches above and below from the one with the flattest.
    SpriteGrid(Kind kind, const std::vector<CellShape>& shapes);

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

    // The corners of every held box that may overlap area (Overlaps), or touch box on the side
    // given; false when none can.
    bool MayOverlap(const CollisionRect& area, Corners& corners) const;
    bool MayTouch(const CollisionRect& box, Side side, Corners& corners) const;

    // The lowest rank, from first on, of a sprite whose box has its corner among corners and that
    // passes test(sprite, its box); -1 when none does. Of the sprites' boxes handed to the test
    // only their places and sizes are set (the flags are clear): a box moves with its anchor alone,
    // so the grid keeps it beside the sprite.
    template <class Test>
    int FindFirst(const Corners& corners, int first, Test test) const;

private:
    // A cell is a list threaded through the held sprites, so that moving between cells never
    // allocates, however many cells a level has.
    struct Held
    {
        Sprite* sprite;
        CollisionRect box;  // as GetCollisionRect gave it when it joined, moved with the anchor since
        int boxX, boxY;     // the box's corner less the anchor
        int next[MAX_LAYOUTS], previous[MAX_LAYOUTS];  // ranks in the same cell of each layout; -1: none
    };

    struct Layout
    {
        CellShape shape;
        int cellsX, cellsY;
        std::vector<int> first;  // per cell, row by row: the rank that heads its list, -1 when empty

        // Shifting right rounds toward minus infinity, so pixel -1 lies left of cell 0 and is
        // clamped into it.
        int CellX(int x) const { return std::min(std::max(x >> shape.widthShift, 0), cellsX - 1); }
        int CellY(int y) const { return std::min(std::max(y >> shape.heightShift, 0), cellsY - 1); }
        int CellOf(int x, int y) const { return CellY(y) * cellsX + CellX(x); }
    };

    void Link(int layout, int rank, int cell);
    void Unlink(int layout, int rank, int cell);

    Kind mKind;
    int mLayoutCount;
    Layout mLayouts[MAX_LAYOUTS];
    int mNarrowest, mFlattest;  // the layouts the sideways and the vertical touches read
    std::vector<Held> mHeld;    // by rank
    std::vector<Sprite*> mByRank;
    // The extremes of the held boxes' sizes.
    int mMinWidth, mMaxWidth, mMinHeight, mMaxHeight;
};

template <class Test>
int SpriteGrid::FindFirst(const Corners& corners, int first, Test test) const
{
    if (corners.firstX > corners.lastX || corners.firstY > corners.lastY)
        return -1;
    const Layout& layout = mLayouts[corners.layout];
    const int firstX = layout.CellX(corners.firstX), lastX = layout.CellX(corners.lastX);
    const int firstY = layout.CellY(corners.firstY), lastY = layout.CellY(corners.lastY);
    int best = -1;
    for (int cy = firstY; cy <= lastY; cy++)
        for (int cx = firstX; cx <= lastX; cx++)
            for (int rank = layout.first[cy * layout.cellsX + cx]; rank >= 0; rank = mHeld[rank].next[corners.layout])
            {
                if (rank < first || (best >= 0 && rank > best))
                    continue;
                const Held& held = mHeld[rank];
                // A cell holds corners beyond the ones asked for (and, at the level's edges, every
                // corner outside it): only those asked for may pass.
                if (held.box.x < corners.firstX || held.box.x > corners.lastX || held.box.y < corners.firstY ||
                    held.box.y > corners.lastY)
                    continue;
                if (test(held.sprite, held.box))
                    best = rank;
            }
    return best;
}
