// quest_test.cpp -- the quest file reader and the built-in quest list
#include "game/quest.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{

std::unique_ptr<Quest> Load(const std::string& path) { return std::unique_ptr<Quest>(LoadQuest(path)); }

}  // namespace

TEST(LoadQuest, ReadsIdsTitlesAndLevelsInFileOrder)
{
    std::unique_ptr<Quest> quest = Load(FixturePath("quests/good.xml"));
    ASSERT_TRUE(quest);
    // Values are text as written (entities decoded), never trimmed or converted.
    EXPECT_EQ("Trial 07", quest->GetId());
    EXPECT_EQ("the & trial", quest->GetTitle());
    ASSERT_EQ(2, quest->GetLevelCount());
    EXPECT_EQ(FixturePath("quests") + "/first.xml", quest->GetLevel(0)->GetFileName());
    EXPECT_EQ("one", quest->GetLevel(0)->GetTitle());
    EXPECT_EQ(FixturePath("quests") + "/deeper/second.xml", quest->GetLevel(1)->GetFileName());
    EXPECT_EQ("  two  ", quest->GetLevel(1)->GetTitle());
}

TEST(LoadQuest, LevelIndexOutsideTheListIsNull)
{
    std::unique_ptr<Quest> quest = Load(FixturePath("quests/good.xml"));
    ASSERT_TRUE(quest);
    EXPECT_EQ(nullptr, quest->GetLevel(-1));
    EXPECT_EQ(nullptr, quest->GetLevel(quest->GetLevelCount()));
}

TEST(LoadQuest, QuestWithoutLevelsLoadsEmpty)
{
    std::unique_ptr<Quest> quest = Load(FixturePath("quests/no_levels.xml"));
    ASSERT_TRUE(quest);
    EXPECT_EQ("empty", quest->GetId());
    EXPECT_EQ(0, quest->GetLevelCount());
    EXPECT_EQ(nullptr, quest->GetLevel(0));
}

TEST(LoadQuest, InvalidFilesGiveNoQuest)
{
    const char* const cases[] = {
        "quests/root_capitalised.xml",  // "Quest" is not "quest"
        "quests/root_other_name.xml",
        "quests/quest_after_other_element.xml",  // only the first element counts
        "quests/quest_without_id.xml",
        "quests/quest_without_text.xml",
        "quests/level_without_text.xml",  // one broken entry spoils the whole quest
        "quests/level_without_filename.xml",
        "quests/misspelt_child.xml",
        "quests/capitalised_child.xml",
        "quests/not_xml.xml",
        "quests/empty.xml",
        "quests/missing.xml",
        "quests",  // a folder is not a quest file
    };
    for (const char* relative : cases)
    {
        SCOPED_TRACE(relative);
        EXPECT_EQ(nullptr, Load(FixturePath(relative)));
    }
}

TEST(LoadQuest, PathWithoutFolderGivesLevelsInTheWorkingFolder)
{
    TempDir dir;
    dir.WriteFile("quest.xml", "<quest id=\"q\" text=\"t\"><level filename=\"a.xml\" text=\"a\" /></quest>");
    ScopedWorkingDirectory inDir(dir.GetPath());
    std::unique_ptr<Quest> quest = Load("quest.xml");
    ASSERT_TRUE(quest);
    ASSERT_EQ(1, quest->GetLevelCount());
    EXPECT_EQ("./a.xml", quest->GetLevel(0)->GetFileName());
}

// A file built to exhaust memory or the parser's stack is refused like any broken file.
TEST(LoadQuest, AbsurdFilesAreRefusedWithoutCrashing)
{
    const std::string level = "<level filename=\"a.xml\" text=\"a\" />";
    auto questWithLevels = [&](int count)
    {
        std::string text = "<quest id=\"q\" text=\"t\">";
        for (int i = 0; i < count; ++i)
            text += level;
        return text + "</quest>";
    };
    TempDir dir;
    std::unique_ptr<Quest> largest = Load(dir.WriteFile("largest.xml", questWithLevels(MAX_QUEST_LEVELS)));
    ASSERT_TRUE(largest);
    EXPECT_EQ(MAX_QUEST_LEVELS, largest->GetLevelCount());
    EXPECT_EQ(nullptr, Load(dir.WriteFile("too_many.xml", questWithLevels(MAX_QUEST_LEVELS + 1))));

    std::string deep = "<quest id=\"q\" text=\"t\">";
    for (int i = 0; i < 100000; ++i)
        deep += "<level filename=\"a.xml\" text=\"a\">";
    EXPECT_EQ(nullptr, Load(dir.WriteFile("deep.xml", deep)));
}

