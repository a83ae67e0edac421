// records.h -- how fast and how often each level was played: best times and counts, kept apart from the save
#pragma once

#include <map>
#include <string>

// One level's record. Times are counted in frames of 16 ms; NO_TIME when there is none yet.
struct LevelRecord
{
    static const int NO_TIME = -1;

    int attempts = 0;     // starts and restarts of the level in play
    int completions = 0;  // runs that reached the exit
    int deaths = 0;
    int bestComplete = NO_TIME;    // the fastest completed run
    std::string bestCompleteDate;  // "YYYY-MM-DD" of it; may be empty
    int bestPerfect = NO_TIME;     // the fastest "100% perfect" run
    std::string bestPerfectDate;
};

// One stay in a level, as it is added to the records.
struct LevelRun
{
    int attempts = 0;  // starts, restarts included
    int deaths = 0;
    bool completed = false;
    bool perfect = false;
    int frames = 0;    // of the completed run
    std::string date;  // "YYYY-MM-DD" of today
};

// The records file, "<save folder>/records": our own XML, never the save file. Reading forgives
// what it can: a file that is not a records file at all is copied aside once and started anew, as
// the save is; a bad value loses that value only.
class Records
{
public:
    // Values beyond these are no value the game writes; reading drops them.
    static const int MAX_COUNT = 1000000000;
    static const int MAX_LEVEL_INDEX = 9999;
    static const int MAX_QUESTS = 1000;

    // "<save folder>/records"; empty without a documents folder (nothing is then read or kept).
    static std::string GetDefaultPath();

    // Reads the file: "" when it was read as it is (or is not there), otherwise one line saying
    // what was dropped. unreadable is set when the file is not a records file at all.
    std::string LoadFromFile(const std::string& path, bool* unreadable = nullptr);
    // The file's text: a small XML 1.0 document.
    std::string WriteText() const;

    // The level's record; an empty one when it has none.
    LevelRecord Get(const std::string& questId, int levelIndex) const;
    void Add(const std::string& questId, int levelIndex, const LevelRun& run);
    // Takes in another copy's records: per level the larger counts and the better best times.
    void MergeFrom(const Records& other);
    bool IsEmpty() const { return mQuests.empty(); }

    // Adds the run to the records file at path, merged with what is on disk now (another running
    // copy may have written since): a file the reader refuses is copied aside first. False (with
    // one line on standard error) when it cannot be written; the save file is never touched.
    static bool AddToFile(const std::string& path, const std::string& questId, int levelIndex, const LevelRun& run);
    // The records in the file at path, read forgivingly (the messages go to standard error).
    static Records Load(const std::string& path);

    // Today's date as the records keep it.
    static std::string Today();

private:
    std::map<std::string, std::map<int, LevelRecord>> mQuests;
};
