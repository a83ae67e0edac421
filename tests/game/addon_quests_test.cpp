// addon_quests_test.cpp -- which add-on quest folders are read, and the one line each left-out folder gets
#include "game/addon_quests.h"

#include "game/quest.h"
#include "support/test_support.h"
#include "utils/xml_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

std::string QuestXml(const std::string& id, const std::string& level = "a.xml")
{
    return "<quest id=\"" + id + "\" text=\"t\"><level filename=\"" + level + "\" text=\"a\" /></quest>\n";
}

// FindAddonQuestFiles on folder with the built-in id "test"; its report comes back in lines.
std::vector<std::string> Find(const std::string& folder, std::string& lines)
{
    std::FILE* err = std::tmpfile();
    std::vector<std::string> files = FindAddonQuestFiles(folder, {"test"}, err);
    // The stream position is at the end of what was just written; without going back to the start,
    // the loop below would read nothing.
    std::rewind(err);
    char buffer[4096];
    size_t got;
    lines.clear();
    // Reads in chunks until fread returns 0, so a report longer than the buffer still arrives
    // whole.
    while ((got = std::fread(buffer, 1, sizeof buffer, err)) > 0)
        lines.append(buffer, got);
    std::fclose(err);
    return files;
}

}  // namespace

// Every way an add-on can be wrong, side by side with good ones: the good ones are read in folder
// name order, each bad one is named once with what is wrong with it.
TEST(AddonQuests, BadFoldersAreLeftOutWithOneLineEachAndTheGoodOnesKeepTheirOrder)
{
    TempDir quests;
    struct Case
    {
        const char* folder;
        std::string questFile;  // the quest.xml written; empty: none
        const char* line;       // the report's reason for the folder; null: it is read
    };
    const std::vector<Case> cases = {
        {"b_good", QuestXml("second"), nullptr},
        {"a_good", QuestXml("first"), nullptr},
        {"c_no_file", "", "no readable quest.xml in it"},
        {"d_not_xml", "quest id=x", "not well-formed XML (Error document empty.)"},
        {"d_cut_short", "<quest id=\"x\" text=\"t\">\n<level filename=\"a.xml\" text=\"a\" /><lev",
         "not well-formed XML (line 2: "},
        {"e_wrong_root", "<Quest id=\"x\" text=\"t\" />", "not a quest file (a \"quest\" element with"},
        {"f_broken_level", "<quest id=\"y\" text=\"t\"><level filename=\"a.xml\" /></quest>", "not a quest file ("},
        {"g_builtin_id", QuestXml("test"), "its id \"test\" is a built-in quest's"},
        {"h_same_id", QuestXml("first"), "its id \"first\" is the id of "},
        {"i_too_deep",
         []
         {
             std::string deep;
             for (int i = 0; i < 300; i++)
                 deep += "<quest>";
             return deep;
         }(),
         "nested deeper than 256 elements"},
        {"j_too_large", "<quest id=\"big\" text=\"t\">" + std::string(MAX_ADDON_QUEST_FILE_BYTES, ' ') + "</quest>",
         "larger than the 256 KiB an add-on's quest file may have"},
        // The id is the save file's key: it must read back as it was written.
        {"k_zero_in_id", QuestXml("zz&#0;"), "its id \"zz\\x00\" has a control character"},
        {"k_line_end_in_id", QuestXml("a&#13;b"), "its id \"a\\rb\" has a control character"},
        {"k_long_id", QuestXml(std::string(MAX_ADDON_QUEST_ID_BYTES + 1, 'i')), "its id is longer than 64 bytes"},
        {"l_level_outside",
         "<quest id=\"out\" text=\"t\"><level filename=\"a.xml\" text=\"a\" />"
         "<level filename=\"../../../../../../outside/lvl.xml\" text=\"b\" /></quest>",
         "level 2's file "},
        {"l_level_through_a_link", QuestXml("linked", "linked/a.xml"), "level 1's file "},
        // A name no file system holds: refused whole, not passed on the strength of its folder.
        {"l_level_name_with_a_zero", QuestXml("zero", "&#0;../../../outside/lvl.xml"),
         "level 1's file name has a zero byte"},
        {"l_level_name_too_long", QuestXml("long", std::string(300, 'a') + ".xml"), "level 1's file "},
    };
    for (const Case& c : cases)
    {
        std::filesystem::create_directories(quests.Join(c.folder));
        if (!c.questFile.empty())
            quests.WriteFile(std::string(c.folder) + "/quest.xml", c.questFile);
    }
    quests.WriteFile("a_file_is_no_folder.xml", QuestXml("loose"));
    // A level path without "..": a link in the add-on's folder that leads out of it.
    TempDir outside;
    outside.WriteFile("a.xml", "");
    std::filesystem::create_symlink(outside.GetPath(), quests.Join("l_level_through_a_link/linked"));

    std::string lines;
    const std::vector<std::string> files = Find(quests.GetPath(), lines);
    EXPECT_EQ(files, (std::vector<std::string>{quests.Join("a_good/quest.xml"), quests.Join("b_good/quest.xml")}));
    int badCount = 0;
    for (const Case& c : cases)
    {
        if (!c.line)
            continue;
        badCount++;
        SCOPED_TRACE(c.folder);
        const std::string named =
            "tavrin: QuestList: " + quests.Join(c.folder) + (c.questFile.empty() ? "" : "/quest.xml") + ": ";
        const size_t at = lines.find(named + c.line);
        ASSERT_NE(at, std::string::npos) << lines;
        EXPECT_EQ(lines.find(named, at + 1), std::string::npos) << "named twice:\n" << lines;
        EXPECT_NE(lines.find("; the add-on quest is left out\n", at), std::string::npos);
    }
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), badCount) << lines;
    EXPECT_NE(lines.find("is the id of " + quests.Join("a_good/quest.xml") + " too"), std::string::npos) << lines;
}

