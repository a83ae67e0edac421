// tile_passes.h -- the level's two tile passes as vertex arrays, built once and kept in step with the map
#pragma once

#include <cstddef>
#include <vector>

class Image;
class TileMap;

// The cells each tile pass draws (the plain pass: every cell not marked "fake"; the fake pass:
// the cells marked "fake"; a cell with no known marker is in both), as one array of quads per
// pass grouped by image: one glDrawArrays per distinct image, as a sprite batch draws them, but
// built when the level is made and afterwards changed only in the cells the map reports changed
// (pickups, switches, door waves). Drawing a frame allocates nothing and compares no ids.
class TilePasses
{
public:
    // Builds both passes from every cell. The map is not owned and must outlive the passes.
    explicit TilePasses(TileMap* map);

    // Brings both passes up to date with the cells the map reports changed, then clears its list.
    // (The level's tile set never changes, so a cell reads differently only after SetTile.)
    void Update();
    // Draws one pass as a sprite batch would (SpriteBatch::BeginDraw, the groups, EndDraw).
    void Draw(bool fakePass) const;

    // Quads and distinct images in a pass, for checks of the call count.
    int GetQuadCount(bool fakePass) const;
    int GetGroupCount(bool fakePass) const;

private:
    TilePasses(const TilePasses&) = delete;
    TilePasses& operator=(const TilePasses&) = delete;

    // The copies of one image: quads first .. first + count - 1 of the pass.
    struct Group
    {
        Image* image;
        int first;
        int count;
    };
    // Quads sorted by image (by address, as a sprite batch's map orders them), then by cell (the
    // order in which the cells are visited, row by row).
    struct Pass
    {
        std::vector<float> vertices;  // 8 per quad
        std::vector<int> cells;       // the cell of each quad
        std::vector<Group> groups;
        std::vector<Image*> cellImages;  // per cell: the image it is drawn with, or null
    };

    void Build();
    Image* ImageOf(int cell, bool fakePass) const;
    void UpdateCell(Pass& pass, int cell, bool fakePass);
    void Insert(Pass& pass, int cell, Image* image);
    void Remove(Pass& pass, int cell);
    std::size_t FindGroup(const Pass& pass, Image* image) const;  // the first group not before the image
    void SetQuad(Pass& pass, std::size_t quad, int cell, const Image* image) const;

    TileMap* mMap;
    Pass mPasses[2];                // [0] the plain pass, [1] the fake pass
    std::vector<float> mTexCoords;  // the whole texture for every quad, as many as the cells
};
