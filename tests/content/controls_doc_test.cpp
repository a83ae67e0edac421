// controls_doc_test.cpp -- the README's table of keys and the man page's CONTROLS name the keys the game's own table does
#include "app/controls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

const std::string SOURCE = TAVRIN_SOURCE_DIR;

std::vector<std::string> ReadLines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// "where: keys", as both documents and the table can be written down.
std::string Row(const std::string& where, const std::string& keys) { return where + ": " + keys; }

// Quotes set a typed word apart in the README; the keys are the same without them.
std::string WithoutQuotes(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '"'), text.end());
    return text;
}

std::vector<std::string> SplitCells(const std::string& line)
{
    std::vector<std::string> cells;
    std::string cell;
    std::istringstream in(line.substr(1));
    while (std::getline(in, cell, '|'))
    {
        const size_t first = cell.find_first_not_of(' ');
        const size_t last = cell.find_last_not_of(' ');
        cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
    }
    return cells;
}

// The rows of the table under "## How to play", past its heading line and its rule.
std::vector<std::string> ReadmeRows()
{
    const std::vector<std::string> lines = ReadLines(SOURCE + "/README.md");
    std::vector<std::string> rows;
    size_t i = std::find(lines.begin(), lines.end(), "## How to play") - lines.begin();
    while (i < lines.size() && lines[i].compare(0, 2, "| ") != 0)
        i++;
    for (i += 2; i < lines.size() && lines[i].compare(0, 2, "| ") == 0; i++)
    {
        const std::vector<std::string> cells = SplitCells(lines[i]);
        if (cells.size() >= 2)
            rows.push_back(Row(cells[0], WithoutQuotes(cells[1])));
    }
    return rows;
}

// The words of a roff request, a quoted one as one word.
std::vector<std::string> RoffArguments(const std::string& text)
{
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, any = false;
    for (char c : text)
    {
        if (c == '"')
        {
            quoted = !quoted;
            any = true;
        }
        else if (c == ' ' && !quoted)
        {
            if (any || !word.empty())
                words.push_back(word);
            word.clear();
            any = false;
        }
        else
            word += c;
    }
    if (any || !word.empty())
        words.push_back(word);
    return words;
}

// A tagged paragraph's tag as the reader sees it: .BR alternates fonts without spaces, .B joins
// its words, and \fB ... \fR only change the font.
std::string RoffText(const std::string& line)
{
    std::string text;
    if (line.compare(0, 4, ".BR ") == 0)
        for (const std::string& word : RoffArguments(line.substr(4)))
            text += word;
    else if (line.compare(0, 3, ".B ") == 0)
        for (const std::string& word : RoffArguments(line.substr(3)))
            text += (text.empty() ? "" : " ") + word;
    else
        text = line;
    for (const char* font : {"\\fB", "\\fR"})
        for (size_t at; (at = text.find(font)) != std::string::npos;)
            text.erase(at, 3);
    return text;
}

// The tags of CONTROLS, each under its subsection's name in lower case; the controller's
// subsection is prose.
std::vector<std::string> ManPageRows()
{
    const std::vector<std::string> lines = ReadLines(SOURCE + "/packaging/tavrin.6");
    std::vector<std::string> rows;
    size_t i = std::find(lines.begin(), lines.end(), ".SH CONTROLS") - lines.begin();
    std::string section;
    for (i++; i < lines.size() && lines[i].compare(0, 4, ".SH ") != 0; i++)
    {
        if (lines[i].compare(0, 4, ".SS ") == 0)
        {
            section = lines[i].substr(4);
            std::transform(section.begin(), section.end(), section.begin(), ::tolower);
        }
        else if (lines[i] == ".TP" && i + 1 < lines.size() && section != "controller")
            rows.push_back(Row(section, RoffText(lines[++i])));
    }
    return rows;
}

std::vector<std::string> TableRows()
{
    std::vector<std::string> rows;
    for (const Control& control : GetControls())
        rows.push_back(Row(control.where, control.docKeys));
    return rows;
}

}  // namespace

TEST(ControlsDocs, ReadmeAndManPageListTheKeysOfTheGamesOwnTable)
{
    const std::vector<std::string> table = TableRows();
    ASSERT_LT(20u, table.size());
    EXPECT_EQ(table, ReadmeRows()) << "README.md's table under \"How to play\", in the same order";
    EXPECT_EQ(table, ManPageRows()) << "packaging/tavrin.6's CONTROLS, in the same order";
}

TEST(ControlsDocs, RoffTagsReadAsTheirText)
{
    struct Case
    {
        const char* line;
        const char* text;
    };
    const Case cases[] = {
        {".B F8", "F8"},
        {".BR Escape \" or \" Space", "Escape or Space"},
        {".BR Alt+F4 \" (either Alt key), \" Ctrl+Q \", or closing the window\"",
         "Alt+F4 (either Alt key), Ctrl+Q, or closing the window"},
        {".BR \"Page Up\" \" / \" \"Page Down\"", "Page Up / Page Down"},
        {"typing \\fBlull\\fR", "typing lull"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(c.text, RoffText(c.line));
    }
}
