// savegame.cpp -- reading and writing the save file
#include "game/savegame.h"
#include "platform/platform.h"

#include "utils/assert.h"
#include "utils/durable_file.h"
#include "utils/messages.h"
#include "utils/paths.h"
#include "utils/xml_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <tinyxml.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

// ---- LevelProgress ------------------------------------------------------------

LevelProgress::LevelProgress() : mProgress(0), mThiefBadge(false) {}

LevelProgress* LevelProgress::Create(const TiXmlElement* element)
{
    LevelProgress* levelProgress = new LevelProgress();
    if (!levelProgress->LoadFromXml(element))
    {
        ASSERT(false);
        delete levelProgress;
        return nullptr;
    }
    return levelProgress;
}

bool LevelProgress::LoadFromXml(const TiXmlElement* element)
{
    if (element->ValueStr() != "LevelProgress")
        return false;
    int progress;
    if (element->QueryIntAttribute("Progress", &progress) != TIXML_SUCCESS || progress < 0 || progress > 2)
        return false;
    // The badge came later than the result; files without it simply have none.
    int thiefBadge = 0;
    element->QueryIntAttribute("ThiefBadge", &thiefBadge);
    mProgress = progress;
    mThiefBadge = thiefBadge != 0;
    return true;
}

// ---- QuestProgress ------------------------------------------------------------

QuestProgress::QuestProgress(const std::string& questId) : mQuestId(questId), mCompletedLevelsCount(0) {}

QuestProgress* QuestProgress::Create(const TiXmlElement* element)
{
    QuestProgress* questProgress = new QuestProgress("null");
    if (!questProgress->LoadFromXml(element))
    {
        ASSERT(false);
        delete questProgress;
        return nullptr;
    }
    return questProgress;
}

void QuestProgress::IncrementCompletedLevelsCount() { ++mCompletedLevelsCount; }

LevelProgress* QuestProgress::GetLevelProgress(int levelNum)
{
    if (levelNum < 0 || levelNum >= mCompletedLevelsCount)
        return nullptr;
    while (static_cast<int>(mLevelProgressList.size()) <= levelNum)
        mLevelProgressList.emplace_back(new LevelProgress());
        // The check's text is the one reported, cast and all.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
    ASSERT(levelNum >= 0 && levelNum < (int)mLevelProgressList.size());
#pragma GCC diagnostic pop
    return mLevelProgressList[levelNum].get();
}

bool QuestProgress::LoadFromXml(const TiXmlElement* element)
{
    if (element->ValueStr() != "QuestProgress")
        return false;
    const std::string* questId = element->Attribute(std::string("QuestId"));
    int count;
    if (!questId || element->QueryIntAttribute("CompletedLevelsCount", &count) != TIXML_SUCCESS)
        return false;
    // The game only ever counts up from 0, one level at a time.
    if (count < 0 || count > MAX_COMPLETED_LEVELS)
        return false;
    mQuestId = *questId;
    mCompletedLevelsCount = count;
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
    {
        if (static_cast<int>(mLevelProgressList.size()) >= MAX_COMPLETED_LEVELS)
            return false;
        LevelProgress* levelProgress = LevelProgress::Create(child);
        if (!levelProgress)
            return false;
        mLevelProgressList.emplace_back(levelProgress);
    }
    return true;
}

void QuestProgress::MergeFrom(QuestProgress& other)
{
    const int count = std::max(mCompletedLevelsCount, other.mCompletedLevelsCount);
    const int mine = mCompletedLevelsCount;
    mCompletedLevelsCount = count;
    for (int levelNum = 0; levelNum < std::min(count, other.mCompletedLevelsCount); ++levelNum)
    {
        const LevelProgress* theirs = other.GetLevelProgress(levelNum);
        LevelProgress* ours = GetLevelProgress(levelNum);
        // Levels this run has not completed yet take the other copy's record as it is.
        if (levelNum >= mine)
            *ours = LevelProgress();
        ours->SetProgress(std::max(ours->GetProgress(), theirs->GetProgress()));
        ours->SetThiefBadge(ours->HasThiefBadge() || theirs->HasThiefBadge());
    }
}

