// savegame_test.cpp -- the save file: its exact format, the reader's rules, and saving that never loses the old file
#include "game/savegame.h"

#include "support/scoped_unprivileged.h"
#include "support/test_support.h"
#include "utils/scoped_env.h"
#include "utils/xml_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// Drives Savegame through its file slot1 in a home folder made for each test. A test puts a save
// file there or leaves it out, loads it, changes progress through the quest and level pointers it
// is handed, saves, and compares the file's text. Since a save writes what the reader kept, load
// and save together also show how broken input is read. AssertionRecorder collects the checks that
// fail on the way and so has to exist before the load it watches.
const std::string EMPTY_SAVE = "<TavrinSavegame>\n</TavrinSavegame>\n";

}  // namespace

// Every test gets a home of its own, so the save folder is <temp>/Documents/Zeru game is Tavrin.
class SavegameTest : public ::testing::Test
{
public:
    std::string SaveFolder() const { return mHome.Join("Documents/Zeru game is Tavrin"); }
    std::string SavePath() const { return SaveFolder() + "/slot1"; }
    // The temporary file of this process's saves.
    std::string TemporaryPath() const { return SavePath() + ".tmp-" + std::to_string(getpid()); }
    // Has to come before Load, which is when the file is read. The path is spelled out again,
    // relative to the home, and must agree with SaveFolder and SavePath.
    void PlaceSaveFile(const std::string& contents) const
    {
        mHome.WriteFile("Documents/Zeru game is Tavrin/slot1", contents);
    }
    static std::unique_ptr<Savegame> Load() { return std::unique_ptr<Savegame>(Savegame::LoadOrCreate()); }
    // What a save of the freshly loaded file writes: all the progress the reader kept.
    std::string LoadAndSave()
    {
        std::unique_ptr<Savegame> savegame = Load();
        EXPECT_TRUE(savegame->Save());
        return ReadFileText(SavePath());
    }
    std::set<std::string> SaveFolderEntries() const
    {
        // A set makes the result independent of the order in which the folder is listed. Leftover
        // temporary files show up in it, and a missing folder makes the iterator throw.
        std::set<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(SaveFolder()))
            names.insert(entry.path().filename().string());
        return names;
    }

    // Declared ahead of the two environment members because their initialisers use it. Members are
    // destroyed in reverse order, so the folder object outlasts both.
    TempDir mHome;
    ScopedEnv mHomeVar{"HOME", mHome.GetPath()};
    // Points into the temporary home too, so that a value set by whoever runs the tests has no
    // effect.
    ScopedEnv mConfigVar{"XDG_CONFIG_HOME", mHome.Join(".config")};
};

TEST_F(SavegameTest, NoSaveFileGivesEmptyProgressInTheSaveFolder)
{
    AssertionRecorder assertions;
    std::unique_ptr<Savegame> savegame = Load();
    ASSERT_TRUE(savegame);
    EXPECT_EQ(SavePath(), savegame->GetPath());
    EXPECT_TRUE(fs::is_directory(SaveFolder()));
    QuestProgress* quest = savegame->GetQuestProgress("test");
    ASSERT_TRUE(quest);
    EXPECT_EQ("test", quest->GetQuestId());
    EXPECT_EQ(0, quest->GetCompletedLevelsCount());
    // GetLevelProgress answers only for levels 0 to count - 1. A new quest's count is 0, so even
    // level 0 gives null.
    EXPECT_EQ(nullptr, quest->GetLevelProgress(0));
    EXPECT_TRUE(assertions.IsEmpty());
}

TEST_F(SavegameTest, QueriesCreateRecordsThatLast)
{
    AssertionRecorder assertions;
    std::unique_ptr<Savegame> savegame = Load();
    QuestProgress* quest = savegame->GetQuestProgress("test");
    EXPECT_EQ(quest, savegame->GetQuestProgress("test"));
    // Creating a second quest must not move the first: the test goes on using the old pointer.
    EXPECT_NE(quest, savegame->GetQuestProgress("other"));

    quest->IncrementCompletedLevelsCount();
    quest->IncrementCompletedLevelsCount();
    EXPECT_EQ(2, quest->GetCompletedLevelsCount());
    // With a count of 2 the valid levels are 0 and 1, so 2 is the first one past the end.
    const int outside[] = {-1, 2, 1000};
    for (int levelNum : outside)
        EXPECT_EQ(nullptr, quest->GetLevelProgress(levelNum)) << levelNum;

    // Asking for the second level first fills in the first one as well.
    LevelProgress* second = quest->GetLevelProgress(1);
    ASSERT_TRUE(second);
    EXPECT_EQ(0, second->GetProgress());
    EXPECT_FALSE(second->HasThiefBadge());
    second->SetProgress(2);
    second->SetThiefBadge(true);
    // Asking again must give the same object and not a copy, or changes made through the pointer
    // would be lost.
    EXPECT_EQ(second, quest->GetLevelProgress(1));
    EXPECT_EQ(2, quest->GetLevelProgress(1)->GetProgress());
    EXPECT_TRUE(quest->GetLevelProgress(1)->HasThiefBadge());
    ASSERT_TRUE(quest->GetLevelProgress(0));
    EXPECT_NE(second, quest->GetLevelProgress(0));
    EXPECT_TRUE(assertions.IsEmpty());
}

