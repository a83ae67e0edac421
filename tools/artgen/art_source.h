// art_source.h -- one pixel-art source file: its images as character grids, before colours are applied
#pragma once

#include "diagnostics.h"

#include <string>
#include <vector>

// One image of a source file, still as characters.
struct ArtImage
{
    std::string output;            // path under the data folder, without ".png"
    int line = 0;                  // line of its "image" directive (of its first row when implicit)
    std::string palette = "main";  // palette name in force for this image
    int paletteLine = 0;           // line of the "palette" directive that chose it; 0 for the default
    std::vector<std::string> rows;
    std::vector<int> rowLines;  // source line of each row, for messages
};

// Reads the layout of a source file:
//   # comment            (only outside grids)
//   palette <name>       colours for the following images (default "main")
//   image <path>         the grid that follows becomes <data>/<path>.png
//   <rows>               up to a blank line or the next directive; all of one width
// A file with no "image" line is a single grid written to its own path with ".txt" replaced by ".png".
class ArtSource
{
public:
    // path is used in messages; relativePath (from the art folder) names the implicit image.
    // Returns false, after reporting each mistake, when the file is malformed.
    bool Parse(const std::string& path, const std::string& relativePath, Diagnostics& diagnostics);

    const std::vector<ArtImage>& GetImages() const { return mImages; }

private:
    struct Line
    {
        std::string text;
        int number;
    };

    bool HandleDirective(const Line& line, Diagnostics& diagnostics);
    void HandleRow(const Line& line, Diagnostics& diagnostics);
    void Fail(int line, const std::string& message, Diagnostics& diagnostics);

    std::string mPath;
    std::string mImplicitOutput;  // set for a file without any "image" line
    std::vector<ArtImage> mImages;
    std::string mPalette = "main";
    int mPaletteLine = 0;
    bool mInGrid = false;
    bool mOk = true;
};
