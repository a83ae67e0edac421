// levelgen -- turns the character-map level sources (*.map) into the level files the game reads
//
// Usage: levelgen <data folder>
// Every <data>/levels/**/<name>.map becomes <name>.xml beside it. The characters of a map are
// looked up in the shared legend <data>/levels/legend.txt and in the map's own legend lines,
// which add to or override the shared ones. A mistake stops the build with file:line.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

struct Cell
{
    std::string tile;    // layer 0: what is drawn
    std::string marker;  // layer 1: spawn points, fake walls, switches, events
};

typedef std::map<char, Cell> Legend;

// The screen: a level is never scrolled, so the game refuses a larger one.
static const size_t MAX_COLUMNS = 40;
static const size_t MAX_ROWS = 22;
static const char* const LIMIT_TEXT = "40 x 22 cells, the screen (levels are never scrolled)";

static int sErrorCount = 0;

static void Error(const std::string& file, int line, const std::string& message)
{
    std::fprintf(stderr, "%s:%d: error: %s\n", file.c_str(), line, message.c_str());
    sErrorCount++;
}

static std::string Trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// "<c> = <tile> [+ <marker>]"; returns false when the line is not a legend entry.
static bool ParseLegendLine(const std::string& file, int lineNo, const std::string& text, Legend& legend)
{
    std::string line = Trim(text);
    if (line.size() < 3 || line[1] != ' ' || line.find('=', 1) == std::string::npos) {
        Error(file, lineNo, "expected a legend entry '<char> = <tile> [+ <marker>]'");
        return false;
    }
    char c = line[0];
    std::string rest = Trim(line.substr(line.find('=', 1) + 1));
    Cell cell;
    size_t plus = rest.find('+');
    cell.tile = Trim(rest.substr(0, plus));
    cell.marker = plus == std::string::npos ? "empty" : Trim(rest.substr(plus + 1));
    if (cell.tile.empty() || cell.marker.empty() || cell.tile.find(' ') != std::string::npos ||
        cell.marker.find(' ') != std::string::npos) {
        Error(file, lineNo, "a legend entry names one tile and at most one marker");
        return false;
    }
    legend[c] = cell;
    return true;
}

// '#' starts a comment, except in "# = stone_wall", where it is the character being defined.
static bool IsComment(const std::string& text)
{
    std::string t = Trim(text);
    bool entry = t.size() >= 3 && t[1] == ' ' && t[2] == '=';
    return t.empty() || (t[0] == '#' && !entry);
}

static std::vector<std::string> ReadLines(const fs::path& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

static Legend ReadSharedLegend(const fs::path& path)
{
    Legend legend;
    std::vector<std::string> lines = ReadLines(path);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (IsComment(lines[i]))
            continue;
        ParseLegendLine(path.string(), (int)i + 1, lines[i], legend);
    }
    return legend;
}

// Writes the file only when its bytes change, so rebuilds stay quiet.
static void WriteIfChanged(const fs::path& path, const std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (in) {
        std::ostringstream old;
        old << in.rdbuf();
        if (old.str() == text)
            return;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out)
        Error(path.string(), 0, "cannot write the level file");
}

// Length of the UTF-8 character at text[i] when it is one that XML 1.0 allows in a comment
// (tab, or from U+0020, without surrogates, U+FFFE and U+FFFF); 0 otherwise, also for a byte that
// starts no well-formed, shortest-form character.
static size_t XmlCharLength(const std::string& text, size_t i)
{
    static const uint32_t SMALLEST[] = {0, 0, 0x80, 0x800, 0x10000};
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xe ? 3 : (lead >> 3) == 0x1e ? 4 : 0;
    if (length == 0 || i + length > text.size())
        return 0;
    uint32_t code = length == 1 ? lead : lead & (0x7f >> length);
    for (size_t k = 1; k < length; ++k) {
        const unsigned char next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xc0) != 0x80)
            return 0;
        code = (code << 6) | (next & 0x3f);
    }
    const bool allowed = code == '\t' || (code >= 0x20 && code <= 0xd7ff) || (code >= 0xe000 && code <= 0xfffd) ||
                         (code >= 0x10000 && code <= 0x10ffff);
    return allowed && code >= SMALLEST[length] ? length : 0;
}

