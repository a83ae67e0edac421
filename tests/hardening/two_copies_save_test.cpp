// two_copies_save_test.cpp -- two copies of the game saving in one home at once, killed at random, lose nothing
//
// Each trial forks two savers, A and B, that share one save folder. Each loads the save file as
// the game does and then, save after save, completes one more level of its own quest ("a" or "b")
// and of a quest both play ("s", each with grades and badges of its own), reporting every save
// that returned true. Both are killed with SIGKILL at random moments. The file must then read
// without a failed check, end whole, hold each saver's own quest exactly as far as it confirmed it
// (or one save further: killed after the rename), and hold on every shared level at least the
// grade and badge each saver confirmed. Trials run in a few worker processes at once, each in a
// home of its own, so the thousand of them fit in CI's time.
#include "game/savegame.h"

#include "support/test_support.h"
#include "utils/assert.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{

const int TRIALS = 1000;
const int WORKERS = 4;
// Each home starts afresh after this many trials, and a saver saves at most this many times in a
// trial, so no count nears the reader's limit.
const int TRIALS_PER_HOME = 50;
const int MAX_SAVES_PER_TRIAL = 8;
// The kills land this long at most after the last save the test waited for: a few saves' time.
const int MAX_KILL_DELAY_US = 400;
const int PIPE_TIMEOUT_MS = 20000;
const int SAVE_FAILED = -1;
const int NO_LEVEL = -1;

// What saver `who` (0 for A, 1 for B) records for level i of the shared quest, and of its own.
int SharedGrade(int who, int i) { return (i + who) % 3; }
bool SharedBadge(int who, int i) { return who == 0 ? i % 2 == 0 : i % 5 == 0; }
int OwnGrade(int who, int i) { return (i * (who + 2)) % 3; }
bool OwnBadge(int who, int i) { return (i + who) % 3 == 0; }
const char* OwnQuest(int who) { return who == 0 ? "a" : "b"; }

// What a saver confirms after a save: its own quest's count, and the shared level it graded.
struct Report
{
    int own;
    int sharedLevel;
};

void WriteReport(int fd, Report report)
{
    // 8 bytes to a pipe are written at once; the saver is killed, never interrupted otherwise.
    if (write(fd, &report, sizeof report) != sizeof report)
        _exit(3);
}

// The saver: loads the file, reports "ready" (the count of its own quest it read), then saves one more level of each quest
// at a time, reporting the counts it saved, until it is killed.
[[noreturn]] void SaveForever(int fd, int who)
{
    std::unique_ptr<Savegame> savegame(Savegame::LoadOrCreate());
    WriteReport(fd, {savegame->GetQuestProgress(OwnQuest(who))->GetCompletedLevelsCount(), NO_LEVEL});
    for (int save = 0;; ++save)
    {
        if (save == MAX_SAVES_PER_TRIAL)
            pause();  // until the kill
        QuestProgress* own = savegame->GetQuestProgress(OwnQuest(who));
        own->IncrementCompletedLevelsCount();
        const int ownLevel = own->GetCompletedLevelsCount() - 1;
        own->GetLevelProgress(ownLevel)->SetProgress(OwnGrade(who, ownLevel));
        own->GetLevelProgress(ownLevel)->SetThiefBadge(OwnBadge(who, ownLevel));

        QuestProgress* shared = savegame->GetQuestProgress("s");
        shared->IncrementCompletedLevelsCount();
        const int sharedLevel = shared->GetCompletedLevelsCount() - 1;
        LevelProgress* record = shared->GetLevelProgress(sharedLevel);
        record->SetProgress(std::max(record->GetProgress(), SharedGrade(who, sharedLevel)));
        record->SetThiefBadge(record->HasThiefBadge() || SharedBadge(who, sharedLevel));

        if (savegame->Save())
            WriteReport(fd, {own->GetCompletedLevelsCount(), sharedLevel});
        else
            WriteReport(fd, {SAVE_FAILED, SAVE_FAILED});
    }
}

bool ReadReport(int fd, Report& report, int timeoutMs)
{
    pollfd waitFor = {fd, POLLIN, 0};
    if (poll(&waitFor, 1, timeoutMs) != 1)
        return false;
    return read(fd, &report, sizeof report) == sizeof report;
}

struct Saver
{
    pid_t pid = -1;
    int fd = -1;
    Report confirmed = {0, NO_LEVEL};
    std::vector<int> sharedLevels;  // every shared level it confirmed grading
    bool failed = false;            // a save returned false, or the saver stopped reporting
};

bool StartSaver(Saver& saver, int who)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    std::fflush(nullptr);
    saver.pid = fork();
    if (saver.pid == 0)
    {
        close(fds[0]);
        SaveForever(fds[1], who);
    }
    close(fds[1]);
    saver.fd = fds[0];
    return saver.pid > 0 && ReadReport(saver.fd, saver.confirmed, PIPE_TIMEOUT_MS);
}