TEST_F(SavegameTest, SaveWritesTheExactFormat)
{
    std::unique_ptr<Savegame> savegame = Load();
    // Created out of order: the file lists quests by ascending id, byte by byte ("Z" before "a").
    QuestProgress* b = savegame->GetQuestProgress("b");
    b->IncrementCompletedLevelsCount();
    b->IncrementCompletedLevelsCount();
    b->GetLevelProgress(0)->SetProgress(2);
    b->GetLevelProgress(0)->SetThiefBadge(true);  // level 1 was never asked for: written as 0, 0
    savegame->GetQuestProgress("a");              // a record a query alone created
    QuestProgress* odd = savegame->GetQuestProgress("x&<>\"'y");
    odd->IncrementCompletedLevelsCount();
    odd->GetLevelProgress(0)->SetProgress(1);
    savegame->GetQuestProgress("Z");

    ASSERT_TRUE(savegame->Save());
    // Quest b gets a record for both of its levels, as the file holds one for each level up to the
    // count. A change in spacing, order or escaping fails the comparison.
    EXPECT_EQ("<TavrinSavegame>\n"
              "<QuestProgress QuestId=\"Z\" CompletedLevelsCount=\"0\">\n"
              "</QuestProgress>\n"
              "<QuestProgress QuestId=\"a\" CompletedLevelsCount=\"0\">\n"
              "</QuestProgress>\n"
              "<QuestProgress QuestId=\"b\" CompletedLevelsCount=\"2\">\n"
              "<LevelProgress Progress=\"2\" ThiefBadge=\"1\" />\n"
              "<LevelProgress Progress=\"0\" ThiefBadge=\"0\" />\n"
              "</QuestProgress>\n"
              "<QuestProgress QuestId=\"x&amp;&lt;&gt;&quot;&apos;y\" CompletedLevelsCount=\"1\">\n"
              "<LevelProgress Progress=\"1\" ThiefBadge=\"0\" />\n"
              "</QuestProgress>\n"
              "</TavrinSavegame>\n",
              ReadFileText(SavePath()));
}

TEST_F(SavegameTest, SavedProgressReadsBackUnchanged)
{
    // Adds a space and a two-byte UTF-8 character to the ones that need escaping; all must come
    // back byte for byte.
    const std::string oddId = "x&<>\"'y \xc3\xa9";
    {
        // The inner block ends this Savegame before the next one loads, so the second can know the
        // progress only from the file.
        std::unique_ptr<Savegame> savegame = Load();
        QuestProgress* quest = savegame->GetQuestProgress(oddId);
        for (int i = 0; i < 3; ++i)
            quest->IncrementCompletedLevelsCount();
        quest->GetLevelProgress(0)->SetProgress(1);
        quest->GetLevelProgress(2)->SetProgress(2);
        quest->GetLevelProgress(2)->SetThiefBadge(true);
        ASSERT_TRUE(savegame->Save());
    }
    const std::string written = ReadFileText(SavePath());

    AssertionRecorder assertions;
    std::unique_ptr<Savegame> savegame = Load();
    QuestProgress* quest = savegame->GetQuestProgress(oddId);
    ASSERT_EQ(3, quest->GetCompletedLevelsCount());
    const int progress[] = {1, 0, 2};
    const bool badge[] = {false, false, true};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(progress[i], quest->GetLevelProgress(i)->GetProgress()) << i;
        EXPECT_EQ(badge[i], quest->GetLevelProgress(i)->HasThiefBadge()) << i;
    }
    ASSERT_TRUE(savegame->Save());
    EXPECT_EQ(written, ReadFileText(SavePath()));
    EXPECT_TRUE(assertions.IsEmpty());
}

// ---- the reader's rules, one save file each ---------------------------------------------------

