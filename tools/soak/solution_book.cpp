// solution_book.cpp -- solution scripts read with the replay tool's own reader and spelt out per frame
#include "solution_book.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/replay_script.h"
#include "game/quest.h"
#include "game/quest_list.h"
#include "utils/messages.h"

namespace fs = std::filesystem;

namespace
{

// The one spelling of a path used for map keys and lookups: "data/levels/./test/level01.xml"
// becomes "data/levels/test/level01.xml". It works on the text alone, so the file need not exist.
std::string Normal(const std::string& path) { return fs::path(path).lexically_normal().string(); }

// Turns steps with a length into one entry per frame: steps of 3 and 2 frames give 5 entries, of
// which 4 remain once the first is dropped. Waits are spelt out at their full length and only
// marked, leaving it to the player of the frames to end them early.
std::vector<FrameInput> SpellOut(const ReplayScript& script)
{
    std::vector<FrameInput> frames;
    const std::vector<ScriptStep>& steps = script.GetSteps();
    for (size_t s = 0; s < steps.size(); ++s)
        for (int i = 0; i < steps[s].frames; ++i)
        {
            const ScriptStep& step = steps[s];
            FrameInput frame;
            frame.keys = step.keys;
            // Keys are held through the whole step, but its text is handed over once; repeated on
            // each frame it would be typed again and again.
            if (i == 0)
                frame.text = step.text;
            frame.untilComplete = step.kind == ScriptStep::WAIT_COMPLETE;
            if (step.kind == ScriptStep::WAIT_UNTIL)
            {
                frame.until = step.until;
                // The step's index tells two waits in a row apart, so that skipping the rest of
                // one does not swallow the next.
                frame.waitStep = static_cast<int>(s);
            }
            frames.push_back(frame);
        }
    // The first frame only shows the new playing screen; the soak's own frame does that.
    if (!frames.empty())
        frames.erase(frames.begin());
    return frames;
}

}  // namespace

// Collects the level files and their solution folders first, then reads each folder once, however
// many levels share it. Solutions are appended to what the book already holds, so a second call
// would add them all again.
void SolutionBook::Load()
{
    QuestList quests;
    std::map<std::string, bool> questLevels;
    std::map<std::string, bool> folders;
    for (int q = 0; q < quests.GetQuestCount(); ++q)
        for (int l = 0; l < quests.GetQuest(q)->GetLevelCount(); ++l)
        {
            const std::string level = Normal(quests.GetQuest(q)->GetLevel(l)->GetFileName());
            questLevels[level] = true;
            // "data/levels/test/level01.xml" gives "data/levels/test/solutions".
            folders[(fs::path(level).parent_path() / "solutions").string()] = true;
        }
    for (const auto& folder : folders)
    {
        // Sorted: the soak's choices follow the order, and a folder's own order is the file system's.
        std::vector<fs::path> scripts;
        // With an error code, a folder that cannot be opened yields an empty listing instead of an
        // exception, so a quest may come without solutions.
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder.first, error))
            if (entry.path().extension() == ".txt")
                scripts.push_back(entry.path());
        std::sort(scripts.begin(), scripts.end());
        for (const fs::path& path : scripts)
        {
            ReplayScript script;
            // The parse has to come first: the mode and level path are only looked at once it has
            // succeeded.
            if (!script.ParseFile(path.string()) || script.GetMode() != ReplayScript::MODE_LEVEL ||
                !questLevels.count(Normal(script.GetLevelPath())))
            {
                PrintMessage("%s left out: no solution of a quest level", path.c_str());
                continue;
            }
            Solution solution;
            solution.name = path.filename().string();
            solution.seed = script.GetSeed();
            solution.frames = SpellOut(script);
            // Other kinds of expectation are passed over, and a repeated one overrides the
            // earlier. Without any, both fields keep their -1.
            for (const Expectation& expectation : script.GetExpectations())
                if (expectation.kind == Expectation::GRADE)
                    solution.expectedGrade = static_cast<int>(expectation.value);
                else if (expectation.kind == Expectation::THIEF)
                    solution.expectedThief = expectation.negated ? 0 : 1;
            // Filed under the level the script names, not under the folder or file name it was
            // found by.
            mSolutions[Normal(script.GetLevelPath())].push_back(solution);
            ++mCount;
        }
    }
}

// Looks up with find, so asking for an unknown level adds no entry. The shared empty vector is
// static because the result is a reference that must outlive the call. Loading again may move the
// solutions and invalidate pointers to them.
const std::vector<Solution>& SolutionBook::Get(const std::string& levelPath) const
{
    static const std::vector<Solution> none;
    auto found = mSolutions.find(Normal(levelPath));
    return found == mSolutions.end() ? none : found->second;
}
