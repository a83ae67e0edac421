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

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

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
    // A missing, damaged or foreign file: start afresh; the next save replaces it, but a file that
    // was there is copied aside first, so whatever progress it held can still be recovered.
    delete savegame;
    Savegame* fresh = new Savegame(path);
    fresh->mUnreadableFileToKeep = IsRegularFile(path);
    return fresh;
}

bool Savegame::LoadFromFile()
{
    // A parse error is not fatal by itself: whatever elements were read are examined below.
    TiXmlDocument doc;
    LoadXmlFile(doc, mPath);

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

QuestProgress* Savegame::GetQuestProgress(const std::string& questId)
{
    std::unique_ptr<QuestProgress>& questProgress = mQuestProgressMap[questId];
    if (!questProgress)
        questProgress.reset(new QuestProgress(questId));
    return questProgress.get();
}

namespace
{

// The id as an attribute value that reads back as the same text.
std::string EscapeXml(const std::string& text)
{
    std::string escaped;
    for (char c : text)
    {
        switch (c)
        {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&apos;"; break;
        default: escaped += c; break;
        }
    }
    return escaped;
}

}  // namespace

std::string Savegame::WriteText()
{
    std::string text = "<TavrinSavegame>\n";
    for (auto& entry : mQuestProgressMap)
    {
        QuestProgress* questProgress = entry.second.get();
        int count = questProgress->GetCompletedLevelsCount();
        text += "<QuestProgress QuestId=\"" + EscapeXml(questProgress->GetQuestId()) + "\" CompletedLevelsCount=\"" +
                std::to_string(count) + "\">\n";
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

namespace
{

// More links than this in a row are a loop.
const int MAX_LINK_HOPS = 40;

// The file a save replaces: the save file itself, or the file a symbolic link by its name points
// at, through any chain of links (a dangling one names the file to create). Empty for a loop.
std::string ReplacedFile(const std::string& path)
{
    std::string current = path;
    for (int hop = 0; hop < MAX_LINK_HOPS; ++hop)
    {
        char target[4096];
        ssize_t length = readlink(current.c_str(), target, sizeof target);
        if (length < 0)
            return current;
        if (length == static_cast<ssize_t>(sizeof target))
            return "";
        std::string next(target, static_cast<size_t>(length));
        current = next[0] == '/' ? next : DirectoryOf(current) + "/" + next;
    }
    return "";
}

// The user may replace the file: it is not there yet, or it opens for writing (a read-only save
// file is the user's wish to keep it as it is). Opened without truncating, and without waiting
// should it be a named pipe.
bool MayReplace(const std::string& file)
{
    int fd = open(file.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT;
    close(fd);
    return true;
}

// "YYYYMMDD-HHMMSS" of the local time now.
std::string TimeStamp()
{
    time_t now = time(nullptr);
    struct tm local;
    char text[32];
    if (!localtime_r(&now, &local) || strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local) == 0)
        return "0";
    return text;
}

// Attempts at a free name for the copy of an unreadable file within the same second.
const int MAX_COPY_NAMES = 100;

}  // namespace

// Copies file, the save file the reader refused, to "slot1.unreadable-YYYYMMDD-HHMMSS" beside the
// save file (with "-2", "-3", ... when that name is taken: an earlier copy is never overwritten) and
// names the copy on stderr. False when no copy could be made.
bool Savegame::KeepUnreadableCopy(const std::string& file)
{
    const std::string base = mPath + ".unreadable-" + TimeStamp();
    for (int attempt = 1; attempt <= MAX_COPY_NAMES; ++attempt)
    {
        const std::string copy = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        if (CopyFileDurably(file, copy))
        {
            PrintMessage("the save file %s could not be read; it is kept as %s", mPath.c_str(), copy.c_str());
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    PrintMessage("progress not saved: the save file %s could not be read, and no copy of it could be made (%s)",
                 mPath.c_str(), std::strerror(errno));
    return false;
}

namespace
{

// One line on stderr saying which file keeps the old progress, and why the new one is not saved.
bool SaveFailed(const std::string& file, int error)
{
    PrintMessage("progress not saved: %s cannot be replaced (%s)", file.c_str(), std::strerror(error));
    return false;
}

}  // namespace

bool Savegame::IsValidFile(const std::string& path)
{
    Savegame savegame(path);
    return savegame.LoadFromFile();
}

bool Savegame::Save()
{
    // Through a link, its target is replaced, so the link keeps pointing at the progress.
    const std::string file = ReplacedFile(mPath);
    if (file.empty())
        return SaveFailed(mPath, ELOOP);
    if (!MayReplace(file))
        return SaveFailed(file, errno);
    // The refused file's bytes are kept before anything replaces them.
    if (mUnreadableFileToKeep && IsRegularFile(file) && !KeepUnreadableCopy(file))
        return false;
    mUnreadableFileToKeep = false;
    // Written beside the file as "<file>.tmp" and renamed over it.
    if (!ReplaceFileDurably(file, WriteText()))
        return SaveFailed(file, errno);
    // Where the platform keeps the folder in a store of its own (the browser's), the save counts
    // once it is there.
    if (!SyncSaveFolder())
    {
        PrintMessage("progress not saved: %s could not be stored", file.c_str());
        return false;
    }
    return true;
}
