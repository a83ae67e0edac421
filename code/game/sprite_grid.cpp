// sprite_grid.cpp -- the solid or the harmful sprites of a level, bucketed by where they stand
#include "game/sprite_grid.h"

#include <algorithm>

namespace
{

// Pixels per cell side: a box, so that a query along one edge of a box reads two or three cells.
const int CELL_SIZE = 8;

int FloorDiv(int a, int b) { return (a >= 0) ? a / b : -((-a + b - 1) / b); }

}  // namespace

SpriteGrid::SpriteGrid(Kind kind)
    : mKind(kind), mCellsX(1), mCellsY(1), mCells(1), mLeft(0), mRight(0), mTop(0), mBottom(0)
{
}

void SpriteGrid::Reset(int widthPixels, int heightPixels)
{
    // The sprites held so far are not touched: the level resets its grids right after deleting
    // removed objects (or all of them, on a restart), so some of them are gone. The survivors are
    // added again at once and take their new ranks then.
    mByRank.clear();
    mHeld.clear();
    mCellsX = std::max(1, (widthPixels + CELL_SIZE - 1) / CELL_SIZE);
    mCellsY = std::max(1, (heightPixels + CELL_SIZE - 1) / CELL_SIZE);
    const size_t cells = static_cast<size_t>(mCellsX) * static_cast<size_t>(mCellsY);
    if (mCells.size() < cells)
        mCells.resize(cells);
    for (std::vector<int>& cell : mCells)
        cell.clear();
    mLeft = mRight = mTop = mBottom = 0;
}

void SpriteGrid::Add(Sprite* sprite)
{
    CollisionRect box;
    sprite->GetCollisionRect(box);
    const int x = sprite->GetX(), y = sprite->GetY();
    const int left = box.x - x, right = box.x + box.width - 1 - x;
    const int top = box.y - y, bottom = box.y + box.height - 1 - y;
    if (mByRank.empty())
    {
        mLeft = left;
        mRight = right;
        mTop = top;
        mBottom = bottom;
    }
    else
    {
        mLeft = std::min(mLeft, left);
        mRight = std::max(mRight, right);
        mTop = std::min(mTop, top);
        mBottom = std::max(mBottom, bottom);
    }
    const int rank = static_cast<int>(mByRank.size());
    sprite->mGridRanks[mKind] = rank;
    mByRank.push_back(sprite);
    box.hasKey = box.isClimbing = box.canPush = false;
    box.ignore = nullptr;
    mHeld.push_back(Held{sprite, box, box.x - x, box.y - y});
    CellAt(x, y).push_back(rank);
}

void SpriteGrid::Move(Sprite* sprite, int oldX, int oldY)
{
    const int rank = sprite->mGridRanks[mKind];
    if (rank < 0)
        return;
    const int x = sprite->GetX(), y = sprite->GetY();
    Held& held = mHeld[rank];
    held.box.x = x + held.boxX;
    held.box.y = y + held.boxY;
    if (CellX(x) == CellX(oldX) && CellY(y) == CellY(oldY))
        return;
    std::vector<int>& from = CellAt(oldX, oldY);
    for (size_t i = 0; i < from.size(); i++)
        if (from[i] == rank)
        {
            // A cell's order does not matter: queries answer by rank.
            from[i] = from.back();
            from.pop_back();
            break;
        }
    CellAt(x, y).push_back(rank);
}

int SpriteGrid::CellX(int x) const { return std::min(std::max(FloorDiv(x, CELL_SIZE), 0), mCellsX - 1); }

int SpriteGrid::CellY(int y) const { return std::min(std::max(FloorDiv(y, CELL_SIZE), 0), mCellsY - 1); }

bool SpriteGrid::CellRange(const CollisionRect& area, int& firstX, int& lastX, int& firstY, int& lastY) const
{
    if (mByRank.empty())
        return false;
    if (area.width < 1 || area.height < 1)
    {
        // The box tests on a box of no size do not stay inside it: every cell, as a walk of the
        // whole list would.
        firstX = firstY = 0;
        lastX = mCellsX - 1;
        lastY = mCellsY - 1;
        return true;
    }
    // A box meets columns area.x .. area.x + area.width - 1 when its anchor lies in this range;
    // rows likewise. The cells are clamped as the anchors are, so none is missed.
    firstX = CellX(area.x - mRight);
    lastX = CellX(area.x + area.width - 1 - mLeft);
    firstY = CellY(area.y - mBottom);
    lastY = CellY(area.y + area.height - 1 - mTop);
    return true;
}
