// addon_quests_test.cpp -- which add-on quest folders are read, and the one line each left-out folder gets
#include "game/addon_quests.h"

#include "support/test_support.h"
#include "utils/xml_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

// Builds add-on quest folders in a temporary directory, runs FindAddonQuestFiles over them and
// checks both of its results: the returned quest.xml paths and the text it reports. The tests take
// their well-formed quest files from QuestXml and go through Find, which turns the report stream
// into a string. Each test has its own TempDir, so no folders carry over from one to the next.
std::string QuestXml(const std::string& id)
{
    // The id goes in unescaped, so it must hold no quotes, ampersands or angle brackets.
    return "<quest id=\"" + id + "\" text=\"t\"><level filename=\"a.xml\" text=\"a\" /></quest>\n";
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
    // b_good stands before a_good so that creation order differs from name order. h_same_id reuses
    // the id of a_good, which comes earlier by name and therefore keeps it.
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
             // 300 open tags pass the limit of 256. None is closed, yet the expected reason is the
             // depth, not the missing end tags.
             for (int i = 0; i < 300; i++)
                 deep += "<quest>";
             return deep;
         }(),
         "nested deeper than 256 elements"},
        {"j_too_large", "<quest id=\"big\" text=\"t\">" + std::string(MAX_XML_FILE_BYTES, ' ') + "</quest>",
         "larger than the 8 MiB an XML file may have"},
    };
    for (const Case& c : cases)
    {
        // Made separately from the file, so that c_no_file exists as an empty folder.
        std::filesystem::create_directories(quests.Join(c.folder));
        if (!c.questFile.empty())
            quests.WriteFile(std::string(c.folder) + "/quest.xml", c.questFile);
    }
    // A loose file beside the folders must be neither returned nor reported; the exact list and
    // the line count below would both show it.
    quests.WriteFile("a_file_is_no_folder.xml", QuestXml("loose"));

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
        // A folder without a quest.xml is reported by its own path, the others by the path of the
        // file.
        const std::string named =
            "QuestList: " + quests.Join(c.folder) + (c.questFile.empty() ? "" : "/quest.xml") + ": ";
        const size_t at = lines.find(named + c.line);
        ASSERT_NE(at, std::string::npos) << lines;
        EXPECT_EQ(lines.find(named, at + 1), std::string::npos) << "named twice:\n" << lines;
        EXPECT_NE(lines.find("; the add-on quest is left out\n", at), std::string::npos);
    }
    // Nine of the eleven cases are bad, so nine lines; a tenth would mean a line for a good folder
    // or the loose file.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), badCount) << lines;
    EXPECT_NE(lines.find("is the id of " + quests.Join("a_good/quest.xml") + " too"), std::string::npos) << lines;
}

TEST(AddonQuests, FoldersPastTheSixtyFourthAreLeftOutWithALineEach)
{
    TempDir quests;
    // Two folders over the limit, q000 to q065, to show that each one left out gets its own line.
    for (int i = 0; i < MAX_ADDON_QUESTS + 2; i++)
    {
        char name[16];
        // The zero padding makes name order the same as number order, so q063 is the 64th and last
        // one read.
        std::snprintf(name, sizeof name, "q%03d", i);
        quests.WriteFile(std::string(name) + "/quest.xml", QuestXml(name));
    }
    std::string lines;
    const std::vector<std::string> files = Find(quests.GetPath(), lines);
    // Must stop the test on failure, as back() on an empty vector is undefined.
    ASSERT_EQ(files.size(), size_t(MAX_ADDON_QUESTS));
    EXPECT_EQ(files.back(), quests.Join("q063/quest.xml"));
    EXPECT_EQ(lines, "QuestList: " + quests.Join("q064") +
                         ": more than 64 add-on quest folders; the add-on quest is left out\n"
                         "QuestList: " +
                         quests.Join("q065") + ": more than 64 add-on quest folders; the add-on quest is left out\n");
}

TEST(AddonQuests, NoQuestsFolderMeansNoAddonsAndNoLine)
{
    TempDir home;
    std::string lines;
    EXPECT_TRUE(Find(home.Join("no/such/quests"), lines).empty());
    EXPECT_EQ(lines, "");
}