void Take(Saver& saver, const Report& report)
{
    if (report.own == SAVE_FAILED)
    {
        saver.failed = true;
        return;
    }
    saver.confirmed = report;
    saver.sharedLevels.push_back(report.sharedLevel);
}

// Kills the saver and takes in what it confirmed up to its end; false when it ended otherwise.
bool Stop(Saver& saver)
{
    kill(saver.pid, SIGKILL);
    int status = 0;
    waitpid(saver.pid, &status, 0);
    Report report;
    while (ReadReport(saver.fd, report, 0))
        Take(saver, report);
    close(saver.fd);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// What is wrong with the save file after a trial; empty when nothing is.
std::string Check(const std::string& savePath, const Saver savers[2])
{
    if (!std::filesystem::exists(savePath))
        return savers[0].confirmed.own + savers[1].confirmed.own == 0 ? "" : "the file is gone";
    const std::string text = ReadFileText(savePath);
    const std::string end = "</TavrinSavegame>\n";
    if (text.size() < end.size() || text.compare(text.size() - end.size(), end.size(), end) != 0)
        return "the file is not whole: " + text;
    AssertionRecorder assertions;
    std::unique_ptr<Savegame> loaded(Savegame::LoadOrCreate());
    if (!assertions.IsEmpty())
        return "the file reads with the failed check " + assertions.GetConditions()[0];
    QuestProgress* shared = loaded->GetQuestProgress("s");
    for (int who = 0; who < 2; ++who)
    {
        const Saver& saver = savers[who];
        QuestProgress* own = loaded->GetQuestProgress(OwnQuest(who));
        const int count = own->GetCompletedLevelsCount();
        if (count != saver.confirmed.own && count != saver.confirmed.own + 1)
            return std::string("quest ") + OwnQuest(who) + " holds " + std::to_string(count) + " levels, " +
                   std::to_string(saver.confirmed.own) + " confirmed";
        for (int i = 0; i < count; ++i)
        {
            const LevelProgress* record = own->GetLevelProgress(i);
            if (record->GetProgress() != OwnGrade(who, i) || record->HasThiefBadge() != OwnBadge(who, i))
                return std::string("quest ") + OwnQuest(who) + " level " + std::to_string(i) + " differs";
        }
        for (int i : saver.sharedLevels)
        {
            const LevelProgress* record = shared->GetLevelProgress(i);
            if (!record)
                return "the shared quest lost level " + std::to_string(i) + " of saver " + std::to_string(who);
            if (record->GetProgress() < SharedGrade(who, i) || (SharedBadge(who, i) && !record->HasThiefBadge()))
                return "shared level " + std::to_string(i) + " lost what saver " + std::to_string(who) + " saved";
        }
    }
    return "";
}

struct Figures
{
    int trials = 0;
    int confirmedSaves = 0;  // saves that returned true, of both savers
    int bothSavedInOneTrial = 0;
    int temporaryLeft = 0;     // a saver was killed between its write and its rename
    int aheadOfConfirmed = 0;  // a saver was killed after its rename, before it could report
};

// A temporary file of a killed saver ("slot1.tmp-<pid>") is beside the save file.
bool TemporaryLeft(const std::string& savePath)
{
    const std::filesystem::path path(savePath);
    const std::string prefix = path.filename().string() + ".tmp-";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(path.parent_path(), error))
        if (entry.path().filename().string().compare(0, prefix.size(), prefix) == 0)
            return true;
    return false;
}

// The count of a saver's own quest in the save file of the current home.
int OwnCountOnDisk(int who)
{
    std::unique_ptr<Savegame> loaded(Savegame::LoadOrCreate());
    return loaded->GetQuestProgress(OwnQuest(who))->GetCompletedLevelsCount();
}

