// art_source.cpp -- splitting a pixel-art source into directives and grids
#include "art_source.h"

#include <fstream>
#include <sstream>

namespace
{

// Turns the lines of a pixel-art source into ArtImage grids. Parse reads the whole file first,
// because an "image" line anywhere in it decides whether the output names come from the file or
// from its path. Each line then goes to HandleDirective and, if refused there, to HandleRow;
// mInGrid tells them whether a grid is open. Mistakes go through Fail, which reports them and
// clears mOk while parsing carries on, so one run can show several.
void TrimRight(std::string& text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.pop_back();
}

std::vector<std::string> Words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    std::string word;
    while (in >> word)
        words.push_back(word);
    return words;
}

bool IsDirectiveName(const std::string& word) { return word == "image" || word == "palette"; }

bool IsValidPaletteName(const std::string& name)
{
    // The cast is needed because isalnum is undefined for negative values, which a signed char
    // gives for bytes above 127.
    for (char c : name)
        if (!isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-')
            return false;
    return !name.empty();
}

// Output paths stay inside the data folder: relative, no "..", no empty parts.
std::string OutputPathProblem(const std::string& path)
{
    // The length test comes first because size() - 4 is unsigned and would wrap for a shorter
    // path.
    if (path.size() >= 4 && path.compare(path.size() - 4, 4, ".png") == 0)
        return "write the image path without \".png\"";
    if (path[0] == '/' || path.find('\\') != std::string::npos)
        return "the image path must be relative to the data folder, with '/' between folders";
    std::istringstream parts(path);
    std::string part;
    while (std::getline(parts, part, '/'))
        if (part.empty() || part == "." || part == "..")
            return "the image path may not contain empty, '.' or '..' parts";
    // Needs its own test: getline gives no empty part after a final '/', so "a/" passes the loop
    // as just "a".
    if (path.back() == '/')
        return "the image path must name a file, not a folder";
    return "";
}

bool FileHasImageDirective(const std::vector<std::string>& lines)
{
    for (const std::string& line : lines)
    {
        // Must agree with HandleDirective on what counts as a directive, including that an
        // indented one does not.
        std::vector<std::string> words = Words(line);
        if (!words.empty() && words[0] == "image" && line[0] != ' ' && line[0] != '\t')
            return true;
    }
    return false;
}

}  // namespace

// The images, palette and mOk are not reset here, so each file needs a fresh ArtSource.
bool ArtSource::Parse(const std::string& path, const std::string& relativePath, Diagnostics& diagnostics)
{
    mPath = path;
    std::ifstream in(path);
    if (!in)
    {
        Fail(0, "cannot read the source file", diagnostics);
        return false;
    }
    std::vector<std::string> texts;
    for (std::string text; std::getline(in, text);)
    {
        // Also drops the '\r' of Windows line ends, which would otherwise widen every row, and
        // turns a line of blanks into an empty one that ends a grid.
        TrimRight(text);
        texts.push_back(text);
    }
    // Takes off the four characters of ".txt": "items/mug.txt" becomes "items/mug".
    if (!FileHasImageDirective(texts))
        mImplicitOutput = relativePath.substr(0, relativePath.size() - 4);

    for (size_t i = 0; i < texts.size(); ++i)
    {
        // Lines count from 1, which leaves 0 for messages about the file as a whole.
        Line line{texts[i], static_cast<int>(i) + 1};
        if (line.text.empty())
            mInGrid = false;
        else if (line.text[0] == '#' && !mInGrid)
            continue;
        else if (!HandleDirective(line, diagnostics))
            HandleRow(line, diagnostics);
    }
    // Can be told only after the last line. An implicit image is created together with its first
    // row, so this catches "image" lines alone.
    for (const ArtImage& image : mImages)
        if (image.rows.empty())
            Fail(image.line, "image '" + image.output + "' has no pixel rows", diagnostics);
    // Asks for mOk so that a file whose rows were all rejected does not get a second, misleading
    // message.
    if (mImages.empty() && !mImplicitOutput.empty() && mOk)
        Fail(0, "no pixel rows in this file", diagnostics);
    return mOk;
}