// The quest list reads the one built-in quest file relative to the working folder.
TEST(QuestList, HoldsTheBuiltInQuestWhenItLoads)
{
    TempDir dir;
    dir.WriteFile("data/levels/test/quest.xml",
                  "<quest id=\"test\" text=\"t\"><level filename=\"one.xml\" text=\"one\" /></quest>");
    ScopedWorkingDirectory inDir(dir.GetPath());
    QuestList list;
    ASSERT_EQ(1, list.GetQuestCount());
    const Quest* quest = list.GetQuest(0);
    ASSERT_TRUE(quest);
    EXPECT_EQ("test", quest->GetId());
    EXPECT_EQ("data/levels/test/one.xml", quest->GetLevel(0)->GetFileName());
    EXPECT_EQ(nullptr, list.GetQuest(-1));
    EXPECT_EQ(nullptr, list.GetQuest(1));
    EXPECT_EQ(quest, list.FindQuest("test"));
    EXPECT_EQ(nullptr, list.FindQuest("Test"));  // ids compare exactly
    EXPECT_EQ(nullptr, list.FindQuest(""));
}

// Two built-in quest files, the trials first and the deep second, whichever of them loads: a
// missing or broken one leaves the other in its place on the quest row.
TEST(QuestList, ReadsTheTrialsThenTheDeep)
{
    const char* const TEST_QUEST = "<quest id=\"test\" text=\"t\"><level filename=\"one.xml\" text=\"one\" /></quest>";
    const char* const DEEP_QUEST = "<quest id=\"deep\" text=\"d\"><level filename=\"a.xml\" text=\"a\" /></quest>";
    const char* const BROKEN = "<quest id=\"x\" text=\"t\"><level filename=\"one.xml\" /></quest>";
    struct Case
    {
        const char* testFile;  // null: no file
        const char* deepFile;
        std::vector<std::string> ids;
    };
    const Case cases[] = {
        {TEST_QUEST, DEEP_QUEST, {"test", "deep"}},
        {nullptr, DEEP_QUEST, {"deep"}},
        {BROKEN, DEEP_QUEST, {"deep"}},
        {TEST_QUEST, BROKEN, {"test"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.testFile ? c.testFile : "missing") + " / " + (c.deepFile ? c.deepFile : "missing"));
        TempDir dir;
        if (c.testFile)
            dir.WriteFile("data/levels/test/quest.xml", c.testFile);
        if (c.deepFile)
            dir.WriteFile("data/levels/deep/quest.xml", c.deepFile);
        ScopedWorkingDirectory inDir(dir.GetPath());
        QuestList list;
        std::vector<std::string> ids;
        for (int i = 0; i < list.GetQuestCount(); ++i)
            ids.push_back(list.GetQuest(i)->GetId());
        EXPECT_EQ(c.ids, ids);
        if (const Quest* deep = list.FindQuest("deep"))
        {
            EXPECT_EQ("data/levels/deep/a.xml", deep->GetLevel(0)->GetFileName());
        }
    }
}

TEST(QuestList, IsEmptyWhenTheBuiltInQuestDoesNotLoad)
{
    const char* const cases[] = {
        nullptr,  // no quest file at all
        "<quest id=\"test\" text=\"t\"><level filename=\"one.xml\" /></quest>",
    };
    for (const char* contents : cases)
    {
        SCOPED_TRACE(contents ? contents : "missing");
        TempDir dir;
        if (contents)
            dir.WriteFile("data/levels/test/quest.xml", contents);
        ScopedWorkingDirectory inDir(dir.GetPath());
        QuestList list;
        EXPECT_EQ(0, list.GetQuestCount());
        EXPECT_EQ(nullptr, list.GetQuest(0));
        EXPECT_EQ(nullptr, list.FindQuest("test"));
    }
}

// The shipped quests must load, the trials first (the intro opens them) and the deep second, or the
// game has less to play. Their levels open one after the other, so the file order is the numbered
// order, and every title fits one line of the 8x8 font.
TEST(QuestList, ShippedQuestsListTheirLevelsInNumberedOrder)
{
    QuestList list;                      // tests run in the build folder, beside the built data
    ASSERT_GE(list.GetQuestCount(), 2);  // add-on quests, if any, come after
    const char* const IDS[] = {"test", "deep"};
    for (int q = 0; q < 2; ++q)
    {
        const Quest* quest = list.GetQuest(q);
        ASSERT_TRUE(quest);
        EXPECT_EQ(IDS[q], quest->GetId());
        EXPECT_FALSE(quest->GetTitle().empty());
        ASSERT_GT(quest->GetLevelCount(), 0);
        const std::string pattern = "data/levels/" + quest->GetId() + "/level%2d.xml%c";
        int previous = 0;
        for (int i = 0; i < quest->GetLevelCount(); ++i)
        {
            const std::string& file = quest->GetLevel(i)->GetFileName();
            int number = 0;
            char rest = 0;
            EXPECT_EQ(1, std::sscanf(file.c_str(), pattern.c_str(), &number, &rest)) << file;
            EXPECT_GT(number, previous) << file;
            previous = number;
            const std::string& title = quest->GetLevel(i)->GetTitle();
            EXPECT_FALSE(title.empty()) << file;
            EXPECT_LE(title.size(), 40u) << file << ": " << title;
        }
        EXPECT_EQ("data/levels/" + quest->GetId() + "/level01.xml", quest->GetLevel(0)->GetFileName());
    }
}