TEST(AddonQuests, FoldersPastTheSixtyFourthAreLeftOutWithALineEach)
{
    TempDir quests;
    for (int i = 0; i < MAX_ADDON_QUESTS + 2; i++)
    {
        char name[16];
        std::snprintf(name, sizeof name, "q%03d", i);
        quests.WriteFile(std::string(name) + "/quest.xml", QuestXml(name));
    }
    std::string lines;
    const std::vector<std::string> files = Find(quests.GetPath(), lines);
    ASSERT_EQ(files.size(), size_t(MAX_ADDON_QUESTS));
    EXPECT_EQ(files.back(), quests.Join("q063/quest.xml"));
    EXPECT_EQ(lines, "tavrin: QuestList: " + quests.Join("q064") +
                         ": more than 64 add-on quest folders; the add-on quest is left out\n"
                         "tavrin: QuestList: " +
                         quests.Join("q065") + ": more than 64 add-on quest folders; the add-on quest is left out\n");
}

TEST(AddonQuests, NoQuestsFolderMeansNoAddonsAndNoLine)
{
    TempDir home;
    std::string lines;
    EXPECT_TRUE(Find(home.Join("no/such/quests"), lines).empty());
    EXPECT_EQ(lines, "");
}

// What is read of the add-ons together is bounded too: past the levels or bytes of all of them,
// the later add-ons in name order are left out, each with its line.
TEST(AddonQuests, TheWholeIsBoundedInLevelsAndBytes)
{
    struct Case
    {
        const char* name;
        int levelsEach;    // levels per quest file
        int titleBytes;    // bytes of each level's title
        const char* line;  // the reason the later ones get
    };
    const Case cases[] = {
        {"levels", MAX_QUEST_LEVELS, 1, "the add-ons before it list all of the 8000 levels the game reads"},
        {"bytes", 100, 2400, "the add-ons before it hold all of the 4096 KiB of quest files the game reads"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempDir quests;
        std::string levels;
        for (int i = 0; i < c.levelsEach; i++)
            levels += "<level filename=\"l.xml\" text=\"" + std::string(c.titleBytes, 't') + "\"/>";
        for (int i = 0; i < MAX_ADDON_QUESTS; i++)
        {
            char name[8];
            std::snprintf(name, sizeof name, "q%02d", i);
            quests.WriteFile(std::string(name) + "/quest.xml",
                             "<quest id=\"" + std::string(name) + "\" text=\"t\">" + levels + "</quest>");
        }
        std::string lines;
        const std::vector<std::string> files = Find(quests.GetPath(), lines);
        ASSERT_FALSE(files.empty());
        ASSERT_LT(files.size(), size_t(MAX_ADDON_QUESTS));
        EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), MAX_ADDON_QUESTS - static_cast<int>(files.size()));
        EXPECT_NE(lines.find(c.line), std::string::npos) << lines;
    }
}

// A quest file cut short that still reads as a quest is kept, and its maker hears where it breaks.
TEST(AddonQuests, AQuestFileThatIsNotWellFormedButReadsIsKeptWithItsLine)
{
    TempDir quests;
    const std::string file =
        quests.WriteFile("a/quest.xml", "<quest id=\"a\" text=\"t\">\n<level filename=\"a.xml\" text=\"a\" />\n");
    std::string lines;
    EXPECT_EQ(Find(quests.GetPath(), lines), std::vector<std::string>{file});
    EXPECT_EQ(0u, lines.find("tavrin: QuestList: " + file + ": not well-formed XML (line ")) << lines;
    EXPECT_NE(std::string::npos, lines.find("; read up to there\n")) << lines;
    EXPECT_EQ(1, std::count(lines.begin(), lines.end(), '\n')) << lines;
}

// A named pipe as quest.xml is refused at once (no wait for a writer), a device by what it is,
// and a folder name with a line break or a terminal escape reaches stderr escaped, as one line.
TEST(AddonQuests, APipeIsRefusedAtOnceAndControlCharactersInNamesAreEscaped)
{
    TempDir quests;
    std::filesystem::create_directories(quests.Join("pipe"));
    ASSERT_EQ(0, mkfifo(quests.Join("pipe/quest.xml").c_str(), 0644));
    // A link to a device is named for what it is (it once read as "nested deeper than 256").
    std::filesystem::create_directories(quests.Join("zero"));
    std::filesystem::create_symlink("/dev/zero", quests.Join("zero/quest.xml"));
    std::filesystem::create_directories(quests.Join("x\n\x1b[2Jy"));
    std::string lines;
    EXPECT_TRUE(Find(quests.GetPath(), lines).empty());
    EXPECT_NE(lines.find(quests.Join("pipe/quest.xml") + ": it is a named pipe, not a regular file"), std::string::npos)
        << lines;
    EXPECT_NE(lines.find(quests.Join("zero/quest.xml") + ": it is a device, not a regular file"), std::string::npos)
        << lines;
    EXPECT_NE(lines.find("/x\\n\\x1b[2Jy: no readable quest.xml in it"), std::string::npos) << lines;
    EXPECT_EQ(3, std::count(lines.begin(), lines.end(), '\n')) << lines;
}