struct ReadCase
{
    const char* fixture;                  // under tests/fixtures/saves, without ".xml"
    std::string savedText;                // what the next save writes: the progress that was kept
    std::vector<std::string> assertions;  // failed checks reported while reading
};

// Test logs name the fixture rather than dumping the case's bytes. Beside the case's type, where
// the test framework looks for it.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.fixture; }

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one SavegameTest already has.
class SaveFileReading : public SavegameTest, public ::testing::WithParamInterface<ReadCase>
{
};

TEST_P(SaveFileReading, KeepsWhatTheRulesAllow)
{
    const ReadCase& c = GetParam();
    PlaceSaveFile(ReadFileText(FixturePath(std::string("saves/") + c.fixture + ".xml")));
    AssertionRecorder assertions;
    std::unique_ptr<Savegame> savegame = Load();
    // Compared before Save, so the list holds the failures of reading only.
    EXPECT_EQ(c.assertions, assertions.GetConditions());
    ASSERT_TRUE(savegame->Save());
    EXPECT_EQ(c.savedText, ReadFileText(SavePath()));
}

namespace
{

// The two digits in these names are Progress and ThiefBadge, so LEVEL_2_1 is progress 2 with the
// badge. 2 is the highest progress the cases keep; progress_3 is refused.
const std::string LEVEL_0_0 = "<LevelProgress Progress=\"0\" ThiefBadge=\"0\" />\n";
const std::string LEVEL_0_1 = "<LevelProgress Progress=\"0\" ThiefBadge=\"1\" />\n";
const std::string LEVEL_1_0 = "<LevelProgress Progress=\"1\" ThiefBadge=\"0\" />\n";
const std::string LEVEL_1_1 = "<LevelProgress Progress=\"1\" ThiefBadge=\"1\" />\n";
const std::string LEVEL_2_1 = "<LevelProgress Progress=\"2\" ThiefBadge=\"1\" />\n";

// Puts the id in as it stands, so a caller has to pass it already escaped, as the hand_written
// case does.
std::string QuestRecord(const std::string& id, int count, const std::string& levels = "")
{
    return "<QuestProgress QuestId=\"" + id + "\" CompletedLevelsCount=\"" + std::to_string(count) + "\">\n" + levels +
           "</QuestProgress>\n";
}

std::string SaveText(const std::string& quests) { return "<TavrinSavegame>\n" + quests + "</TavrinSavegame>\n"; }

const std::vector<std::string> NONE;
const std::vector<std::string> BAD_LEVEL = {"false", "false"};  // the level record, then its quest
const std::vector<std::string> BAD_QUEST = {"false"};

}  // namespace

// The number of level records written follows the count: fewer_records_than_count is filled up to
// 3 with 0, 0 records, and more_records_than_count keeps one. A wrong root or text that is no XML
// gives empty progress without a failed check, while a bad level or quest record is also reported.
// The duplicate's expected entry is the checked expression word for word, so renaming something in
// that check means changing it here. Fixture names become test names, so they must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Savegame, SaveFileReading,
    ::testing::Values(
        ReadCase{"two_quests", SaveText(QuestRecord("extra", 0) + QuestRecord("test", 2, LEVEL_2_1 + LEVEL_1_0)), NONE},
        ReadCase{"hand_written", SaveText(QuestRecord("a &amp; b", 1, LEVEL_1_0)), NONE},
        ReadCase{"crlf_line_endings", SaveText(QuestRecord("test", 1, LEVEL_2_1)), NONE},
        ReadCase{"fewer_records_than_count", SaveText(QuestRecord("test", 3, LEVEL_2_1 + LEVEL_0_0 + LEVEL_0_0)), NONE},
        ReadCase{"more_records_than_count", SaveText(QuestRecord("test", 1, LEVEL_1_0)), NONE},
        ReadCase{"thief_badge_values", SaveText(QuestRecord("test", 4, LEVEL_0_1 + LEVEL_0_0 + LEVEL_0_0 + LEVEL_0_1)),
                 NONE},
        ReadCase{"foreign_element", SaveText(QuestRecord("a", 0) + QuestRecord("b", 0)), NONE},
        ReadCase{"duplicate_quest_id",
                 SaveText(QuestRecord("test", 1, LEVEL_2_1)),
                 {"mQuestProgressMap.find(questProgress->GetQuestId()) == mQuestProgressMap.end()"}},
        ReadCase{"root_only", EMPTY_SAVE, NONE},
        ReadCase{"truncated_after_record", SaveText(QuestRecord("test", 1, LEVEL_1_1)), NONE},
        ReadCase{"root_other_name", EMPTY_SAVE, NONE}, ReadCase{"root_lower_case", EMPTY_SAVE, NONE},
        ReadCase{"root_after_other_element", EMPTY_SAVE, NONE}, ReadCase{"not_xml", EMPTY_SAVE, NONE},
        ReadCase{"empty", EMPTY_SAVE, NONE},
        ReadCase{"progress_3", EMPTY_SAVE, BAD_LEVEL},  // a bad record loses the good one before it too
        ReadCase{"progress_negative", EMPTY_SAVE, BAD_LEVEL}, ReadCase{"progress_not_a_number", EMPTY_SAVE, BAD_LEVEL},
        ReadCase{"progress_missing", EMPTY_SAVE, BAD_LEVEL}, ReadCase{"level_record_misnamed", EMPTY_SAVE, BAD_LEVEL},
        ReadCase{"quest_id_missing", EMPTY_SAVE, BAD_QUEST}, ReadCase{"count_missing", EMPTY_SAVE, BAD_QUEST},
        ReadCase{"count_not_a_number", EMPTY_SAVE, BAD_QUEST}, ReadCase{"count_two_billion", EMPTY_SAVE, BAD_QUEST},
        ReadCase{"count_negative", EMPTY_SAVE, BAD_QUEST}),
    [](const ::testing::TestParamInfo<ReadCase>& caseInfo) { return std::string(caseInfo.param.fixture); });

