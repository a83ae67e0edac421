// save_crash_test.cpp -- a process killed at any moment of a save never leaves less progress on disk than it had
//
// A child process saves ever growing progress in a loop and tells the test after each save that
// returned true. The test kills it with SIGKILL at a random moment of a save cycle, then reads
// the save file as the game would: it must read without falling back to empty progress, and hold
// exactly the last confirmed progress or the one that was being written, record for record.
#include "game/savegame.h"

#include "support/test_support.h"
#include "utils/scoped_env.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>

namespace
{

const int TRIALS = 240;
// Progress n fills quests "q0", "q1", ... with this many levels each, so the file keeps growing
// while no count comes near the reader's limit.
const int LEVELS_PER_QUEST = 100;
const int MAX_QUESTS = 1000;
const int PIPE_TIMEOUT_MS = 20000;
const int SAVE_FAILED = -1;

std::string QuestId(int quest) { return "q" + std::to_string(quest); }

// What progress n records for one level, varied so that a lost or default record shows.
int LevelGrade(int index) { return index % 3; }
bool LevelBadge(int index) { return index % 2 == 1; }

// Adds the n-th completed level (n counted from 1) to the savegame.
void AddProgress(Savegame& savegame, int n)
{
    const int index = n - 1;
    QuestProgress* quest = savegame.GetQuestProgress(QuestId(index / LEVELS_PER_QUEST));
    quest->IncrementCompletedLevelsCount();
    LevelProgress* level = quest->GetLevelProgress(quest->GetCompletedLevelsCount() - 1);
    level->SetProgress(LevelGrade(index));
    level->SetThiefBadge(LevelBadge(index));
}

// The progress the savegame holds: its completed levels in order; -1 when any record differs
// from what AddProgress made or a quest after a partial one has levels. Creates empty records
// for the quests it looks at, so it only reads savegames that are thrown away afterwards.
int ReadProgress(Savegame& savegame)
{
    int total = 0;
    bool ended = false;
    for (int quest = 0; quest < MAX_QUESTS; ++quest)
    {
        QuestProgress* progress = savegame.GetQuestProgress(QuestId(quest));
        const int count = progress->GetCompletedLevelsCount();
        if (ended && count != 0)
            return -1;
        if (count == 0)
        {
            ended = true;
            continue;
        }
        if (count > LEVELS_PER_QUEST)
            return -1;
        for (int level = 0; level < count; ++level)
        {
            const LevelProgress* record = progress->GetLevelProgress(level);
            const int index = quest * LEVELS_PER_QUEST + level;
            if (record->GetProgress() != LevelGrade(index) || record->HasThiefBadge() != LevelBadge(index))
                return -1;
        }
        total += count;
        ended = count < LEVELS_PER_QUEST;
    }
    return total;
}

void WriteInt(int fd, int value)
{
    // A write of 4 bytes to a pipe is atomic; the child is killed, never interrupted otherwise.
    if (write(fd, &value, sizeof value) != sizeof value)
        _exit(3);
}

// The child: loads the file, which holds progress n, reports "ready" (0), then saves progress
// n + 1, n + 2, ... and reports each one once Save returned true, until it is killed.
[[noreturn]] void SaveForever(int fd, int n)
{
    Savegame* savegame = Savegame::LoadOrCreate();
    WriteInt(fd, 0);
    for (;;)
    {
        AddProgress(*savegame, ++n);
        WriteInt(fd, savegame->Save() ? n : SAVE_FAILED);
    }
}

// Reads one int from the child; false at end of file or after the time-out.
bool ReadInt(int fd, int& value)
{
    pollfd waitFor = {fd, POLLIN, 0};
    if (poll(&waitFor, 1, PIPE_TIMEOUT_MS) != 1)
        return false;
    return read(fd, &value, sizeof value) == sizeof value;
}

struct Trial
{
    int confirmed = 0;             // last progress the child reported saved
    bool saveFailed = false;       // the child reported a failed save
    bool childMisbehaved = false;  // it stopped reporting, or ended other than by the kill
};

// One child, killed after `saves` confirmed saves plus `fraction` of the time the last one took.
Trial RunTrial(int startProgress, int saves, double fraction)
{
    Trial trial;
    trial.confirmed = startProgress;
    int fds[2];
    if (pipe(fds) != 0)
    {
        trial.childMisbehaved = true;
        return trial;
    }
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0)
    {
        close(fds[0]);
        SaveForever(fds[1], startProgress);
    }
    close(fds[1]);
    if (pid < 0)
    {
        close(fds[0]);
        trial.childMisbehaved = true;
        return trial;
    }