// The header line made fit for an XML comment, which may not hold "--" nor end with "-": "--"
// becomes "- -", a last "-" is dropped, and so is every byte that is no character XML allows.
// "<" and "&" stay as they are: a comment is not read for markup.
static std::string CommentText(const std::string& line)
{
    std::string text;
    for (size_t i = 0; i < line.size();) {
        const size_t length = XmlCharLength(line, i);
        if (length == 0) {
            ++i;
            continue;
        }
        if (line[i] == '-' && !text.empty() && text.back() == '-')
            text += ' ';
        text.append(line, i, length);
        i += length;
    }
    while (!text.empty() && (text.back() == '-' || text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    return text;
}

static std::string BuildXml(const std::string& comment, const std::vector<std::vector<Cell>>& rows)
{
    std::ostringstream xml;
    int sizeX = rows.empty() ? 0 : (int)rows[0].size();
    xml << "<?xml version=\"1.0\" ?>\n";
    xml << "<!-- generated by levelgen from the .map file of the same name: edit that file instead";
    std::string text = CommentText(comment);
    if (!text.empty())
        xml << ". " << text;
    xml << " -->\n";
    xml << "<tilemap tilecountx=\"" << sizeX << "\" tilecounty=\"" << rows.size() << "\">\n";
    for (int layer = 0; layer < 2; ++layer) {
        xml << "<tiles layer=\"" << layer << "\">\n";
        for (const std::vector<Cell>& row : rows) {
            for (size_t x = 0; x < row.size(); ++x)
                xml << (x ? " " : "") << (layer == 0 ? row[x].tile : row[x].marker);
            xml << "\n";
        }
        xml << "</tiles>\n";
    }
    xml << "</tilemap>\n";
    return xml.str();
}

static void ConvertMap(const fs::path& path, const Legend& shared)
{
    std::vector<std::string> lines = ReadLines(path);
    std::string file = path.string();
    Legend legend = shared;
    std::vector<std::vector<Cell>> rows;
    std::string comment;
    const int errorsBefore = sErrorCount;
    enum { HEAD, LEGEND, MAP } section = HEAD;
    int firstRowLine = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        int lineNo = (int)i + 1;
        const std::string& line = lines[i];
        if (section != MAP) {
            std::string t = Trim(line);
            if (t.empty())
                continue;
            if (IsComment(t)) {
                if (comment.empty())
                    comment = Trim(t.substr(1));
                continue;
            }
            if (t == "legend") {
                section = LEGEND;
                continue;
            }
            if (t == "map") {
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
        if (line.empty())
            continue;
        std::vector<Cell> row;
        for (size_t x = 0; x < line.size(); ++x) {
            Legend::const_iterator it = legend.find(line[x]);
            if (it == legend.end()) {
                Error(file, lineNo, std::string("column ") + std::to_string(x + 1) +
                                        ": character '" + line[x] + "' is not in the legend");
                row.push_back(Cell{"empty", "empty"});
            } else {
                row.push_back(it->second);
            }
        }
        if (rows.empty() && row.size() > MAX_COLUMNS)
            Error(file, lineNo, "row is " + std::to_string(row.size()) + " cells wide: a level is at most " +
                                    LIMIT_TEXT);
        if (!rows.empty() && row.size() != rows[0].size())
            Error(file, lineNo, "row is " + std::to_string(row.size()) + " cells wide, the first row " +
                                    std::to_string(rows[0].size()));
        if (rows.size() == MAX_ROWS)
            Error(file, lineNo, "row " + std::to_string(MAX_ROWS + 1) + ": a level is at most " + LIMIT_TEXT);
        rows.push_back(row);
    }
    if (rows.empty()) {
        Error(file, firstRowLine, "no map rows (a 'map' line followed by the rows)");
        return;
    }
    // A map with a mistake leaves no level file behind, not even an old one, so the game cannot
    // go on reading a level its source no longer describes.
    fs::path out = path;
    out.replace_extension(".xml");
    if (sErrorCount != errorsBefore) {
        std::error_code ignored;
        fs::remove(out, ignored);
        return;
    }
    WriteIfChanged(out, BuildXml(comment, rows));
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: levelgen <data folder>\n");
        return 2;
    }
    fs::path levels = fs::path(argv[1]) / "levels";
    if (!fs::is_directory(levels))
        return 0;
    Legend shared = ReadSharedLegend(levels / "legend.txt");
    std::vector<fs::path> maps;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(levels))
        if (e.is_regular_file() && e.path().extension() == ".map")
            maps.push_back(e.path());
    std::sort(maps.begin(), maps.end());
    for (const fs::path& p : maps)
        ConvertMap(p, shared);
    return sErrorCount ? 1 : 0;
}
