// records_test.cpp -- the records file: what it forgives, what it adds and merges, and that it survives a kill
#include "game/records.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace fs = std::filesystem;

namespace
{
// Puts records files into a temporary folder, has Records read, merge or extend them, and compares
// the outcome field by field with a LevelRecord written out by hand. Tests of adding go through
// the static AddToFile and then load the file afresh, so the state handed from one step to the
// next is the file itself. The last two tests fork children that write to the same file, and the
// parent waits for them to end before it judges the result.
const char* const HEAD = "<?xml version=\"1.0\"?>\n<TavrinRecords>\n";
const char* const TAIL = "</TavrinRecords>\n";

std::string Wrapped(const std::string& body) { return HEAD + body + TAIL; }
std::string InQuest(const std::string& levels) { return Wrapped("<Quest Id=\"test\">" + levels + "</Quest>"); }

// Takes attempts, completions, deaths in that order, unlike the run lambda further down, which
// takes deaths second. All are ints, so a swap would still compile.
LevelRecord Record(int attempts, int completions, int deaths, int best, const std::string& bestDate, int perfect,
                   const std::string& perfectDate)
{
    LevelRecord r;
    r.attempts = attempts;
    r.completions = completions;
    r.deaths = deaths;
    r.bestComplete = best;
    r.bestCompleteDate = bestDate;
    r.bestPerfect = perfect;
    r.bestPerfectDate = perfectDate;
    return r;
}

// Uses EXPECT and not ASSERT, so one call reports each field that differs. A new field of
// LevelRecord is checked only once it is added here and in Record.
void ExpectRecord(const LevelRecord& expected, const LevelRecord& actual)
{
    EXPECT_EQ(expected.attempts, actual.attempts);
    EXPECT_EQ(expected.completions, actual.completions);
    EXPECT_EQ(expected.deaths, actual.deaths);
    EXPECT_EQ(expected.bestComplete, actual.bestComplete);
    EXPECT_EQ(expected.bestCompleteDate, actual.bestCompleteDate);
    EXPECT_EQ(expected.bestPerfect, actual.bestPerfect);
    EXPECT_EQ(expected.bestPerfectDate, actual.bestPerfectDate);
}

const int NO = LevelRecord::NO_TIME;
// The counts, times and dates all differ, so a value read into the wrong field shows up. Several
// tests expect exactly these values, so a change here has to be made there too.
const char* const GOOD_LEVEL = "<Level Index=\"0\" Attempts=\"7\" Completions=\"3\" Deaths=\"2\" BestComplete=\"900\" "
                               "BestCompleteDate=\"2027-01-02\" BestPerfect=\"1200\" BestPerfectDate=\"2027-01-03\" />";
}  // namespace