    int value = 0;
    bool reading = ReadInt(fds[0], value) && value == 0;  // ready
    auto last = std::chrono::steady_clock::now();
    auto cycle = std::chrono::microseconds(500);  // before the first save: a guess
    for (int i = 0; reading && i < saves; ++i)
    {
        reading = ReadInt(fds[0], value);
        const auto now = std::chrono::steady_clock::now();
        cycle = std::chrono::duration_cast<std::chrono::microseconds>(now - last);
        last = now;
        if (reading && value == SAVE_FAILED)
            trial.saveFailed = true;
        else if (reading)
            trial.confirmed = value;
    }
    if (!reading)
        trial.childMisbehaved = true;
    std::this_thread::sleep_for(std::chrono::duration<double, std::micro>(cycle.count() * fraction));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL)
        trial.childMisbehaved = true;
    // Saves confirmed after the last read, up to the kill.
    while (ReadInt(fds[0], value))
    {
        if (value == SAVE_FAILED)
            trial.saveFailed = true;
        else
            trial.confirmed = value;
    }
    close(fds[0]);
    return trial;
}

// A temporary file of a killed saver ("slot1.tmp-<pid>") is beside the save file.
bool TemporaryLeft(const std::string& savePath)
{
    const std::string prefix = std::filesystem::path(savePath).filename().string() + ".tmp-";
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(savePath).parent_path()))
        if (entry.path().filename().string().compare(0, prefix.size(), prefix) == 0)
            return true;
    return false;
}

}  // namespace

TEST(SaveCrashTest, KilledDuringSavesTheFileHoldsTheConfirmedOrTheNextProgress)
{
    TempDir home;
    ScopedEnv homeVar("HOME", home.GetPath());
    ScopedEnv configVar("XDG_CONFIG_HOME", home.Join(".config"));
    const std::string savePath = home.Join("Documents/Zeru game is Tavrin/slot1");
    {
        std::unique_ptr<Savegame> first(Savegame::LoadOrCreate());
        AddProgress(*first, 1);
        ASSERT_TRUE(first->Save());
    }

    std::mt19937 random(20240611u);
    int onDisk = 1;
    int keptOld = 0, tookNew = 0, temporaryLeft = 0;
    for (int t = 0; t < TRIALS; ++t)
    {
        const int saves = std::uniform_int_distribution<int>(0, 3)(random);
        const double fraction = std::uniform_real_distribution<double>(0.0, 1.0)(random);
        const Trial trial = RunTrial(onDisk, saves, fraction);
        ASSERT_FALSE(trial.childMisbehaved) << "trial " << t;
        ASSERT_FALSE(trial.saveFailed) << "trial " << t;

        if (TemporaryLeft(savePath))
            ++temporaryLeft;
        AssertionRecorder assertions;
        std::unique_ptr<Savegame> loaded(Savegame::LoadOrCreate());
        const int progress = ReadProgress(*loaded);
        ASSERT_TRUE(assertions.IsEmpty()) << "trial " << t << ": " << assertions.GetConditions()[0];
        // Less than confirmed would be lost progress; 0 the fall back to an empty savegame.
        ASSERT_TRUE(progress == trial.confirmed || progress == trial.confirmed + 1)
            << "trial " << t << ": the file holds progress " << progress << ", confirmed " << trial.confirmed << "\n"
            << ReadFileText(savePath);
        ASSERT_GE(progress, onDisk) << "trial " << t;
        const std::string text = ReadFileText(savePath);
        const std::string end = "</TavrinSavegame>\n";
        ASSERT_TRUE(text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0)
            << "trial " << t << ": the file is cut short";
        (progress == trial.confirmed ? keptOld : tookNew)++;
        onDisk = progress;
    }
    std::printf("%d trials: %d kept the confirmed progress, %d already held the next; a temporary file was left "
                "behind %d times; progress on disk at the end: %d levels\n",
                TRIALS, keptOld, tookNew, temporaryLeft, onDisk);
    // The kills have to land inside saves for the test to show anything: before the rename (the
    // old file kept while the new one was being written) as well as after it.
    EXPECT_GT(temporaryLeft, 0);
    EXPECT_GT(tookNew, 0);
    EXPECT_GT(onDisk, TRIALS / 2);
}
