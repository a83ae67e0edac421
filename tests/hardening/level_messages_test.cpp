// level_messages_test.cpp -- a level file its maker has to mend is named on stderr once, with what is wrong
//
// Through Game::Create, as the level selection and the playing screen build a level: a missing
// file, a file too large, not well-formed or no level, a level larger than the screen, and ids the
// tile set does not have each give one line naming the file (and the cell and id); a restart of
// the same level says nothing again, and a good level says nothing at all.
#include "game/game.h"
#include "game/tile_map.h"

#include "support/level_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <regex>
#include <string>

namespace
{

class LevelMessages : public LevelTest
{
};

TEST_F(LevelMessages, EachFaultOfALevelFileIsOneLineAtItsFirstLoad)
{
    const std::string good = WriteLevel({"#####", "#P.E#", "#####"});
    std::string unknown = ReadFileText(good);
    unknown.replace(unknown.find("exit"), 4, "exti");
    struct Case
    {
        const char* name;
        std::string file;  // the level file's text; "-": no file at all
        std::string line;  // what follows "TileMap::LoadFromXml: <path>: "; empty: no line
    };
    const Case cases[] = {
        {"a good level", ReadFileText(good), ""},
        {"no file", "-", "No such file or directory; the level is left blank"},
        {"an id the tile set does not have", unknown,
         "cell (3, 1) of layer 0 has the id \"exti\", which the tile set does not have there; they are left "
         "without a tile"},
        {"larger than a level file may be",
         "<!--" + std::string(MAX_LEVEL_FILE_BYTES, '-') + "-->" + ReadFileText(good),
         "larger than the 128 KiB it may have; the level is left blank"},
        {"not well-formed", "<tilemap tilecountx=\"3\" tilecounty=",
         "not well-formed XML (Error reading Attributes.); the level is left blank"},
        {"an element left open", "<tilemap tilecountx=\"3\" tilecounty=\"1\">\n<tiles layer=\"0\">a b c</tiles>\n<x",
         "not well-formed XML (line 3: Failed to read Element name); the level is left blank"},
        {"no level", "<map/>",
         "not a level file (a \"tilemap\" element with tilecountx and tilecounty); the level is left blank"},
        {"larger than the screen", "<tilemap tilecountx=\"41\" tilecounty=\"22\"/>",
         "41 x 22 cells is larger than the 40 x 22 screen (levels are never scrolled); the level is left blank"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = mDir.Join("level.xml");
        std::remove(path.c_str());
        if (c.file != "-")
            mDir.WriteFile("level.xml", c.file);
        testing::internal::CaptureStderr();
        std::unique_ptr<Game> game(Game::Create(path));
        ASSERT_TRUE(game);
        // The R key, twice: the file is read again, its fault is not said again.
        game->Restart();
        game->Restart();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(c.line.empty() ? "" : "TileMap::LoadFromXml: " + path + ": " + c.line + "\n", err);
    }
}

// Many unknown ids still make one line: the first cell, and how many more there are.
TEST_F(LevelMessages, ManyUnknownIdsAreOneLine)
{
    std::string text = ReadFileText(WriteLevel({"#####", "#P..#", "#####"}));
    text = std::regex_replace(text, std::regex("\\bwall\\b"), "wal");
    const std::string path = mDir.WriteFile("many.xml", text);
    testing::internal::CaptureStderr();
    std::unique_ptr<Game> game(Game::Create(path));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(1, std::count(err.begin(), err.end(), '\n')) << err;
    EXPECT_NE(std::string::npos, err.find("cell (0, 0) of layer 0 has the id \"wal\"")) << err;
    EXPECT_NE(std::string::npos, err.find("(and 11 more cells)")) << err;
}

}  // namespace