// Each case: the file, what level 0 of quest "test" reads as, whether the file is refused as a
// whole, and a piece of the one report line ("" for none).
TEST(Records, ABadValueLosesThatValueOnlyAndAForeignFileIsRefused)
{
    struct Case
    {
        const char* name;
        std::string contents;
        LevelRecord expected;
        bool unreadable;
        const char* report;
    };
    const LevelRecord none;
    const LevelRecord good = Record(7, 3, 2, 900, "2027-01-02", 1200, "2027-01-03");
    // Attempts "many" reads as 0 while Deaths 2 beside it stays. BestComplete 0 counts as no time,
    // which leaves its date without one, and it is the date that gets reported. The binary case
    // passes its length, 10, since the two zero bytes at its end would otherwise be lost. In the
    // last case the closing quote right after the sevens proves that the value was cut short.
    const Case cases[] = {
        {"a good file", InQuest(GOOD_LEVEL), good, false, ""},
        {"an empty file", "", none, true, "is not a records file"},
        {"binary garbage", std::string("\x89PNG\r\n\x1a\n\0\0", 10), none, true, "is not a records file"},
        {"the save file's root", "<TavrinSavegame></TavrinSavegame>", none, true, "is not a records file"},
        {"cut off", std::string(HEAD) + "<Quest Id=\"test\"><Level Index=\"0\" Attem", none, true,
         "is not a records file"},
        {"a count that is no number", InQuest("<Level Index=\"0\" Attempts=\"many\" Deaths=\"2\" />"),
         Record(0, 0, 2, NO, "", NO, ""), false, "Attempts \"many\""},
        {"a negative count", InQuest("<Level Index=\"0\" Deaths=\"-3\" Completions=\"1\" />"),
         Record(0, 1, 0, NO, "", NO, ""), false, "Deaths \"-3\""},
        {"a count beyond the bound", InQuest("<Level Index=\"0\" Attempts=\"99999999999\" Deaths=\"1\" />"),
         Record(0, 0, 1, NO, "", NO, ""), false, "Attempts \"99999999999\""},
        {"a time of no frames is none",
         InQuest("<Level Index=\"0\" BestComplete=\"0\" BestCompleteDate=\"2027-01-02\" />"), none, false,
         "BestCompleteDate"},
        {"a bad date keeps its time",
         InQuest("<Level Index=\"0\" BestComplete=\"50\" BestCompleteDate=\"yesterday\" />"),
         Record(0, 0, 0, 50, "", NO, ""), false, "BestCompleteDate \"yesterday\""},
        {"a level without an index", InQuest("<Level Attempts=\"4\" />"), none, false, "without a good index"},
        {"a level index beyond the bound", InQuest("<Level Index=\"10000\" Attempts=\"4\" />"), none, false,
         "without a good index"},
        {"a level given twice keeps the first",
         InQuest("<Level Index=\"0\" Attempts=\"4\" /><Level Index=\"0\" Attempts=\"9\" />"),
         Record(4, 0, 0, NO, "", NO, ""), false, "level 0 given twice"},
        {"a quest without an id", Wrapped("<Quest><Level Index=\"0\" Attempts=\"4\" /></Quest>"), none, false,
         "no quest"},
        {"an element that is no quest beside a good one",
         Wrapped("<Volume/><Quest Id=\"test\">" + std::string(GOOD_LEVEL) + "</Quest>"), good, false, "no quest"},
        // A zero byte ends the id as TinyXML hands it over, in the middle of a two-byte character.
        {"a quest whose id ends in a cut character, beside a good one",
         Wrapped(std::string("<Quest Id=\"t\xd0") + '\0' + "x\">" + GOOD_LEVEL + "</Quest><Quest Id=\"test\">" +
                 GOOD_LEVEL + "</Quest>"),
         good, false, "cannot be written back"},
        {"a quest whose id holds a line end", Wrapped("<Quest Id=\"a&#13;b\">" + std::string(GOOD_LEVEL) + "</Quest>"),
         none, false, "cannot be written back"},
        {"a huge value quoted short", InQuest("<Level Index=\"0\" Deaths=\"" + std::string(100000, '7') + "\" />"),
         none, false, "Deaths \"777777777777777777777777\""},
    };
    TempDir dir;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = dir.WriteFile("records", c.contents);
        Records records;
        // Starts as the opposite of what is expected, so the check below fails if LoadFromFile
        // leaves the flag unset.
        bool unreadable = !c.unreadable;
        const std::string report = records.LoadFromFile(path, &unreadable);
        EXPECT_EQ(c.unreadable, unreadable);
        ExpectRecord(c.expected, records.Get("test", 0));
        if (std::string(c.report).empty())
        {
            EXPECT_EQ("", report);
        }
        else
        {
            EXPECT_EQ(0u, report.find("Records: ")) << report;
            EXPECT_NE(std::string::npos, report.find(c.report)) << report;
        }
        // What is read writes back as it reads, as well-formed XML.
        const std::string again = dir.WriteFile("again", records.WriteText());
        Records reread;
        // Even after a file that was refused or had values dropped, what WriteText gives must need
        // no forgiving.
        EXPECT_EQ("", reread.LoadFromFile(again));
        EXPECT_EQ(records.WriteText(), reread.WriteText());
        // Has a second parser judge the XML, as the game's own reader forgives a good deal.
        // Without xmllint on the path the shell's status is nonzero and the check fails.
        EXPECT_EQ(0, std::system(("xmllint --noout '" + again + "'").c_str()));
    }
}

