// char_map.cpp -- reading character maps and their legends
#include "char_map.h"

#include "common/text_words.h"
#include "level_errors.h"
#include "utils/paths.h"

#include <vector>

namespace
{

// "<c> = <tile> [+ <marker>]"; returns false when the line is not a legend entry.
bool ParseLegendLine(const std::string& file, int lineNo, const std::string& text, Legend& legend)
{
    std::string line = TrimBlanks(text);
    // The search for '=' starts at index 1 so that '=' can itself be the character defined: "= =
    // wall" passes, while "a wall" has no '=' and is refused.
    if (line.size() < 3 || line[1] != ' ' || line.find('=', 1) == std::string::npos)
    {
        Error(file, lineNo, "expected a legend entry '<char> = <tile> [+ <marker>]'");
        return false;
    }
    char c = line[0];
    std::string rest = TrimBlanks(line.substr(line.find('=', 1) + 1));
    Cell cell;
    size_t plus = rest.find('+');
    // Without a '+', plus is npos and substr takes the whole rest. "floor + coin" gives tile
    // "floor" and marker "coin"; "floor" alone gives marker "empty".
    cell.tile = TrimBlanks(rest.substr(0, plus));
    cell.marker = plus == std::string::npos ? "empty" : TrimBlanks(rest.substr(plus + 1));
    // A '+' with nothing after it leaves an empty marker and is refused, and so is a name with a
    // space inside, such as "stone wall".
    if (cell.tile.empty() || cell.marker.empty() || cell.tile.find(' ') != std::string::npos ||
        cell.marker.find(' ') != std::string::npos)
    {
        Error(file, lineNo, "a legend entry names one tile and at most one marker");
        return false;
    }
    // Assignment replaces an earlier entry for the same character, which is how a map's own line
    // overrides the shared one.
    legend[c] = cell;
    return true;
}

// '#' starts a comment, except in "# = stone_wall", where it is the character being defined.
bool IsComment(const std::string& text)
{
    std::string t = TrimBlanks(text);
    // "# = x" is an entry, "# a = b" a comment. Blank lines count as comments too, so callers skip
    // both with one test.
    bool entry = t.size() >= 3 && t[1] == ' ' && t[2] == '=';
    return t.empty() || (t[0] == '#' && !entry);
}

// A map is 22 rows of at most 40 cells with its comments and legend: these bounds are far beyond
// any real one, and keep a runaway file (a device, a log pasted by mistake) from being read whole.
const size_t MAX_SOURCE_BYTES = 1 << 20;
const size_t MAX_SOURCE_LINES = 10000;

// The file's lines; false, with the reason printed, when it cannot be read or is beyond the bounds.
bool ReadLines(const std::string& path, std::vector<std::string>& lines)
{
    lines.clear();
    std::string text, why;
    if (!ReadRegularFile(path, MAX_SOURCE_BYTES, &text, &why))
    {
        Error(path, 0, "cannot open the file: " + why);
        return false;
    }
    size_t start = 0;
    // A newline at the very end adds no empty line: "a\nb\n" gives two lines, because start then
    // equals the size.
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        // With CRLF line ends, the '\r' left here would be looked up as one more cell of every map
        // row.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (lines.size() == MAX_SOURCE_LINES)
        {
            Error(path, static_cast<int>(lines.size()) + 1,
                  "more than " + std::to_string(MAX_SOURCE_LINES) + " lines: this is no level source");
            return false;
        }
        lines.push_back(line);
        start = end + 1;
    }
    return true;
}

}  // namespace

Legend ReadSharedLegend(const std::string& path)
{
    Legend legend;
    std::vector<std::string> lines;
    ReadLines(path, lines);
    for (size_t i = 0; i < lines.size(); ++i)
    {
        if (IsComment(lines[i]))
            continue;
        ParseLegendLine(path, static_cast<int>(i) + 1, lines[i], legend);
    }
    return legend;
}

bool ReadCharMap(const std::string& path, const Legend& shared, LevelGrid& grid)
{
    std::vector<std::string> lines;
    if (!ReadLines(path, lines))
        return false;
    const std::string& file = path;
    // A copy, so one map's own entries do not reach the next map read with the same shared legend.
    Legend legend = shared;
    grid = LevelGrid();
    std::vector<std::vector<Cell>>& rows = grid.rows;
    // The result compares against this count, so errors from maps read earlier do not fail this
    // one. Error counts past its printing cap, so the comparison holds even when nothing more is
    // printed.
    const int errorsBefore = GetErrorCount();
    // The section only moves forward, and "map" may follow HEAD directly. Once in MAP, every line
    // that is not empty is a row, even one that starts with '#'.
    enum
    {
        HEAD,
        LEGEND,
        MAP
    } section = HEAD;
    int firstRowLine = 0;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        int lineNo = static_cast<int>(i) + 1;
        const std::string& line = lines[i];
        if (section != MAP)
        {
            std::string t = TrimBlanks(line);
            if (t.empty())
                continue;
            if (IsComment(t))
            {
                // A bare "#" leaves the comment empty, so the next comment line can still fill it.
                if (grid.comment.empty())
                    grid.comment = TrimBlanks(t.substr(1));
                continue;
            }
            if (t == "legend")
            {
                section = LEGEND;
                continue;
            }
            if (t == "map")
            {
                section = MAP;
                firstRowLine = lineNo + 1;
                continue;
            }
            if (section == LEGEND)
                ParseLegendLine(file, lineNo, line, legend);
            else
                Error(file, lineNo, "expected 'legend', 'map' or a '#' comment");
            continue;
        }
        // Rows are not trimmed, because each character's position is its column; a line of spaces
        // is therefore a row, and each space needs a legend entry.
        if (line.empty())
            continue;
        std::vector<Cell> row;
        for (size_t x = 0; x < line.size(); ++x)
        {
            Legend::const_iterator it = legend.find(line[x]);
            if (it == legend.end())
            {
                Error(file, lineNo,
                      std::string("column ") + std::to_string(x + 1) + ": character '" + line[x] +
                          "' is not in the legend");
                // The placeholder keeps the row's width, so one unknown character does not also
                // cause a false width error.
                row.push_back(Cell{"empty", "empty"});
            }
            else
            {
                row.push_back(it->second);
            }
        }
        // Only the first row is held to the limit. Later rows are compared with the first, so a
        // map 41 cells wide throughout gets one error, not one per row.
        if (rows.empty() && row.size() > static_cast<size_t>(MAX_LEVEL_COLUMNS))
            Error(file, lineNo,
                  "row is " + std::to_string(row.size()) + " cells wide: a level is at most " + LEVEL_LIMIT_TEXT);
        if (!rows.empty() && row.size() != rows[0].size())
            Error(file, lineNo,
                  "row is " + std::to_string(row.size()) + " cells wide, the first row " +
                      std::to_string(rows[0].size()));
        // Equality reports only the 23rd row; the rows after it are still read and checked for
        // other mistakes.
        if (rows.size() == static_cast<size_t>(MAX_LEVEL_ROWS))
            Error(file, lineNo,
                  "row " + std::to_string(MAX_LEVEL_ROWS + 1) + ": a level is at most " + LEVEL_LIMIT_TEXT);
        rows.push_back(row);
    }
    // Without a "map" line, firstRowLine is still 0, which stands for no particular line.
    if (rows.empty())
        Error(file, firstRowLine, "no map rows (a 'map' line followed by the rows)");
    return GetErrorCount() == errorsBefore;
}
