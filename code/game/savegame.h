// savegame.h -- the player's progress in every quest, kept in the save file "slot1"
//
// The three record classes live together because they are the three element kinds of one file
// format and are only ever read and written as a whole.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

class TiXmlElement;

// No quest has this many levels. A saved count or record list beyond it means a broken file, and
// would otherwise make every save create and write that many records.
const int MAX_COMPLETED_LEVELS = 1000;

// The saved outcome of one completed level.
class LevelProgress
{
public:
    LevelProgress();  // result 0 (complete), no badge

    // A record read from a "LevelProgress" element; null (after a failed check) when it is invalid.
    static LevelProgress* Create(const TiXmlElement* element);

    int GetProgress() const { return mProgress; }  // best LevelResult reached, 0 to 2
    void SetProgress(int progress) { mProgress = progress; }
    bool HasThiefBadge() const { return mThiefBadge; }
    void SetThiefBadge(bool thiefBadge) { mThiefBadge = thiefBadge; }

    // Fills the record from element; false when the element is not a valid level record.
    bool LoadFromXml(const TiXmlElement* element);

private:
    int mProgress;
    bool mThiefBadge;
};

// The saved progress of one quest: how many levels are done in order, and their records.
class QuestProgress
{
public:
    explicit QuestProgress(const std::string& questId);  // count 0, no records

    // A record read from a "QuestProgress" element; null (after a failed check) when it is invalid.
    static QuestProgress* Create(const TiXmlElement* element);

    const std::string& GetQuestId() const { return mQuestId; }
    // Levels 0 .. count - 1 are done; level count is the next one to play.
    int GetCompletedLevelsCount() const { return mCompletedLevelsCount; }
    void IncrementCompletedLevelsCount();
    // The record of a completed level, created (0, no badge) when it has none yet; null when
    // levelNum is outside 0 .. completed count - 1.
    LevelProgress* GetLevelProgress(int levelNum);

    // Fills the record from element; false when the element is not a valid quest record.
    bool LoadFromXml(const TiXmlElement* element);

private:
    std::string mQuestId;
    int mCompletedLevelsCount;
    std::vector<std::unique_ptr<LevelProgress>> mLevelProgressList;
};

// Every quest's progress, and the save file it comes from and goes to.
class Savegame
{
public:
    // Reads the save file from the save folder (creating the folder when needed); a missing or
    // broken file gives empty progress. Never null; the caller owns the result.
    static Savegame* LoadOrCreate();

    // Writes the whole progress. The file is replaced in one step (a temporary file in the same
    // folder, flushed to disk, renamed over it), so a failed or interrupted save leaves the old
    // file as it was; through a symbolic link, the file it points at is replaced and the link
    // stays. A file the reader refused is first copied aside (see KeepUnreadableCopy). False when
    // the file could not be written, the user may not write it, or the copy could not be made;
    // the progress stays in memory then.
    bool Save();

    // True when the file at path is a save file that LoadOrCreate would take (nothing is kept).
    static bool IsValidFile(const std::string& path);

    // The quest's progress; an empty record is created and kept when it has none yet. Never null.
    QuestProgress* GetQuestProgress(const std::string& questId);

    const std::string& GetPath() const { return mPath; }  // "<save folder>/slot1"

private:
    explicit Savegame(const std::string& path);

    bool LoadFromFile();
    std::string WriteText();
    bool KeepUnreadableCopy(const std::string& file);

    std::string mPath;
    // The file at mPath was there but refused by the reader, and is not yet copied aside.
    bool mUnreadableFileToKeep = false;
    std::map<std::string, std::unique_ptr<QuestProgress>> mQuestProgressMap;
};