TEST(Records, ARunAddsItsCountsAndImprovesABestOnlyWhenFaster)
{
    struct Step
    {
        const char* name;
        LevelRun run;
        LevelRecord after;
    };
    auto run = [](int attempts, int deaths, bool completed, bool perfect, int frames, const char* date)
    {
        LevelRun r;
        r.attempts = attempts;
        r.deaths = deaths;
        r.completed = completed;
        r.perfect = perfect;
        r.frames = frames;
        r.date = date;
        return r;
    };
    // The steps build on one another, so their order matters. The fourth adds 3 attempts to 4 and
    // 2 deaths to 1, giving 7 and 3, and its 800 frames beat 900 and fill the empty perfect best.
    // The last ties the perfect best at 800 and loses to 700, so just the counts rise.
    const Step steps[] = {
        {"left unfinished", run(2, 1, false, false, 0, ""), Record(2, 0, 1, NO, "", NO, "")},
        {"a first completion", run(1, 0, true, false, 900, "2027-01-01"), Record(3, 1, 1, 900, "2027-01-01", NO, "")},
        {"a slower one keeps the best", run(1, 0, true, false, 950, "2027-01-02"),
         Record(4, 2, 1, 900, "2027-01-01", NO, "")},
        {"a faster perfect one improves both", run(3, 2, true, true, 800, "2027-01-03"),
         Record(7, 3, 3, 800, "2027-01-03", 800, "2027-01-03")},
        {"a faster imperfect one improves only the complete best", run(1, 0, true, false, 700, "2027-01-04"),
         Record(8, 4, 3, 700, "2027-01-04", 800, "2027-01-03")},
        {"an equal time keeps the older date", run(1, 0, true, true, 800, "2027-01-05"),
         Record(9, 5, 3, 700, "2027-01-04", 800, "2027-01-03")},
    };
    TempDir home;
    const std::string path = home.Join("records");
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(Records::AddToFile(path, "test", 2, step.run));
        ExpectRecord(step.after, Records::Load(path).Get("test", 2));
        // Level 0 of the same quest has to stay untouched while level 2 collects the runs.
        ExpectRecord(LevelRecord(), Records::Load(path).Get("test", 0));
    }
    EXPECT_FALSE(fs::exists(home.Join("slot1")));
}

TEST(Records, TwoCopiesKeepTheLargerCountsAndTheBetterTimes)
{
    TempDir dir;
    Records mine, theirs;
    mine.LoadFromFile(dir.WriteFile("a", InQuest("<Level Index=\"0\" Attempts=\"5\" Completions=\"1\" Deaths=\"9\" "
                                                 "BestComplete=\"700\" BestCompleteDate=\"2027-01-01\" />")));
    theirs.LoadFromFile(dir.WriteFile("b", InQuest(GOOD_LEVEL)));
    // Counts merge by the larger value, not by the sum, so runs that both copies know are not
    // counted twice: attempts 5 and 7 give 7, deaths 9 and 2 give 9. A best time brings its own
    // date along: 700 keeps 2027-01-01, and 1200 comes from the one side that has a perfect time.
    mine.MergeFrom(theirs);
    ExpectRecord(Record(7, 3, 9, 700, "2027-01-01", 1200, "2027-01-03"), mine.Get("test", 0));
}

// Adding reads the file again first: what another copy wrote in the meantime stays.
TEST(Records, AddingMergesWithWhatIsOnDiskNow)
{
    TempDir dir;
    const std::string path = dir.WriteFile("records", InQuest(GOOD_LEVEL));
    LevelRun run;
    run.attempts = 1;
    // Another quest and another level than the file holds, so the old entry has to come through
    // whole while the new one starts from nothing.
    ASSERT_TRUE(Records::AddToFile(path, "other", 4, run));
    ExpectRecord(Record(7, 3, 2, 900, "2027-01-02", 1200, "2027-01-03"), Records::Load(path).Get("test", 0));
    EXPECT_EQ(1, Records::Load(path).Get("other", 4).attempts);
}

