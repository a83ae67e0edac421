// save_keeping_test.cpp -- a save never loses the progress on disk silently: refused files are copied aside,
// links stay links, read-only files and folders are left alone, and stderr names where the old bytes are
#include "game/savegame.h"

#include "support/scoped_unprivileged.h"
#include "support/test_support.h"
#include "utils/scoped_env.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace
{

const char* const SAVE_FOLDER = "Documents/Zeru game is Tavrin";

const std::string GOOD_LEVEL = "<LevelProgress Progress=\"2\" ThiefBadge=\"0\" />\n";
const std::string NEW_LEVEL = "<LevelProgress Progress=\"0\" ThiefBadge=\"0\" />\n";

std::string QuestRecord(const std::string& id, int count, const std::string& levels)
{
    return "<QuestProgress QuestId=\"" + id + "\" CompletedLevelsCount=\"" + std::to_string(count) + "\">\n" + levels +
           "</QuestProgress>\n";
}

std::string SaveText(const std::string& quests) { return "<TavrinSavegame>\n" + quests + "</TavrinSavegame>\n"; }

// Three good levels; then the same with a foreign quest whose count no quest has, which makes the
// reader refuse the whole file.
const std::string THREE_LEVELS = SaveText(QuestRecord("test", 3, GOOD_LEVEL + GOOD_LEVEL + GOOD_LEVEL));
const std::string THREE_LEVELS_AND_A_BAD_RECORD =
    SaveText(QuestRecord("test", 3, GOOD_LEVEL + GOOD_LEVEL + GOOD_LEVEL) + QuestRecord("other", 1001, ""));
// What the save writes after one more level of "test": on empty progress, or on the three levels.
const std::string ONE_LEVEL_SAVED = SaveText(QuestRecord("test", 1, NEW_LEVEL));
const std::string FOUR_LEVELS_SAVED =
    SaveText(QuestRecord("test", 4, GOOD_LEVEL + GOOD_LEVEL + GOOD_LEVEL + NEW_LEVEL));

// "slot1.unreadable-YYYYMMDD-HHMMSS" for a moment, as the game names its copies.
std::string CopyName(time_t when)
{
    struct tm local;
    localtime_r(&when, &local);
    char stamp[32];
    strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return std::string("slot1.unreadable-") + stamp;
}

class SaveKeepingTest : public ::testing::Test
{
public:
    std::string Folder() const { return mHome.Join(SAVE_FOLDER); }
    std::string InFolder(const std::string& name) const { return Folder() + "/" + name; }
    std::string SavePath() const { return InFolder("slot1"); }
    void PlaceSave(const std::string& text) const { mHome.WriteFile(std::string(SAVE_FOLDER) + "/slot1", text); }
    // Lets the unprivileged user reach the save folder and write in it: only what a case takes
    // away is refused then.
    void OpenWay() const
    {
        for (const std::string& folder : {mHome.GetPath(), mHome.Join("Documents")})
            chmod(folder.c_str(), 0755);
        chmod(Folder().c_str(), 0777);
    }
    std::set<std::string> Entries() const
    {
        std::set<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(Folder()))
            names.insert(entry.path().filename().string());
        return names;
    }

    // Loads the save as the game does, records one more level of quest "test" and saves, as the
    // given user; stderr is kept in mSaveErrors.
    bool LoadAddAndSave(bool unprivileged)
    {
        testing::internal::CaptureStderr();
        bool saved = false;
        {
            std::unique_ptr<ScopedUnprivileged> user(unprivileged ? new ScopedUnprivileged() : nullptr);
            if (!user || user->IsActive())
            {
                std::unique_ptr<Savegame> savegame(Savegame::LoadOrCreate());
                savegame->GetQuestProgress("test")->IncrementCompletedLevelsCount();
                saved = savegame->Save();
                mSecondSave = savegame->Save();
            }
            else
            {
                mSkipped = true;
            }
        }
        mSaveErrors = testing::internal::GetCapturedStderr();
        return saved;
    }

    TempDir mHome;
    TempDir mElsewhere;
    ScopedEnv mHomeVar{"HOME", mHome.GetPath()};
    ScopedEnv mConfigVar{"XDG_CONFIG_HOME", mHome.Join(".config")};
    std::string mSaveErrors;
    bool mSecondSave = false;
    bool mSkipped = false;
};

struct KeepCase
{
    const char* name;
    std::function<void(SaveKeepingTest&)> place;  // the save folder as the game finds it
    bool unprivileged;                            // permissions must apply
    bool saved;                                   // Save returns true
    bool copied;                                  // the old file is copied aside (its bytes are those of `old`)
    std::string old;                              // the bytes of the file a save would replace, before it
    std::string savedText;                        // what that file holds after a save
    std::string linkTo;                           // when set: slot1 is a link that stays, to this file in mElsewhere
};

