// records.cpp -- reading the records file forgivingly, adding runs, merging copies, writing it whole
#include "game/records.h"

#include "platform/platform.h"
#include "utils/durable_file.h"
#include "utils/messages.h"
#include "utils/paths.h"
#include "utils/xml_file.h"

#include <tinyxml.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace
{

// The leading slash lets GetDefaultPath append this name straight to the save folder's path.
const char* const RECORDS_FILE_NAME = "/records";
const char* const ROOT_NAME = "TavrinRecords";
const char* const QUEST_NAME = "Quest";
const char* const LEVEL_NAME = "Level";
const size_t MAX_REPORTED = 5;

// A count or a time as the file gives it: digits only, within MAX_COUNT.
bool ParseNumber(const char* text, int& value)
{
    // A null or empty text fails here, so callers can pass a missing attribute directly. The
    // length limit comes before atoll, so the number fits a long long: "9999999999" gets through
    // here and is then refused as greater than MAX_COUNT. On failure value keeps what it had.
    if (!text || !*text || std::strlen(text) > 10 || std::strspn(text, "0123456789") != std::strlen(text))
        return false;
    long long number = std::atoll(text);
    if (number > Records::MAX_COUNT)
        return false;
    value = static_cast<int>(number);
    return true;
}

// "YYYY-MM-DD", digits where digits go.
bool IsDate(const std::string& text)
{
    // The shape alone is tested, not the calendar. A text that passes holds nothing but digits and
    // dashes, so WriteText can put it in an attribute without escaping.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return false;
    for (size_t i = 0; i < text.size(); i++)
        if (i != 4 && i != 7 && (text[i] < '0' || text[i] > '9'))
            return false;
    return true;
}

// The better of two best times: the smaller one that exists, with its date.
void KeepBetter(int& time, std::string& date, int otherTime, const std::string& otherDate)
{
    // NO_TIME is -1 and would win a plain "smaller" comparison, so it is ruled out on both sides
    // before the times are compared.
    if (otherTime == LevelRecord::NO_TIME)
        return;
    // An equal time does not replace the old one, so the date of the first run that reached it
    // stays.
    if (time == LevelRecord::NO_TIME || otherTime < time)
    {
        time = otherTime;
        date = otherDate;
    }
}

// Gathers what LoadFromFile and ReadLevel drop, so that one damaged file gives one line of report
// instead of a message per value.
class Problems
{
public:
    void Add(const std::string& problem) { mList.push_back(problem); }
    std::string Join() const
    {
        std::string text;
        for (size_t i = 0; i < mList.size() && i < MAX_REPORTED; i++)
            text += (i > 0 ? ", " : "") + mList[i];
        // With seven problems, five are spelled out and the text ends in " and 2 more".
        if (mList.size() > MAX_REPORTED)
            text += " and " + std::to_string(mList.size() - MAX_REPORTED) + " more";
        return text;
    }
    bool IsEmpty() const { return mList.empty(); }

private:
    std::vector<std::string> mList;
};

// An id the file can hold so that it reads back as the same text: whole UTF-8 characters (a cut
// one would take the closing quote with it) and no control character (XML 1.0 allows none of
// them, a zero ends the text, a line end comes back as another).
bool IsKeepableId(const std::string& id)
{
    for (size_t i = 0; i < id.size();)
    {
        // Plain char may be signed; without the cast, bytes from 0x80 up could turn negative and
        // be taken for control characters.
        const unsigned char c = static_cast<unsigned char>(id[i]);
        if (c < 0x20 || c == 0x7f)
            return false;
        // The high bits of the first byte give the character's length: 0xC3 >> 5 is 0x6, so two
        // bytes; 0xE2 >> 4 is 0xe, so three. A continuation byte in first place, such as 0x80,
        // matches no pattern and gives 0.
        const size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
        // This must come before the loop below, which reads up to length - 1 bytes past i.
        if (length == 0 || i + length > id.size())
            return false;
        for (size_t k = 1; k < length; k++)
            if ((static_cast<unsigned char>(id[i + k]) & 0xc0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

// One level element into its record; a bad value is dropped alone.
void ReadLevel(const TiXmlElement* element, LevelRecord& record, Problems& problems)
{
    // Pairs an attribute name with the field it fills, so one loop reads all the numbers.
    struct Count
    {
        const char* name;
        int* value;
    };
    const Count counts[] = {{"Attempts", &record.attempts},
                            {"Completions", &record.completions},
                            {"Deaths", &record.deaths},
                            {"BestComplete", &record.bestComplete},
                            {"BestPerfect", &record.bestPerfect}};
    for (const Count& count : counts)
    {
        // A missing attribute is no problem: the field keeps its default, 0 or NO_TIME. A bad one
        // is reported and leaves the default too, since ParseNumber writes on success alone.
        const char* text = element->Attribute(count.name);
        if (text && !ParseNumber(text, *count.value))
            problems.Add(std::string(count.name) + " \"" + std::string(text).substr(0, 24) + "\"");
    }
    // A best time of no frames is none the game can make.
    if (record.bestComplete == 0)
        record.bestComplete = LevelRecord::NO_TIME;
    if (record.bestPerfect == 0)
        record.bestPerfect = LevelRecord::NO_TIME;
    struct Date
    {
        const char* name;
        std::string* value;
        bool hasTime;
    };
    // hasTime is worked out here, so this table must stay below the lines that turn a time of 0
    // into NO_TIME. A date without a usable time is then reported and dropped.
    const Date dates[] = {{"BestCompleteDate", &record.bestCompleteDate, record.bestComplete != LevelRecord::NO_TIME},
                          {"BestPerfectDate", &record.bestPerfectDate, record.bestPerfect != LevelRecord::NO_TIME}};
    for (const Date& date : dates)
    {
        const char* text = element->Attribute(date.name);
        if (!text)
            continue;
        if (IsDate(text) && date.hasTime)
            *date.value = text;
        else
            problems.Add(std::string(date.name) + " \"" + std::string(text).substr(0, 24) + "\"");
    }
}

}  // namespace

std::string Records::GetDefaultPath()
{
    // The empty path carries the meaning "keep no records": LoadFromFile reads nothing for it and
    // AddToFile returns false at once.
    if (GetDocumentsFolder().empty())
        return "";
    return GetSaveFolder() + RECORDS_FILE_NAME;
}

std::string Records::LoadFromFile(const std::string& path, bool* unreadable)
{
    // Cleared before any early return, so a missing or refused file leaves this object empty
    // rather than holding earlier records.
    mQuests.clear();
    if (unreadable)
        *unreadable = false;
    // A missing file is not unreadable: AddToFile then starts from empty records and has nothing
    // to copy aside.
    if (path.empty() || !FileExists(path))
        return "";
    TiXmlDocument doc;
    const bool parsed = LoadXmlFile(doc, path);
    const TiXmlElement* root = doc.FirstChildElement();
    // A file that parsed only in part is refused even if its root looks right. AddToFile writes
    // back what was read, so accepting half a file would lose the other half without a copy.
    if (!parsed || !root || root->ValueStr() != ROOT_NAME)
    {
        if (unreadable)
            *unreadable = true;
        return "Records: " + path + " is not a records file";
    }
    Problems problems;
    for (const TiXmlElement* quest = root->FirstChildElement(); quest; quest = quest->NextSiblingElement())
    {
        const char* id = quest->Attribute("Id");
        if (quest->ValueStr() != QUEST_NAME || !id)
        {
            problems.Add("an element that is no quest");
            continue;
        }
        if (!IsKeepableId(id))
        {
            problems.Add("a quest whose id cannot be written back as it is");
            continue;
        }
        // The limit counts distinct ids, so a further element for a quest already held is still
        // read when the map is full. The first new id beyond it ends the reading, with a single
        // report.
        if (mQuests.size() >= static_cast<size_t>(MAX_QUESTS) && !mQuests.count(id))
        {
            problems.Add("quests beyond " + std::to_string(MAX_QUESTS));
            break;
        }
        // Two elements with the same id share this map, so their levels are joined.
        std::map<int, LevelRecord>& levels = mQuests[id];
        for (const TiXmlElement* level = quest->FirstChildElement(); level; level = level->NextSiblingElement())
        {
            int index = 0;
            // The order matters: index is compared with the limit after ParseNumber has accepted
            // it. It cannot be negative, because a minus sign is not a digit.
            if (level->ValueStr() != LEVEL_NAME || !ParseNumber(level->Attribute("Index"), index) ||
                index > MAX_LEVEL_INDEX)
            {
                problems.Add("a level without a good index");
                continue;
            }
            // The first entry for a level wins. This is tested before levels[index] below, which
            // would create the entry.
            if (levels.count(index))
            {
                problems.Add("level " + std::to_string(index) + " given twice");
                continue;
            }
            ReadLevel(level, levels[index], problems);
        }
    }
    return problems.IsEmpty() ? "" : "Records: ignored in " + path + ": " + problems.Join();
}

std::string Records::WriteText() const
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    text += "<!-- Tavrin's records. Times are in frames of 16 ms. -->\n";
    text += std::string("<") + ROOT_NAME + ">\n";
    // std::map iterates in key order, so the same records give the same text whatever order they
    // were added in.
    for (const auto& quest : mQuests)
    {
        text += std::string("  <") + QUEST_NAME + " Id=\"" + EscapeXmlAttribute(quest.first) + "\">\n";
        for (const auto& entry : quest.second)
        {
            const LevelRecord& r = entry.second;
            text += std::string("    <") + LEVEL_NAME + " Index=\"" + std::to_string(entry.first) + "\" Attempts=\"" +
                    std::to_string(r.attempts) + "\" Completions=\"" + std::to_string(r.completions) + "\" Deaths=\"" +
                    std::to_string(r.deaths) + "\"";
            // NO_TIME is left out rather than written as "-1", which ParseNumber would refuse. A
            // date goes out only beside its time, as ReadLevel demands.
            if (r.bestComplete != LevelRecord::NO_TIME)
                text += " BestComplete=\"" + std::to_string(r.bestComplete) + "\"" +
                        (r.bestCompleteDate.empty() ? "" : " BestCompleteDate=\"" + r.bestCompleteDate + "\"");
            if (r.bestPerfect != LevelRecord::NO_TIME)
                text += " BestPerfect=\"" + std::to_string(r.bestPerfect) + "\"" +
                        (r.bestPerfectDate.empty() ? "" : " BestPerfectDate=\"" + r.bestPerfectDate + "\"");
            text += " />\n";
        }
        text += std::string("  </") + QUEST_NAME + ">\n";
    }
    text += std::string("</") + ROOT_NAME + ">\n";
    return text;
}

LevelRecord Records::Get(const std::string& questId, int levelIndex) const
{
    // find is used rather than operator[], so asking about a level never played adds no empty
    // record to the file.
    auto quest = mQuests.find(questId);
    if (quest == mQuests.end())
        return LevelRecord();
    auto level = quest->second.find(levelIndex);
    return level == quest->second.end() ? LevelRecord() : level->second;
}

namespace
{
// Adds without going past what the file can hold.
void AddCount(int& count, int more)
{
    // Comparing with the room left avoids overflowing int: at 999999990 with 20 more, 20 exceeds
    // the 10 left and the count stops at MAX_COUNT. Zero and negative additions change nothing.
    if (more > 0)
        count = more > Records::MAX_COUNT - count ? Records::MAX_COUNT : count + more;
}
}  // namespace

void Records::Add(const std::string& questId, int levelIndex, const LevelRun& run)
{
    // The same limits as in LoadFromFile; a record beyond them would be written and then dropped
    // at the next reading.
    if (levelIndex < 0 || levelIndex > MAX_LEVEL_INDEX)
        return;
    if (!mQuests.count(questId) && mQuests.size() >= static_cast<size_t>(MAX_QUESTS))
        return;
    // Creates the quest and the level when they are new, so it has to follow both limit checks.
    LevelRecord& record = mQuests[questId][levelIndex];
    AddCount(record.attempts, run.attempts);
    AddCount(record.deaths, run.deaths);
    // An abandoned run still counts its attempts and deaths; completions and times need the exit.
    if (!run.completed)
        return;
    AddCount(record.completions, 1);
    // A level finished before its first update (only a test makes one) has no time to keep.
    if (run.frames < 1)
        return;
    // Capped so that ParseNumber accepts the time when the file is read again.
    const int frames = run.frames > MAX_COUNT ? MAX_COUNT : run.frames;
    KeepBetter(record.bestComplete, record.bestCompleteDate, frames, run.date);
    // A perfect run competes for both best times, since it is also a completed one.
    if (run.perfect)
        KeepBetter(record.bestPerfect, record.bestPerfectDate, frames, run.date);
}

void Records::MergeFrom(const Records& other)
{
    for (const auto& quest : other.mQuests)
        for (const auto& entry : quest.second)
        {
            if (!mQuests.count(quest.first) && mQuests.size() >= static_cast<size_t>(MAX_QUESTS))
                return;
            LevelRecord& mine = mQuests[quest.first][entry.first];
            const LevelRecord& theirs = entry.second;
            // The larger count is taken, not the sum, because both copies may hold the same runs:
            // 10 and 12 attempts give 12. Merging the same copy twice therefore changes nothing.
            mine.attempts = std::max(mine.attempts, theirs.attempts);
            mine.completions = std::max(mine.completions, theirs.completions);
            mine.deaths = std::max(mine.deaths, theirs.deaths);
            KeepBetter(mine.bestComplete, mine.bestCompleteDate, theirs.bestComplete, theirs.bestCompleteDate);
            KeepBetter(mine.bestPerfect, mine.bestPerfectDate, theirs.bestPerfect, theirs.bestPerfectDate);
        }
}

Records Records::Load(const std::string& path)
{
    Records records;
    const std::string report = records.LoadFromFile(path);
    // The report can quote text from the file, so it is passed as an argument and not as the
    // format.
    if (!report.empty())
        PrintMessage("%s", report.c_str());
    return records;
}

namespace
{

// The refused file, copied to "records.unreadable-YYYYMMDD-HHMMSS" (never over an earlier copy).
bool KeepUnreadableCopy(const std::string& path)
{
    const std::string copy = CopyAside(path, path);
    if (copy.empty())
        return false;
    PrintMessage("Records: %s could not be read; it is kept as %s", path.c_str(), copy.c_str());
    return true;
}

}  // namespace

bool Records::AddToFile(const std::string& path, const std::string& questId, int levelIndex, const LevelRun& run)
{
    if (path.empty())
        return false;
    // Read, added to and written under the folder's lock: a second running copy waits, and its
    // own addition then starts from ours.
    auto compose = [&](const std::string& file, std::string* text, std::string* why)
    {
        Records records;
        bool unreadable = false;
        const std::string report = records.LoadFromFile(file, &unreadable);
        if (!report.empty())
            PrintMessage("%s", report.c_str());
        // What the reader refused is not lost: without a copy, the file stays as it is.
        if (unreadable && !KeepUnreadableCopy(file))
        {
            *why = "it could not be read, nor copied aside";
            return false;
        }
        // After a refused file records is empty, so the new file starts with this run alone.
        records.Add(questId, levelIndex, run);
        *text = records.WriteText();
        return true;
    };
    std::string file, why;
    if (!ReplaceFileLocked(path, compose, &file, &why))
    {
        PrintMessage("Records: not written: %s keeps its old records (%s)", file.c_str(), why.c_str());
        return false;
    }
    // The browser keeps the folder only once it is written back.
    if (!SyncSaveFolder())
        PrintMessage("Records: %s written, but not kept by the browser", path.c_str());
    // Still true when the sync failed: the file itself was written, and the message above is the
    // only sign.
    return true;
}

std::string Records::Today()
{
    time_t now = time(nullptr);
    struct tm local;
    char text[16];
    // The date needs 11 bytes with its ending zero, so 16 are enough. Should the clock fail, the
    // empty date does not stop a best time from being kept; WriteText just leaves the date out.
    if (!localtime_r(&now, &local) || strftime(text, sizeof text, "%Y-%m-%d", &local) == 0)
        return "";
    return text;
}