// Files made to exhaust memory or the parser's stack are read as broken, without a crash.
TEST_F(SavegameTest, AbsurdSaveFilesGiveEmptyProgress)
{
    // The loop includes MAX_COMPLETED_LEVELS and so makes one record more than that limit. Merely
    // exceeding the quest's own count of 1 would not do: such extra records are dropped and the
    // quest is kept.
    std::string manyRecords = "<TavrinSavegame><QuestProgress QuestId=\"test\" CompletedLevelsCount=\"1\">";
    for (int i = 0; i <= MAX_COMPLETED_LEVELS; ++i)
        manyRecords += "<LevelProgress Progress=\"0\" />";
    manyRecords += "</QuestProgress></TavrinSavegame>";

    // None of these elements is closed. The failure belongs to reading the XML and not to a
    // record, hence the case expects no failed check.
    std::string deep = "<TavrinSavegame><QuestProgress QuestId=\"test\" CompletedLevelsCount=\"1\">";
    for (int i = 0; i < 100000; ++i)
        deep += "<LevelProgress Progress=\"0\">";

    // Good records, but more bytes than a save file could ever need.
    std::string huge =
        "<!--" + std::string(MAX_XML_FILE_BYTES, '-') + "-->" + SaveText(QuestRecord("test", 1, LEVEL_1_0));

    struct Case
    {
        const char* name;
        std::string contents;
        std::vector<std::string> assertions;
    };
    const Case cases[] = {
        {"more level records than any quest has", manyRecords, BAD_QUEST},
        {"elements nested a hundred thousand deep", deep, NONE},
        {"a file of more than eight megabytes", huge, NONE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlaceSaveFile(c.contents);
        AssertionRecorder assertions;
        std::string saved = LoadAndSave();
        EXPECT_EQ(c.assertions, assertions.GetConditions());
        EXPECT_EQ(EMPTY_SAVE, saved);
    }
}

TEST_F(SavegameTest, SaveFileThatIsAFolderGivesEmptyProgress)
{
    // A file below slot1 makes slot1 itself a folder. That has to read as empty progress, not as a
    // failed check.
    mHome.WriteFile("Documents/Zeru game is Tavrin/slot1/keep", "");
    AssertionRecorder assertions;
    std::unique_ptr<Savegame> savegame = Load();
    EXPECT_EQ(0, savegame->GetQuestProgress("test")->GetCompletedLevelsCount());
    EXPECT_TRUE(assertions.IsEmpty());
}

TEST_F(SavegameTest, LargestCountIsStillRead)
{
    // The limit itself is still accepted, even though the file gives no level records to go with
    // the count.
    PlaceSaveFile(SaveText(QuestRecord("test", MAX_COMPLETED_LEVELS)));
    std::unique_ptr<Savegame> savegame = Load();
    EXPECT_EQ(MAX_COMPLETED_LEVELS, savegame->GetQuestProgress("test")->GetCompletedLevelsCount());
}

// ---- saving replaces the file in one step ------------------------------------------------------

TEST_F(SavegameTest, GoodSaveLeavesOnlyTheSaveFile)
{
    PlaceSaveFile(SaveText(QuestRecord("test", 0)));
    std::unique_ptr<Savegame> savegame = Load();
    savegame->GetQuestProgress("test")->IncrementCompletedLevelsCount();
    // The second round saves over the file the first has just written, with nothing changed, and
    // must leave the same text and no temporary file behind.
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_TRUE(savegame->Save());
        EXPECT_EQ(std::set<std::string>{"slot1"}, SaveFolderEntries());
        EXPECT_EQ(SaveText(QuestRecord("test", 1, LEVEL_0_0)), ReadFileText(SavePath()));
    }
}