void PrintTo(const KeepCase& c, std::ostream* os) { *os << c.name; }

class KeepsTheOldProgress : public SaveKeepingTest, public ::testing::WithParamInterface<KeepCase>
{
};

// Where the old bytes are to be found after the save: the copy named on stderr, or the file itself
// (named on stderr when the save failed); the new progress where the link or the file is.
TEST_P(KeepsTheOldProgress, AndSaysWhere)
{
    const KeepCase& c = GetParam();
    mHome.WriteFile(std::string(SAVE_FOLDER) + "/.keep", "");
    c.place(*this);
    const std::set<std::string> before = Entries();
    const std::string replaced =
        c.linkTo.empty() ? SavePath() : (fs::canonical(mElsewhere.GetPath()) / c.linkTo).string();

    EXPECT_EQ(c.saved, LoadAddAndSave(c.unprivileged));
    fs::permissions(Folder(), fs::perms::owner_all, fs::perm_options::add);
    if (mSkipped)
        GTEST_SKIP() << "cannot take an unprivileged user's rights";

    std::set<std::string> copies;
    for (const std::string& name : Entries())
        if (!before.count(name))
            copies.insert(name);
    if (c.copied)
    {
        ASSERT_EQ(1u, copies.size()) << "one copy, made once, whatever the saves after it";
        const std::string copy = InFolder(*copies.begin());
        EXPECT_TRUE(std::regex_match(*copies.begin(), std::regex("slot1\\.unreadable-[0-9]{8}-[0-9]{6}(-[0-9]+)?")))
            << *copies.begin();
        EXPECT_EQ(c.old, ReadFileText(copy));
        // One line (beside the reader's reports of the bad record).
        EXPECT_NE(std::string::npos, ("\n" + mSaveErrors)
                                         .find("\ntavrin: the save file " + SavePath() +
                                               " could not be read; it is kept as " + copy + "\n"))
            << mSaveErrors;
    }
    else
    {
        EXPECT_TRUE(copies.empty()) << *copies.begin();
    }
    if (c.saved)
    {
        EXPECT_EQ(c.savedText, ReadFileText(replaced));
        EXPECT_TRUE(mSecondSave);
        if (!c.copied)
        {
            EXPECT_EQ("", mSaveErrors);
        }
    }
    else
    {
        EXPECT_EQ(c.old, ReadFileText(replaced)) << "the file that was not saved over";
        EXPECT_NE(std::string::npos, mSaveErrors.find("progress not saved")) << mSaveErrors;
        EXPECT_NE(std::string::npos, mSaveErrors.find(replaced)) << mSaveErrors;
    }
    if (!c.linkTo.empty())
    {
        EXPECT_TRUE(fs::is_symlink(SavePath()));
        EXPECT_EQ(fs::path(replaced), fs::canonical(SavePath()));
        for (const fs::directory_entry& entry : fs::directory_iterator(mElsewhere.GetPath()))
            EXPECT_EQ(std::string::npos, entry.path().string().find(".tmp")) << entry.path();
    }
    for (const std::string& name : Entries())
        EXPECT_EQ(std::string::npos, name.find(".tmp")) << name;
    chmod(replaced.c_str(), 0644);
}

// slot1 as a link to the file name in mElsewhere, by its absolute path or relative to the save folder.
void LinkSave(SaveKeepingTest& t, const std::string& name, bool relative)
{
    const fs::path target = fs::path(t.mElsewhere.GetPath()) / name;
    fs::create_symlink(relative ? fs::relative(target, t.Folder()) : target, t.SavePath());
}

