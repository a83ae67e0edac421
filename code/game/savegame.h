// savegame.h -- the player's progress in every quest, kept in the save file "slot1"
//
// The three record classes live together because they are the three element kinds of one file
// format and are only ever read and written as a whole.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

class TiXmlDocument;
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

    // Takes in what another copy of the game saved for the same quest: the larger completed
    // count and, level by level, the better grade and either badge.
    void MergeFrom(QuestProgress& other);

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

    // Writes the whole progress, through ReplaceFileLocked (utils/durable_file.h): under the save
    // folder's lock, the file on disk is read again and what another running copy of the game
    // saved in it is merged into this progress (per level the better grade and either badge, per
    // quest the larger count; quests this run does not know are kept), then the file is replaced
    // in one step. Through a symbolic link, the file it points at is replaced and the link stays;
    // a link to anything but a regular file or a new name is refused. A file the reader refuses is
    // first copied aside (see KeepUnreadableCopy). The text written is read back by the reader
    // before it replaces anything, and must give the same progress. False, with one line on
    // stderr, when the file could not be written, the user may not write it, or the copy could not
    // be made; the progress stays in memory then.
    bool Save();

    // True when the file at path is a save file that LoadOrCreate would take (nothing is kept).
    static bool IsValidFile(const std::string& path);

    // The quest's progress; an empty record is created and kept when it has none yet. Never null.
    QuestProgress* GetQuestProgress(const std::string& questId);

    const std::string& GetPath() const { return mPath; }  // "<save folder>/slot1"

private:
    explicit Savegame(const std::string& path);

    bool LoadFromFile();
    bool LoadFromDocument(const TiXmlDocument& doc);
    void MergeFrom(Savegame& other);
    void DropUnwritableRecords();
    std::string WriteText();
    bool ReadsBackTheSame(const std::string& text);
    bool ComposeSave(const std::string& file, std::string* text, std::string* why);
    bool KeepUnreadableCopy(const std::string& file, std::string* why);

    std::string mPath;
    // The file the reader refused at load, as stat saw it: while it is that very file, a save
    // copies it aside without reading it again (which would report its faults a second time).
    struct FileStamp
    {
        unsigned long long device = 0, inode = 0, size = 0;
        long long seconds = 0, nanoseconds = 0;
        bool operator==(const FileStamp& other) const;
    };
    static bool StampOf(const std::string& file, FileStamp* stamp);
    bool mRefusedAtLoad = false;
    FileStamp mRefusedStamp;
    std::map<std::string, std::unique_ptr<QuestProgress>> mQuestProgressMap;
};