// ---- Savegame -----------------------------------------------------------------

namespace
{

const char* const SAVE_FILE_NAME = "/slot1";

}  // namespace

Savegame::Savegame(const std::string& path) : mPath(path) {}

namespace
{

// A regular file (through links) is there, whatever the reader thought of it.
bool IsRegularFile(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

Savegame* Savegame::LoadOrCreate()
{
    CreateFolder(GetSaveFolder());
    std::string path = GetSaveFolder() + SAVE_FILE_NAME;
    Savegame* savegame = new Savegame(path);
    if (savegame->LoadFromFile())
        return savegame;
    // A missing, damaged or foreign file: start afresh. The next save replaces it, but a file
    // that is there then and still refused is copied aside first, so whatever progress it held
    // can still be recovered.
    delete savegame;
    Savegame* fresh = new Savegame(path);
    fresh->mRefusedAtLoad = StampOf(path, &fresh->mRefusedStamp);
    return fresh;
}

bool Savegame::FileStamp::operator==(const FileStamp& other) const
{
    return device == other.device && inode == other.inode && size == other.size && seconds == other.seconds &&
           nanoseconds == other.nanoseconds;
}

// False when nothing is there (through links).
bool Savegame::StampOf(const std::string& file, FileStamp* stamp)
{
    struct stat info;
    if (stat(file.c_str(), &info) != 0)
        return false;
    stamp->device = info.st_dev;
    stamp->inode = info.st_ino;
    stamp->size = static_cast<unsigned long long>(info.st_size);
    stamp->seconds = info.st_mtim.tv_sec;
    stamp->nanoseconds = info.st_mtim.tv_nsec;
    return true;
}

bool Savegame::LoadFromFile()
{
    // A parse error is not fatal by itself: whatever elements were read are examined below.
    TiXmlDocument doc;
    LoadXmlFile(doc, mPath);
    return LoadFromDocument(doc);
}

bool Savegame::LoadFromDocument(const TiXmlDocument& doc)
{
    const TiXmlElement* root = doc.FirstChildElement();
    if (!root || root->ValueStr() != "TavrinSavegame")
        return false;
    for (const TiXmlElement* child = root->FirstChildElement(); child; child = child->NextSiblingElement())
    {
        if (child->ValueStr() != "QuestProgress")
            continue;
        QuestProgress* questProgress = QuestProgress::Create(child);
        if (!questProgress)
            return false;
        ASSERT(mQuestProgressMap.find(questProgress->GetQuestId()) == mQuestProgressMap.end());
        mQuestProgressMap[questProgress->GetQuestId()].reset(questProgress);
    }
    return true;
}

void Savegame::MergeFrom(Savegame& other)
{
    for (auto& entry : other.mQuestProgressMap)
    {
        std::unique_ptr<QuestProgress>& ours = mQuestProgressMap[entry.first];
        if (!ours)
            ours.reset(new QuestProgress(entry.first));
        ours->MergeFrom(*entry.second);
    }
}

QuestProgress* Savegame::GetQuestProgress(const std::string& questId)
{
    std::unique_ptr<QuestProgress>& questProgress = mQuestProgressMap[questId];
    if (!questProgress)
        questProgress.reset(new QuestProgress(questId));
    return questProgress.get();
}

std::string Savegame::WriteText()
{
    std::string text = "<TavrinSavegame>\n";
    for (auto& entry : mQuestProgressMap)
    {
        QuestProgress* questProgress = entry.second.get();
        int count = questProgress->GetCompletedLevelsCount();
        text += "<QuestProgress QuestId=\"" + EscapeXmlAttribute(questProgress->GetQuestId()) +
                "\" CompletedLevelsCount=\"" + std::to_string(count) + "\">\n";
        for (int levelNum = 0; levelNum < count; ++levelNum)
        {
            const LevelProgress* levelProgress = questProgress->GetLevelProgress(levelNum);
            text += "<LevelProgress Progress=\"" + std::to_string(levelProgress->GetProgress()) + "\" ThiefBadge=\"" +
                    (levelProgress->HasThiefBadge() ? "1" : "0") + "\" />\n";
        }
        text += "</QuestProgress>\n";
    }
    text += "</TavrinSavegame>\n";
    return text;
}

// Copies file, the save file the reader refused, to "slot1.unreadable-YYYYMMDD-HHMMSS" beside the
// save file (with "-2", "-3", ... when that name is taken: an earlier copy is never overwritten) and
// names the copy on stderr. False, with the reason in *why, when no copy could be made.
bool Savegame::KeepUnreadableCopy(const std::string& file, std::string* why)
{
    const std::string copy = CopyAside(file, mPath);
    if (!copy.empty())
    {
        PrintMessage("the save file %s could not be read; it is kept as %s", mPath.c_str(), copy.c_str());
        return true;
    }
    *why =
        std::string("the save file could not be read, and no copy of it could be made (") + std::strerror(errno) + ")";
    return false;
}

namespace
{

// An id with a control character cannot be written so that it reads back the same: a line end
// comes back as another one, a zero ends the text, and XML 1.0 allows none of the others. No
// quest can have such an id (add-ons are refused for it), so its record would be no one's.
bool IsWritableId(const std::string& id)
{
    for (unsigned char c : id)
        if (c < 0x20 || c == 0x7f)
            return false;
    return true;
}

}  // namespace

// Leaves out the records whose id cannot be written, with one line each.
void Savegame::DropUnwritableRecords()
{
    for (auto it = mQuestProgressMap.begin(); it != mQuestProgressMap.end();)
    {
        if (IsWritableId(it->first))
        {
            ++it;
            continue;
        }
        PrintMessage("the progress of quest \"%s\" is left out of the save file: its id has a control character",
                     it->first.substr(0, 64).c_str());
        it = mQuestProgressMap.erase(it);
    }
}

// The text, read by the reader as the game would read the file, gives this progress again.
bool Savegame::ReadsBackTheSame(const std::string& text)
{
    TiXmlDocument doc;
    Savegame readBack(mPath);
    return ParseXmlText(doc, text) && readBack.LoadFromDocument(doc) && readBack.WriteText() == text;
}

// Under the lock: what is on disk now joins this run's progress, and the whole is written.
bool Savegame::ComposeSave(const std::string& file, std::string* text, std::string* why)
{
    FileStamp stamp;
    const bool refusedBefore = mRefusedAtLoad && StampOf(file, &stamp) && stamp == mRefusedStamp;
    Savegame onDisk(file);
    if (!refusedBefore && onDisk.LoadFromFile())
        MergeFrom(onDisk);
    else if (IsRegularFile(file) && !KeepUnreadableCopy(file, why))
        return false;  // the refused file's bytes are kept before anything replaces them
    mRefusedAtLoad = false;
    DropUnwritableRecords();
    *text = WriteText();
    if (!ReadsBackTheSame(*text))
    {
        *why = "the progress would not read back as it is";
        return false;
    }
    return true;
}

bool Savegame::IsValidFile(const std::string& path)
{
    Savegame savegame(path);
    return savegame.LoadFromFile();
}

bool Savegame::Save()
{
    std::string file;
    std::string why;
    const bool replaced = ReplaceFileLocked(
        mPath,
        [this](const std::string& target, std::string* text, std::string* reason)
        { return ComposeSave(target, text, reason); },
        &file, &why);
    if (!replaced)
    {
        // One line saying which file keeps the old progress, and why the new one is not saved.
        PrintMessage("progress not saved: %s cannot be replaced (%s)", file.c_str(), why.c_str());
        return false;
    }
    // Where the platform keeps the folder in a store of its own (the browser's), the save counts
    // once it is there.
    if (!SyncSaveFolder())
    {
        PrintMessage("progress not saved: %s could not be stored", file.c_str());
        return false;
    }
    return true;
}