// Returns false when the line is not a directive (it is then a pixel row).
bool ArtSource::HandleDirective(const Line& line, Diagnostics& diagnostics)
{
    std::vector<std::string> words = Words(line.text);
    if (!IsDirectiveName(words[0]) || line.text[0] == ' ' || line.text[0] == '\t')
        return false;
    mInGrid = false;
    if (words.size() != 2)
    {
        Fail(line.number, "'" + words[0] + "' takes exactly one argument", diagnostics);
        // True although it failed: the line was a directive, and false would send it to HandleRow
        // for another message.
        return true;
    }
    if (words[0] == "palette")
    {
        if (!IsValidPaletteName(words[1]))
            Fail(line.number, "palette names use letters, digits, '_' and '-' only", diagnostics);
        mPalette = words[1];
        mPaletteLine = line.number;
        return true;
    }
    std::string problem = OutputPathProblem(words[1]);
    if (!problem.empty())
        Fail(line.number, problem, diagnostics);
    // Added even when the path is bad, so that the rows below it have an owner and cause no
    // further errors.
    ArtImage image;
    image.output = words[1];
    image.line = line.number;
    // Copied now, so a later "palette" line affects only the images after it.
    image.palette = mPalette;
    image.paletteLine = mPaletteLine;
    mImages.push_back(image);
    return true;
}

void ArtSource::HandleRow(const Line& line, Diagnostics& diagnostics)
{
    const std::string& text = line.text;
    if (text[0] == '#')
    {
        Fail(line.number, "comment lines are not allowed inside a grid; end the grid with a blank line first",
             diagnostics);
        return;
    }
    // The same blank means two things: within a grid it is a faulty row, outside one it is more
    // likely a misspelt directive such as "pallete main".
    if (text.find_first_of(" \t") != std::string::npos)
    {
        if (mInGrid)
            Fail(line.number, "spaces inside a pixel row; use '.' for transparent pixels", diagnostics);
        else
            Fail(line.number,
                 "unknown directive '" + Words(text)[0] + "' (the directives are 'palette <name>' and 'image <path>')",
                 diagnostics);
        return;
    }
    // This row opens a grid. It needs an image without rows: one from an "image" line, or the
    // implicit one, made here on the first row. An image that already has rows means a blank line
    // split the grid.
    if (!mInGrid)
    {
        if (mImplicitOutput.empty() && mImages.empty())
        {
            Fail(line.number, "pixel rows before the first 'image' line", diagnostics);
            return;
        }
        if (!mImplicitOutput.empty() && mImages.empty())
        {
            ArtImage image;
            image.output = mImplicitOutput;
            image.line = line.number;
            image.palette = mPalette;
            image.paletteLine = mPaletteLine;
            mImages.push_back(image);
        }
        else if (!mImages.back().rows.empty())
        {
            Fail(line.number,
                 mImplicitOutput.empty()
                     ? "a second grid for image '" + mImages.back().output +
                           "'; start each grid with its own 'image' line"
                     : "a file without 'image' lines holds a single grid; this one ended at a blank line",
                 diagnostics);
            return;
        }
        mInGrid = true;
    }
    ArtImage& image = mImages.back();
    // The first row sets the width. A ragged row is left out, so later rows are still measured
    // against the first.
    if (!image.rows.empty() && text.size() != image.rows[0].size())
    {
        std::ostringstream message;
        message << "ragged row: " << text.size() << " pixels wide, but the first row of '" << image.output << "' (line "
                << image.rowLines[0] << ") is " << image.rows[0].size() << " wide";
        Fail(line.number, message.str(), diagnostics);
        return;
    }
    // Both lists grow together, so rowLines[i] is the source line of rows[i].
    image.rows.push_back(text);
    image.rowLines.push_back(line.number);
}

void ArtSource::Fail(int line, const std::string& message, Diagnostics& diagnostics)
{
    diagnostics.Error(mPath, line, message);
    mOk = false;
}