TEST_F(SavegameTest, FailedSaveKeepsTheOldFileAndTheProgressInMemory)
{
    const std::string old = SaveText(QuestRecord("test", 1, LEVEL_1_0));
    PlaceSaveFile(old);
    std::unique_ptr<Savegame> savegame = Load();
    savegame->GetQuestProgress("test")->IncrementCompletedLevelsCount();

    // The temporary file cannot be created: a folder (with something in it) holds its name.
    fs::create_directories(TemporaryPath() + "/keep");
    EXPECT_FALSE(savegame->Save());
    EXPECT_EQ(old, ReadFileText(SavePath()));
    EXPECT_EQ(2, savegame->GetQuestProgress("test")->GetCompletedLevelsCount());

    // Once the way is clear, the next save writes what was recorded meanwhile.
    fs::remove_all(TemporaryPath());
    ASSERT_TRUE(savegame->Save());
    // Level 1 is written as a 0, 0 record, as the count of 2 calls for it although the test did
    // not ask for that level.
    EXPECT_EQ(SaveText(QuestRecord("test", 2, LEVEL_1_0 + LEVEL_0_0)), ReadFileText(SavePath()));
}

TEST_F(SavegameTest, SaveFailsWhenTheFileCannotBeReplaced)
{
    struct Case
    {
        const char* name;
        void (*breakFolder)(const SavegameTest& test);
    };
    const Case cases[] = {
        {"the save file's name is taken by a folder",
         [](const SavegameTest& t) { t.mHome.WriteFile("Documents/Zeru game is Tavrin/slot1/keep", ""); }},
        {"the save folder has gone", [](const SavegameTest& t) { fs::remove_all(t.SaveFolder()); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Savegame> savegame = Load();
        savegame->GetQuestProgress("test")->IncrementCompletedLevelsCount();
        // Comes after Load because Load creates the folder when it is missing, which would undo
        // the second case.
        c.breakFolder(*this);
        EXPECT_FALSE(savegame->Save());
        // A save may get as far as writing its temporary file before the replacement fails, and
        // then has to remove it again.
        EXPECT_FALSE(fs::exists(TemporaryPath()));
        // Clears what the case left, so that the next Load starts without a save again.
        fs::remove_all(SaveFolder());
    }
}

TEST_F(SavegameTest, SaveIntoReadOnlyFolderKeepsTheOldFile)
{
    const std::string old = SaveText(QuestRecord("test", 0));
    PlaceSaveFile(old);
    std::unique_ptr<Savegame> savegame = Load();
    savegame->GetQuestProgress("test")->IncrementCompletedLevelsCount();
    // Root writes into read-only folders anyway, so the save is attempted as an unprivileged user,
    // who may reach the folder (temporary folders are private to their owner) but not write in it.
    for (const std::string& folder : {mHome.GetPath(), mHome.Join("Documents")})
        chmod(folder.c_str(), 0755);
    // 0555 lets others read and enter the folder but not create, rename or delete anything in it,
    // which a save by way of a temporary file needs.
    chmod(SaveFolder().c_str(), 0555);
    bool saved = true;
    {
        // The block ends the borrowed rights before the mode is put back, as the unprivileged user
        // does not own the folder and could not change it.
        ScopedUnprivileged unprivileged;
        if (!unprivileged.IsActive())
        {
            // GTEST_SKIP returns from the test, so the mode has to be put back here as well; a
            // folder without write permission would hinder the removal of the temporary home.
            chmod(SaveFolder().c_str(), 0755);
            GTEST_SKIP() << "cannot take an unprivileged user's rights";
        }
        saved = savegame->Save();
    }
    chmod(SaveFolder().c_str(), 0755);
    EXPECT_FALSE(saved);
    EXPECT_EQ(old, ReadFileText(SavePath()));
    EXPECT_EQ(std::set<std::string>{"slot1"}, SaveFolderEntries());
}
