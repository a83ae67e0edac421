// savegame.cpp -- reading and writing the save file
#include "game/savegame.h"

#include "utils/assert.h"
#include "utils/paths.h"
#include "utils/xml_file.h"

#include <fcntl.h>
#include <tinyxml.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

// ---- LevelProgress ------------------------------------------------------------

LevelProgress::LevelProgress() : mProgress(0), mThiefBadge(false) {}

LevelProgress* LevelProgress::Create(const TiXmlElement* element)
{
    LevelProgress* levelProgress = new LevelProgress();
    if (!levelProgress->LoadFromXml(element)) {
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
    if (!questProgress->LoadFromXml(element)) {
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
    while ((int)mLevelProgressList.size() <= levelNum)
        mLevelProgressList.emplace_back(new LevelProgress());
    ASSERT(levelNum >= 0 && levelNum < (int)mLevelProgressList.size());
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
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if ((int)mLevelProgressList.size() >= MAX_COMPLETED_LEVELS)
            return false;
        LevelProgress* levelProgress = LevelProgress::Create(child);
        if (!levelProgress)
            return false;
        mLevelProgressList.emplace_back(levelProgress);
    }
    return true;
}

// ---- Savegame -----------------------------------------------------------------

static const char* const SAVE_FILE_NAME = "/slot1";
// Beside the save file, so the final rename stays within one file system.
static const char* const TEMPORARY_SUFFIX = ".tmp";

Savegame::Savegame(const std::string& path) : mPath(path) {}

Savegame* Savegame::LoadOrCreate()
{
    CreateFolder(GetSaveFolder());
    std::string path = GetSaveFolder() + SAVE_FILE_NAME;
    Savegame* savegame = new Savegame(path);
    if (savegame->LoadFromFile())
        return savegame;
    // A missing, damaged or foreign file: start afresh; the next save replaces it.
    delete savegame;
    return new Savegame(path);
}

bool Savegame::LoadFromFile()
{
    // A parse error is not fatal by itself: whatever elements were read are examined below.
    TiXmlDocument doc;
    LoadXmlFile(doc, mPath);

    const TiXmlElement* root = doc.FirstChildElement();
    if (!root || root->ValueStr() != "TavrinSavegame")
        return false;
    for (const TiXmlElement* child = root->FirstChildElement(); child; child = child->NextSiblingElement()) {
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

// The id as an attribute value that reads back as the same text.
static std::string EscapeXml(const std::string& text)
{
    std::string escaped;
    for (char c : text) {
        switch (c) {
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

std::string Savegame::WriteText()
{
    std::string text = "<TavrinSavegame>\n";
    for (auto& entry : mQuestProgressMap) {
        QuestProgress* questProgress = entry.second.get();
        int count = questProgress->GetCompletedLevelsCount();
        text += "<QuestProgress QuestId=\"" + EscapeXml(questProgress->GetQuestId()) +
                "\" CompletedLevelsCount=\"" + std::to_string(count) + "\">\n";
        for (int levelNum = 0; levelNum < count; ++levelNum) {
            const LevelProgress* levelProgress = questProgress->GetLevelProgress(levelNum);
            text += "<LevelProgress Progress=\"" + std::to_string(levelProgress->GetProgress()) +
                    "\" ThiefBadge=\"" + (levelProgress->HasThiefBadge() ? "1" : "0") + "\" />\n";
        }
        text += "</QuestProgress>\n";
    }
    text += "</TavrinSavegame>\n";
    return text;
}

// Writes all of text to fd, retrying short writes; false on any error.
static bool WriteAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        ssize_t written = write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += (size_t)written;
    }
    return true;
}

// Writes text to path and flushes it to the disk; false (and no file left) on any failure.
static bool WriteFileDurably(const std::string& path, const std::string& text)
{
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool ok = WriteAll(fd, text) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (!ok)
        unlink(path.c_str());
    return ok;
}

// Makes a finished rename survive a power cut; the save itself has already succeeded.
static void FlushFolder(const std::string& folder)
{
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

bool Savegame::Save()
{
    std::string temporaryPath = mPath + TEMPORARY_SUFFIX;
    if (!WriteFileDurably(temporaryPath, WriteText()))
        return false;
    if (rename(temporaryPath.c_str(), mPath.c_str()) != 0) {
        unlink(temporaryPath.c_str());
        return false;
    }
    FlushFolder(DirectoryOf(mPath));
    return true;
}