TEST(Records, AnUnreadableFileIsCopiedAsideOnceAndStartedAnew)
{
    TempDir dir;
    const std::string path = dir.WriteFile("records", "not xml at all");
    LevelRun run;
    run.attempts = 2;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(Records::AddToFile(path, "test", 0, run));
    // The first add has replaced the garbage with a readable file, so the second must find nothing
    // to copy aside.
    ASSERT_TRUE(Records::AddToFile(path, "test", 0, run));
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, printed.find("kept as")) << printed;
    int copies = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir.GetPath()))
        if (entry.path().filename().string().rfind("records.unreadable-", 0) == 0)
        {
            copies++;
            EXPECT_EQ("not xml at all", ReadFileText(entry.path().string()));
        }
    EXPECT_EQ(1, copies);
    EXPECT_EQ(4, Records::Load(path).Get("test", 0).attempts);
}

// A copy of the game killed while it writes leaves the old file or the new one, never a part.
TEST(Records, AKillDuringTheWriteLeavesTheOldFileOrTheNewOne)
{
    TempDir dir;
    const std::string path = dir.Join("records");
    LevelRun run;
    run.attempts = 1;
    // Gives the first kill an old file to fall back on and makes 1 the floor for the counts that
    // follow.
    ASSERT_TRUE(Records::AddToFile(path, "test", 0, run));
    int last = 1;
    for (int round = 0; round < 20; round++)
    {
        SCOPED_TRACE(round);
        const pid_t child = fork();
        ASSERT_NE(-1, child);
        if (child == 0)
        {
            // The child leaves this loop only by the kill, so it cannot run on into the parent's
            // checks.
            for (;;)
                Records::AddToFile(path, "test", 0, run);
        }
        // The wait grows from 2000 to 30500 microseconds over the 20 rounds, so that the kills
        // fall at different points of a write.
        usleep(2000 + 1500 * round);
        kill(child, SIGKILL);
        int status = 0;
        // Reaping the child makes sure that it is gone, and with it any write under way, before
        // the file is read.
        waitpid(child, &status, 0);
        Records records;
        bool unreadable = true;
        EXPECT_EQ("", records.LoadFromFile(path, &unreadable));
        EXPECT_FALSE(unreadable);
        const int attempts = records.Get("test", 0).attempts;
        // Equal is allowed, as a child may be killed before its first add is through; a smaller
        // count would mean that finished runs were lost.
        EXPECT_GE(attempts, last);
        last = attempts;
    }
    // Without this the test would pass even if the children had not written once.
    EXPECT_LT(1, last) << "the child wrote at all";
}

// Two running copies take turns under the folder's lock, each adding to what the other wrote:
// no run is lost.
TEST(Records, CopiesWritingAtOnceLoseNoneOfEachOthersRuns)
{
    TempDir dir;
    const std::string path = dir.Join("records");
    const int COPIES = 4;
    const int RUNS = 15;
    std::vector<pid_t> children;
    for (int c = 0; c < COPIES; c++)
    {
        const pid_t child = fork();
        ASSERT_NE(-1, child);
        if (child == 0)
        {
            LevelRun run;
            run.attempts = 1;
            run.completed = true;
            // Each child has a time of its own, from 1000 down to 997, so the best that remains
            // must be the last child's.
            run.frames = 1000 - c;
            bool ok = true;
            // AddToFile stands before the && so that it still runs after an earlier failure.
            for (int i = 0; i < RUNS; i++)
                ok = Records::AddToFile(path, "test", 0, run) && ok;
            // _exit ends the child without the exit handlers and stdio flushes inherited from the
            // parent; returning instead would take it on into the parent's part of the test.
            _exit(ok ? 0 : 1);
        }
        children.push_back(child);
    }
    for (pid_t child : children)
    {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const LevelRecord record = Records::Load(path).Get("test", 0);
    // 4 copies of 15 runs make 60; a copy that added to a stale reading would leave fewer.
    EXPECT_EQ(COPIES * RUNS, record.attempts);
    EXPECT_EQ(COPIES * RUNS, record.completions);
    EXPECT_EQ(1000 - (COPIES - 1), record.bestComplete);
}
