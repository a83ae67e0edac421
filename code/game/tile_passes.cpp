// tile_passes.cpp -- building the tile passes' quads, patching changed cells, drawing them
#include "game/tile_passes.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "game/tile_map.h"
#include "rendering/image.h"
#include "rendering/sprite_batch.h"

namespace
{

// Turns a tile map's grid into two arrays of textured quads and draws each with one call per
// distinct image. Build fills both passes from every cell; afterwards Update edits only the quads
// of cells the map lists as changed, and Draw just reads. Within a pass, the cells, vertices and
// groups describe the same quads in the same order, so an insertion or removal must adjust all
// three. The image last used for each cell is remembered so that its old quad can be found. Tile
// changes show once Update has run before Draw.
const float CORNERS[8] = {0, 0, 1, 0, 1, 1, 0, 1};
const int PLAIN = 0;
const int FAKE = 1;
// Distinct images a pass makes room for up front (the shipped tile set has 34 drawn tiles), so
// that a change bringing a new picture into a pass does not allocate either.
const size_t GROUP_ROOM = 64;

}  // namespace

TilePasses::TilePasses(TileMap* map) : mMap(map) { Build(); }

// Every cell once: sorted into groups in one go rather than inserted one by one.
void TilePasses::Build()
{
    const int cellCount = mMap->GetTileCountX() * mMap->GetTileCountY();
    // One array serves both passes, since every quad uses the same eight numbers and a pass has at
    // most one quad per cell.
    mTexCoords.resize(static_cast<size_t>(cellCount) * 8);
    for (size_t i = 0; i < mTexCoords.size(); i++)
        mTexCoords[i] = CORNERS[i % 8];

    for (int p = PLAIN; p <= FAKE; p++)
    {
        Pass& pass = mPasses[p];
        pass.cellImages.assign(static_cast<size_t>(cellCount), nullptr);
        std::vector<std::pair<Image*, int>> quads;
        for (int cell = 0; cell < cellCount; cell++)
        {
            Image* image = ImageOf(cell, p == FAKE);
            pass.cellImages[static_cast<size_t>(cell)] = image;
            if (image)
                quads.push_back(std::make_pair(image, cell));
        }
        // FindGroup and the binary searches in Insert and Remove rely on exactly this order.
        // std::less is used because a plain < between unrelated pointers has no guaranteed order.
        std::sort(quads.begin(), quads.end(),
                  [](const std::pair<Image*, int>& a, const std::pair<Image*, int>& b)
                  { return std::less<Image*>()(a.first, b.first) || (a.first == b.first && a.second < b.second); });

        // Room for every cell, so that the changes of a level never reallocate.
        pass.vertices.clear();
        pass.vertices.reserve(static_cast<size_t>(cellCount) * 8);
        pass.cells.clear();
        pass.cells.reserve(static_cast<size_t>(cellCount));
        pass.groups.clear();
        pass.groups.reserve(GROUP_ROOM);
        for (const std::pair<Image*, int>& quad : quads)
        {
            // Sorting has put equal images side by side, so a new image starts a new group at the
            // current end. Cells 5 and 9 with image A, then cell 2 with B, give A first 0, count 2
            // and B first 2, count 1.
            if (pass.groups.empty() || pass.groups.back().image != quad.first)
                pass.groups.push_back(Group{quad.first, static_cast<int>(pass.cells.size()), 0});
            pass.groups.back().count++;
            pass.cells.push_back(quad.second);
            // The eight floats must exist before SetQuad writes into them.
            pass.vertices.resize(pass.vertices.size() + 8);
            SetQuad(pass, pass.cells.size() - 1, quad.second, quad.first);
        }
    }
}

// The choice the level drawing makes for a cell in a pass: skipped when its marker's being "fake"
// differs from the pass, drawn when its tile is not "empty" and has a picture.
Image* TilePasses::ImageOf(int cell, bool fakePass) const
{
    const int width = mMap->GetTileCountX();
    const int col = cell % width, row = cell / width;
    const TileDef* marker = mMap->GetTile(LAYER_MARKERS, col, row);
    // A known marker puts the cell in exactly one pass; without one, neither pass skips it.
    if (marker && (marker->id == "fake") != fakePass)
        return nullptr;
    const TileDef* tile = mMap->GetTile(LAYER_TILES, col, row);
    if (tile && tile->id != "empty" && tile->image)
        return tile->image;
    return nullptr;
}

void TilePasses::Update()
{
    // This refers to the map's own list, so the list may be cleared only after the loop.
    const std::vector<int>& changed = mMap->GetChangedCells();
    if (changed.empty())
        return;
    for (int cell : changed)
    {
        // Both passes are checked because a marker change can move a cell from one to the other.
        UpdateCell(mPasses[PLAIN], cell, false);
        UpdateCell(mPasses[FAKE], cell, true);
    }
    mMap->ClearChangedCells();
}