INSTANTIATE_TEST_SUITE_P(
    Savegame, KeepsTheOldProgress,
    ::testing::Values(KeepCase{"BadRecord",
                               [](SaveKeepingTest& test) { test.PlaceSave(THREE_LEVELS_AND_A_BAD_RECORD); }, false,
                               true, true, THREE_LEVELS_AND_A_BAD_RECORD, ONE_LEVEL_SAVED, ""},
                      KeepCase{"NineMegabyteComment",
                               [](SaveKeepingTest& test)
                               { test.PlaceSave("<!--" + std::string(9000000, 'x') + "-->" + THREE_LEVELS); },
                               false, true, true, "<!--" + std::string(9000000, 'x') + "-->" + THREE_LEVELS,
                               ONE_LEVEL_SAVED, ""},
                      KeepCase{"EmptyFile", [](SaveKeepingTest& test) { test.PlaceSave(""); }, false, true, true, "",
                               ONE_LEVEL_SAVED, ""},
                      KeepCase{"ReadOnlyFile",
                               [](SaveKeepingTest& test)
                               {
                                   test.PlaceSave(THREE_LEVELS);
                                   test.OpenWay();
                                   chmod(test.SavePath().c_str(), 0444);
                               },
                               true, false, false, THREE_LEVELS, "", ""},
                      KeepCase{"ReadOnlyFolder",
                               [](SaveKeepingTest& test)
                               {
                                   test.PlaceSave(THREE_LEVELS);
                                   test.OpenWay();
                                   chmod(test.Folder().c_str(), 0555);
                               },
                               true, false, false, THREE_LEVELS, "", ""},
                      KeepCase{"BadFileInAReadOnlyFolder",
                               [](SaveKeepingTest& test)
                               {
                                   test.PlaceSave(THREE_LEVELS_AND_A_BAD_RECORD);
                                   test.OpenWay();
                                   chmod(test.Folder().c_str(), 0555);
                               },
                               true, false, false, THREE_LEVELS_AND_A_BAD_RECORD, "", ""},
                      // Writable but not readable: no copy can be made, so the file is not replaced either.
                      KeepCase{"FileThatCannotBeRead",
                               [](SaveKeepingTest& test)
                               {
                                   test.PlaceSave(THREE_LEVELS);
                                   test.OpenWay();
                                   chmod(test.SavePath().c_str(), 0222);
                               },
                               true, false, false, THREE_LEVELS, "", ""},
                      KeepCase{"LinkToGoodProgress",
                               [](SaveKeepingTest& test)
                               {
                                   test.mElsewhere.WriteFile("progress.xml", THREE_LEVELS);
                                   LinkSave(test, "progress.xml", false);
                               },
                               false, true, false, THREE_LEVELS, FOUR_LEVELS_SAVED, "progress.xml"},
                      KeepCase{"RelativeLinkToABadFile",
                               [](SaveKeepingTest& test)
                               {
                                   test.mElsewhere.WriteFile("bad.xml", THREE_LEVELS_AND_A_BAD_RECORD);
                                   LinkSave(test, "bad.xml", true);
                               },
                               false, true, true, THREE_LEVELS_AND_A_BAD_RECORD, ONE_LEVEL_SAVED, "bad.xml"},
                      KeepCase{"LinkToALink",
                               [](SaveKeepingTest& test)
                               {
                                   test.mElsewhere.WriteFile("progress.xml", THREE_LEVELS);
                                   fs::create_symlink("progress.xml", test.mElsewhere.Join("current"));
                                   LinkSave(test, "current", false);
                               },
                               false, true, false, THREE_LEVELS, FOUR_LEVELS_SAVED, "progress.xml"},
                      KeepCase{"DanglingLink", [](SaveKeepingTest& test) { LinkSave(test, "not_yet.xml", false); },
                               false, true, false, "", ONE_LEVEL_SAVED, "not_yet.xml"}),
    [](const ::testing::TestParamInfo<KeepCase>& caseInfo) { return std::string(caseInfo.param.name); });

// Two copies in one second, or a clock set back: an earlier copy under the name is never replaced.
TEST_F(SaveKeepingTest, EarlierCopyUnderTheSameNameIsNeverOverwritten)
{
    PlaceSave(THREE_LEVELS_AND_A_BAD_RECORD);
    std::set<std::string> earlier;
    const time_t now = time(nullptr);
    for (time_t second = now; second < now + 5; ++second)
    {
        mHome.WriteFile(std::string(SAVE_FOLDER) + "/" + CopyName(second), "earlier " + CopyName(second));
        earlier.insert(CopyName(second));
    }
    ASSERT_TRUE(LoadAddAndSave(false));

    std::set<std::string> added;
    for (const std::string& name : Entries())
        if (name != "slot1" && !earlier.count(name))
            added.insert(name);
    ASSERT_EQ(1u, added.size());
    EXPECT_EQ(THREE_LEVELS_AND_A_BAD_RECORD, ReadFileText(InFolder(*added.begin())));
    EXPECT_TRUE(std::regex_match(*added.begin(), std::regex("slot1\\.unreadable-[0-9]{8}-[0-9]{6}-2")))
        << *added.begin();
    for (const std::string& name : earlier)
        EXPECT_EQ("earlier " + name, ReadFileText(InFolder(name)));
    EXPECT_EQ(ONE_LEVEL_SAVED, ReadFileText(SavePath()));
}

}  // namespace
