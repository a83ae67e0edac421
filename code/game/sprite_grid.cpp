// sprite_grid.cpp -- the solid or the harmful sprites of a level, bucketed by where their boxes stand
#include "game/sprite_grid.h"

#include <algorithm>

#include "utils/assert.h"

SpriteGrid::SpriteGrid(Kind kind, const std::vector<CellShape>& shapes)
    : mKind(kind), mLayoutCount(0), mNarrowest(0), mFlattest(0), mMinWidth(0), mMaxWidth(0), mMinHeight(0),
      mMaxHeight(0)
{
    ASSERT(!shapes.empty() && shapes.size() <= MAX_LAYOUTS);
    for (const CellShape& shape : shapes)
    {
        if (mLayoutCount == MAX_LAYOUTS)
            break;
        Layout& layout = mLayouts[mLayoutCount];
        layout.shape = shape;
        layout.cellsX = layout.cellsY = 1;
        layout.first.assign(1, -1);
        if (shape.widthShift < mLayouts[mNarrowest].shape.widthShift)
            mNarrowest = mLayoutCount;
        if (shape.heightShift < mLayouts[mFlattest].shape.heightShift)
            mFlattest = mLayoutCount;
        mLayoutCount++;
    }
    if (mLayoutCount == 0)
    {
        // Nothing asked for: one layout of single cells still answers every query.
        mLayouts[0].shape = {0, 0};
        mLayouts[0].cellsX = mLayouts[0].cellsY = 1;
        mLayouts[0].first.assign(1, -1);
        mLayoutCount = 1;
    }
}

void SpriteGrid::Reset(int widthPixels, int heightPixels)
{
    // The sprites held so far are not touched: the level resets its grids right after deleting
    // removed objects (or all of them, on a restart), so some of them are gone. Only the cells
    // their boxes were in head a list, so only those are emptied; the survivors are added again at
    // once and take their new ranks then.
    for (int i = 0; i < mLayoutCount; i++)
    {
        Layout& layout = mLayouts[i];
        for (const Held& held : mHeld)
            layout.first[layout.CellOf(held.box.x, held.box.y)] = -1;
        const int cellWidth = 1 << layout.shape.widthShift, cellHeight = 1 << layout.shape.heightShift;
        layout.cellsX = std::max(1, (widthPixels + cellWidth - 1) / cellWidth);
        layout.cellsY = std::max(1, (heightPixels + cellHeight - 1) / cellHeight);
        const size_t cells = static_cast<size_t>(layout.cellsX) * static_cast<size_t>(layout.cellsY);
        if (layout.first.size() < cells)
            layout.first.resize(cells, -1);
    }
    mByRank.clear();
    mHeld.clear();
    mMinWidth = mMaxWidth = mMinHeight = mMaxHeight = 0;
}

void SpriteGrid::Add(Sprite* sprite)
{
    CollisionRect box;
    sprite->GetCollisionRect(box);
    if (mByRank.empty())
    {
        mMinWidth = mMaxWidth = box.width;
        mMinHeight = mMaxHeight = box.height;
    }
    else
    {
        mMinWidth = std::min(mMinWidth, box.width);
        mMaxWidth = std::max(mMaxWidth, box.width);
        mMinHeight = std::min(mMinHeight, box.height);
        mMaxHeight = std::max(mMaxHeight, box.height);
    }
    const int rank = static_cast<int>(mByRank.size());
    sprite->mGridRanks[mKind] = rank;
    mByRank.push_back(sprite);
    box.hasKey = box.isClimbing = box.canPush = false;
    box.ignore = nullptr;
    mHeld.push_back(Held{sprite, box, box.x - sprite->GetX(), box.y - sprite->GetY(), {-1, -1}, {-1, -1}});
    for (int i = 0; i < mLayoutCount; i++)
        Link(i, rank, mLayouts[i].CellOf(box.x, box.y));
}

void SpriteGrid::Move(Sprite* sprite, int oldX, int oldY)
{
    const int rank = sprite->mGridRanks[mKind];
    if (rank < 0)
        return;
    Held& held = mHeld[rank];
    const int oldBoxX = oldX + held.boxX, oldBoxY = oldY + held.boxY;
    held.box.x = sprite->GetX() + held.boxX;
    held.box.y = sprite->GetY() + held.boxY;
    for (int i = 0; i < mLayoutCount; i++)
    {
        const int from = mLayouts[i].CellOf(oldBoxX, oldBoxY), to = mLayouts[i].CellOf(held.box.x, held.box.y);
        if (from == to)
            continue;
        // A cell's order does not matter: queries answer by rank.
        Unlink(i, rank, from);
        Link(i, rank, to);
    }
}

void SpriteGrid::Link(int layout, int rank, int cell)
{
    int& head = mLayouts[layout].first[cell];
    Held& held = mHeld[rank];
    held.previous[layout] = -1;
    held.next[layout] = head;
    if (head >= 0)
        mHeld[head].previous[layout] = rank;
    head = rank;
}

void SpriteGrid::Unlink(int layout, int rank, int cell)
{
    Held& held = mHeld[rank];
    if (held.previous[layout] >= 0)
        mHeld[held.previous[layout]].next[layout] = held.next[layout];
    else
        mLayouts[layout].first[cell] = held.next[layout];
    if (held.next[layout] >= 0)
        mHeld[held.next[layout]].previous[layout] = held.previous[layout];
}

// Overlaps(area, b) holds when b's columns b.x .. b.x + b.width - 1 meet the area's, that is
// area.x - b.width + 1 <= b.x <= area.x + area.width - 1, and likewise for the rows; the widest
// and tallest held box bound the first corner. This holds for boxes of any size, none included.
bool SpriteGrid::MayOverlap(const CollisionRect& area, Corners& corners) const
{
    if (mByRank.empty())
        return false;
    corners.layout = 0;
    corners.firstX = area.x - mMaxWidth + 1;
    corners.lastX = area.x + area.width - 1;
    corners.firstY = area.y - mMaxHeight + 1;
    corners.lastY = area.y + area.height - 1;
    return corners.firstX <= corners.lastX && corners.firstY <= corners.lastY;
}

// A touch fixes one coordinate of the other box's corner (a range of them when the held boxes
// differ in size) and asks for overlapping columns or rows along the other.
bool SpriteGrid::MayTouch(const CollisionRect& box, Side side, Corners& corners) const
{
    if (mByRank.empty())
        return false;
    // Along the touching side the spans must overlap, as for Overlaps.
    corners.firstX = box.x - mMaxWidth + 1;
    corners.lastX = box.x + box.width - 1;
    corners.firstY = box.y - mMaxHeight + 1;
    corners.lastY = box.y + box.height - 1;
    corners.layout = (side == LEFT || side == RIGHT) ? mNarrowest : mFlattest;
    switch (side)
    {
    case LEFT:  // box.x == other.x + other.width
        corners.firstX = box.x - mMaxWidth;
        corners.lastX = box.x - mMinWidth;
        break;
    case RIGHT:  // box.x + box.width == other.x
        corners.firstX = corners.lastX = box.x + box.width;
        break;
    case TOP:  // box.y == other.y + other.height
        corners.firstY = box.y - mMaxHeight;
        corners.lastY = box.y - mMinHeight;
        break;
    case BOTTOM:  // box.y + box.height == other.y
        corners.firstY = corners.lastY = box.y + box.height;
        break;
    }
    return corners.firstX <= corners.lastX && corners.firstY <= corners.lastY;
}