// One worker: `trials` trials in its own home; the first fault found ends it, described in *fault.
Figures RunTrials(int trials, unsigned seed, std::string* fault)
{
    Figures figures;
    std::mt19937 random(seed);
    std::unique_ptr<TempDir> home;
    for (int t = 0; t < trials; ++t)
    {
        if (t % TRIALS_PER_HOME == 0)
        {
            home.reset(new TempDir());
            setenv("HOME", home->GetPath().c_str(), 1);
            setenv("XDG_CONFIG_HOME", home->Join(".config").c_str(), 1);
        }
        Saver savers[2];
        for (int who = 0; who < 2; ++who)
            if (!StartSaver(savers[who], who))
            {
                *fault = "a saver did not start";
                return figures;
            }
        // Up to four saves of the two together, then a kill of each at its own random moment.
        const int saves = std::uniform_int_distribution<int>(0, 4)(random);
        const Report before[2] = {savers[0].confirmed, savers[1].confirmed};
        for (int s = 0; s < saves; ++s)
        {
            Report report;
            const int who = s % 2;
            if (!ReadReport(savers[who].fd, report, PIPE_TIMEOUT_MS))
                savers[who].failed = true;
            else
                Take(savers[who], report);
        }
        const int first = std::uniform_int_distribution<int>(0, 1)(random);
        for (int k = 0; k < 2; ++k)
        {
            std::this_thread::sleep_for(
                std::chrono::microseconds(std::uniform_int_distribution<int>(0, MAX_KILL_DELAY_US)(random)));
            if (!Stop(savers[(first + k) % 2]))
                savers[(first + k) % 2].failed = true;
        }
        for (int who = 0; who < 2; ++who)
            if (savers[who].failed)
            {
                *fault = "trial " + std::to_string(t) + ": saver " + std::to_string(who) + " failed a save or stopped";
                return figures;
            }
        const std::string savePath = home->Join("Documents/Zeru game is Tavrin/slot1");
        if (TemporaryLeft(savePath))
            figures.temporaryLeft++;
        const std::string problem = Check(savePath, savers);
        if (!problem.empty())
        {
            *fault = "trial " + std::to_string(t) + ": " + problem;
            return figures;
        }
        figures.trials++;
        for (int who = 0; who < 2; ++who)
            if (OwnCountOnDisk(who) > savers[who].confirmed.own)
                figures.aheadOfConfirmed++;
        figures.confirmedSaves += savers[0].confirmed.own - before[0].own + savers[1].confirmed.own - before[1].own;
        if (savers[0].confirmed.own > before[0].own && savers[1].confirmed.own > before[1].own)
            figures.bothSavedInOneTrial++;
    }
    return figures;
}

}  // namespace

TEST(TwoCopiesSaveTest, KilledAtRandomTheyNeverLeaveABadFileNorLoseALevel)
{
    struct Worker
    {
        pid_t pid;
        int fd;
    };
    std::vector<Worker> workers;
    for (int w = 0; w < WORKERS; ++w)
    {
        int fds[2];
        ASSERT_EQ(0, pipe(fds));
        std::fflush(nullptr);
        const pid_t pid = fork();
        if (pid == 0)
        {
            close(fds[0]);
            std::string fault;
            const Figures figures = RunTrials(TRIALS / WORKERS, 20270103u + w, &fault);
            const std::string message = std::to_string(figures.trials) + " " + std::to_string(figures.confirmedSaves) +
                                        " " + std::to_string(figures.bothSavedInOneTrial) + " " +
                                        std::to_string(figures.temporaryLeft) + " " +
                                        std::to_string(figures.aheadOfConfirmed) + " " + fault;
            if (write(fds[1], message.data(), message.size()) < 0)
                _exit(4);
            _exit(0);
        }
        close(fds[1]);
        ASSERT_GT(pid, 0);
        workers.push_back({pid, fds[0]});
    }
    Figures total;
    for (const Worker& worker : workers)
    {
        std::string message;
        char buffer[4096];
        ssize_t got;
        while ((got = read(worker.fd, buffer, sizeof buffer)) > 0)
            message.append(buffer, static_cast<size_t>(got));
        close(worker.fd);
        int status = 0;
        waitpid(worker.pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << message;
        Figures figures;
        char fault[4096] = "";
        ASSERT_GE(std::sscanf(message.c_str(), "%d %d %d %d %d %4095[^\n]", &figures.trials, &figures.confirmedSaves,
                              &figures.bothSavedInOneTrial, &figures.temporaryLeft, &figures.aheadOfConfirmed, fault),
                  5)
            << message;
        EXPECT_STREQ("", fault);
        total.trials += figures.trials;
        total.confirmedSaves += figures.confirmedSaves;
        total.bothSavedInOneTrial += figures.bothSavedInOneTrial;
        total.temporaryLeft += figures.temporaryLeft;
        total.aheadOfConfirmed += figures.aheadOfConfirmed;
    }
    std::printf("%d trials of two savers: %d saves confirmed, both saved in %d trials; killed between write and "
                "rename in %d, after the rename before the report %d times\n",
                total.trials, total.confirmedSaves, total.bothSavedInOneTrial, total.temporaryLeft,
                total.aheadOfConfirmed);
    EXPECT_EQ(TRIALS, total.trials);
    // The savers have to overlap, and the kills to land inside saves, for the trials to show anything.
    EXPECT_GT(total.bothSavedInOneTrial, TRIALS / 4);
    EXPECT_GT(total.temporaryLeft, 0);
    EXPECT_GT(total.aheadOfConfirmed, 0);
}
