// well_formed_xml_test.cpp -- every XML file the build writes or ships, and a save the game wrote,
// passes a conforming XML 1.0 parser (libxml2's xmllint), not only the lenient TinyXML
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "tools/run_tool.h"

namespace fs = std::filesystem;

namespace
{
// Every file the game or an editor reads as XML, by its extension.
const std::set<std::string> XML_EXTENSIONS = {".xml", ".anim", ".fnt", ".tsx", ".tmx"};

// The XML files under folder, found on disk so that new content is checked too.
std::vector<std::string> XmlFilesUnder(const std::string& folder)
{
    std::vector<std::string> paths;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && XML_EXTENSIONS.count(entry.path().extension().string()))
            paths.push_back(entry.path().string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

// What xmllint says about the file: empty when it is well-formed.
std::string LintErrors(const std::string& path)
{
    ToolRun lint = RunProgram("xmllint", {"--noout", path});
    if (lint.exitCode != 0 && lint.output.empty())
        return "xmllint exited with " + std::to_string(lint.exitCode);
    return lint.output;
}
}  // namespace

TEST(WellFormedXml, EveryShippedAndBuiltFileIsAcceptedByAConformingParser)
{
    ASSERT_EQ(RunProgram("xmllint", {"--version"}).exitCode, 0) << "xmllint (libxml2-utils) is missing";
    std::vector<std::string> files = XmlFilesUnder(std::string(TAVRIN_BUILD_DIR) + "/data");
    int levels = 0, animations = 0, fonts = 0;
    for (const std::string& path : files)
    {
        levels += path.find("/levels/") != std::string::npos;
        animations += fs::path(path).extension() == ".anim";
        fonts += fs::path(path).extension() == ".fnt";
    }
    // The kinds the issue names must all be there, or the test checks less than it claims.
    EXPECT_GT(levels, 1);
    EXPECT_GT(animations, 0);
    EXPECT_GT(fonts, 0);
    EXPECT_TRUE(fs::is_regular_file(std::string(TAVRIN_BUILD_DIR) + "/data/tileset.xml"));
    files.push_back(std::string(TAVRIN_SOURCE_DIR) + "/packaging/org.example.tavrin.metainfo.xml");
    for (const std::string& path : files)
        EXPECT_EQ(LintErrors(path), "") << path;
}

// The save as the game's own screens write it, from the intro through a finished level, with a
// quest id that needs every one of the five entities.
TEST(WellFormedXml, ASaveTheGameWroteIsAcceptedByAConformingParser)
{
    TempDir root, home, scripts;
    root.WriteFile("data/tileset.xml", ReadFileText(FixturePath("levels/game/tileset.xml")));
    root.WriteFile("data/levels/test/one.xml",
                   "<tilemap tilecountx=\"3\" tilecounty=\"1\"><tiles layer=\"0\">wall exit wall</tiles>"
                   "<tiles layer=\"1\">empty start empty</tiles></tilemap>\n");
    root.WriteFile("data/levels/test/quest.xml", "<quest id=\"a&amp;b&lt;c&gt;d&quot;e&apos;f\" text=\"tiny\">"
                                                 "<level filename=\"one.xml\" text=\"the first\" /></quest>\n");
    const std::string script = scripts.WriteFile(
        "save.txt", "program\nwait 3\nspace 1\nwait 3\nspace 1\nwait complete 20\nwait 3\nexpect complete\n");
    ToolRun run = RunTool("replay", {"--root", root.GetPath(), "--home", home.GetPath(), script});
    ASSERT_EQ(run.exitCode, 0) << run.output;

    const std::string save = home.Join("Documents/Zeru game is Tavrin/slot1");
    const std::string text = ReadFileText(save);
    ASSERT_NE(text.find("QuestId=\"a&amp;b&lt;c&gt;d&quot;e&apos;f\" CompletedLevelsCount=\"1\""), std::string::npos)
        << text;
    EXPECT_EQ(LintErrors(save), "");
}