void TilePasses::UpdateCell(Pass& pass, int cell, bool fakePass)
{
    if (cell < 0 || cell >= static_cast<int>(pass.cellImages.size()))
        return;
    Image* image = ImageOf(cell, fakePass);
    // Nothing to do when the picture is the same, as when a cell was changed and changed back, or
    // when two tiles share an image.
    if (image == pass.cellImages[static_cast<size_t>(cell)])
        return;
    if (pass.cellImages[static_cast<size_t>(cell)])
        Remove(pass, cell);
    if (image)
        Insert(pass, cell, image);
    // Stored last, because Remove finds the old quad through the previous value.
    pass.cellImages[static_cast<size_t>(cell)] = image;
}

size_t TilePasses::FindGroup(const Pass& pass, Image* image) const
{
    // Returns the number of groups when every image sorts earlier. A caller that needs an exact
    // match has to compare the image at the returned position.
    size_t g = 0;
    while (g < pass.groups.size() && std::less<Image*>()(pass.groups[g].image, image))
        g++;
    return g;
}

void TilePasses::Insert(Pass& pass, int cell, Image* image)
{
    size_t g = FindGroup(pass, image);
    if (g == pass.groups.size() || pass.groups[g].image != image)
    {
        // The new group starts where the group it pushes back starts, or at the end of the pass,
        // and stays empty until the cell is added below.
        const int first = g < pass.groups.size() ? pass.groups[g].first : static_cast<int>(pass.cells.size());
        pass.groups.insert(pass.groups.begin() + static_cast<std::ptrdiff_t>(g), Group{image, first, 0});
    }
    // Taken only after the possible insertion above, which moves groups and would leave an earlier
    // reference wrong.
    Group& group = pass.groups[g];
    const std::vector<int>::iterator begin = pass.cells.begin() + group.first;
    const std::vector<int>::iterator at = std::lower_bound(begin, begin + group.count, cell);
    // Worked out before the insertion, which may invalidate the iterator.
    const size_t quad = static_cast<size_t>(at - pass.cells.begin());
    pass.cells.insert(at, cell);
    // Opens a gap of eight floats at the matching place, which SetQuad then fills. With cells 5
    // and 9 at the front of the pass, adding cell 7 to their group makes it quad 1, floats 8 to
    // 15.
    pass.vertices.insert(pass.vertices.begin() + static_cast<std::ptrdiff_t>(quad * 8), 8, 0.0f);
    SetQuad(pass, quad, cell, image);
    group.count++;
    // Every later group now starts one quad further on.
    for (size_t later = g + 1; later < pass.groups.size(); later++)
        pass.groups[later].first++;
}

void TilePasses::Remove(Pass& pass, int cell)
{
    const size_t g = FindGroup(pass, pass.cellImages[static_cast<size_t>(cell)]);
    if (g == pass.groups.size())
        return;
    Group& group = pass.groups[g];
    const std::vector<int>::iterator begin = pass.cells.begin() + group.first;
    const std::vector<int>::iterator at = std::lower_bound(begin, begin + group.count, cell);
    // A cell that has no quad in this group leaves the pass untouched.
    if (at == begin + group.count || *at != cell)
        return;
    const size_t quad = static_cast<size_t>(at - pass.cells.begin());
    pass.cells.erase(at);
    pass.vertices.erase(pass.vertices.begin() + static_cast<std::ptrdiff_t>(quad * 8),
                        pass.vertices.begin() + static_cast<std::ptrdiff_t>(quad * 8 + 8));
    // Done before the group itself may be erased, while g still gives its position.
    for (size_t later = g + 1; later < pass.groups.size(); later++)
        pass.groups[later].first--;
    // Empty groups are dropped, so each remaining group has at least one quad to draw.
    if (--group.count == 0)
        pass.groups.erase(pass.groups.begin() + static_cast<std::ptrdiff_t>(g));
}

// The copy's corners at the cell's top-left, the image's own size.
void TilePasses::SetQuad(Pass& pass, size_t quad, int cell, const Image* image) const
{
    const int width = mMap->GetTileCountX();
    // In a map 40 wide, cell 83 is column 3, row 2, so its corner is at pixel (24, 16). An image
    // larger than a cell reaches past it to the right and below.
    const float x = static_cast<float>((cell % width) * TILE_SIZE);
    const float y = static_cast<float>((cell / width) * TILE_SIZE);
    const float w = static_cast<float>(image->GetSizeX());
    const float h = static_cast<float>(image->GetSizeY());
    SpriteBatch::SetQuadCorners(&pass.vertices[quad * 8], x, y, w, h);
}

void TilePasses::Draw(bool fakePass) const
{
    const Pass& pass = mPasses[fakePass ? FAKE : PLAIN];
    SpriteBatch::BeginDraw();
    // Vertices start at the group's first quad, while the texture coordinates can start at the
    // beginning for every group because they repeat for each quad.
    for (const Group& group : pass.groups)
        SpriteBatch::DrawQuads(group.image->GetTextureId(), &pass.vertices[static_cast<size_t>(group.first) * 8],
                               mTexCoords.data(), group.count);
    SpriteBatch::EndDraw();
}

int TilePasses::GetQuadCount(bool fakePass) const
{
    return static_cast<int>(mPasses[fakePass ? FAKE : PLAIN].cells.size());
}

int TilePasses::GetGroupCount(bool fakePass) const
{
    return static_cast<int>(mPasses[fakePass ? FAKE : PLAIN].groups.size());
}
