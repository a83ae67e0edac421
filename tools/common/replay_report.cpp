// replay_report.cpp -- printing a run and holding it against the script's expectations
#include "replay_report.h"

#include "game/game.h"

namespace
{

// The value seen in the run stands on the left, so "expect hurts < 3" holds when the run's hurts
// are below 3. CheckOne passes the script's operator through unchanged.
bool Compare(long long seen, Expectation::Compare compare, long long value)
{
    switch (compare)
    {
    case Expectation::EQUAL: return seen == value;
    case Expectation::NOT_EQUAL: return seen != value;
    case Expectation::LESS: return seen < value;
    case Expectation::LESS_EQUAL: return seen <= value;
    case Expectation::GREATER: return seen > value;
    case Expectation::GREATER_EQUAL: return seen >= value;
    }
    // Reached when compare holds none of the enumerators above; the expectation then counts as not
    // met.
    return false;
}

// The quantity's value in the report; false (with why) when the run has none.
bool FindQuantity(const ReplayReport& report, const PlayedLevel* level, const std::string& quantity, long long& value,
                  std::string& why)
{
    // Answered before the level is looked at, because it is a total of the whole run and must work
    // in a run that played no level.
    if (quantity == "frames")
    {
        value = report.framesRun;
        return true;
    }
    if (!level)
    {
        why = "no level was played";
        return false;
    }
    if (quantity == "frame")
    {
        // Both the value and the reason are filled in before the outcome is known. The caller
        // reads the reason on false and the value on true, so a level that was not completed never
        // offers its completeFrame of 0 as a real frame.
        value = level->completeFrame;
        why = "the level was not completed";
        return level->complete;
    }
    if (quantity == "treasures-left")
        value = level->treasuresLeft;
    else if (quantity == "hurts")
        value = level->hurts;
    else if (quantity == "deaths")
        value = level->deaths;
    else
    {
        // Hearts and position come from the last sighting of the player. Without this test the
        // zeros of a player never seen would satisfy "expect x 0".
        why = "the player was never seen";
        if (!level->playerSeen)
            return false;
        // Whatever is neither hearts nor x is taken as y, which relies on the script parser
        // letting through no name that lacks a branch here.
        value = quantity == "hearts" ? level->playerHearts : quantity == "x" ? level->playerX : level->playerY;
    }
    return true;
}

// Gives an empty string when the expectation is met and otherwise the reason, which
// CheckExpectations puts after the script line. The level is null when none was played, so each
// case has to allow for that.
std::string CheckOne(const ReplayReport& report, const Expectation& expectation)
{
    const PlayedLevel* level = report.GetLastLevel();
    switch (expectation.kind)
    {
    case Expectation::COMPLETE:
    {
        const bool complete = level && level->complete;
        // Equal flags mean failure: a plain "complete" has negated false and fails when complete
        // is false, while "not complete" has it true and fails when complete is true.
        if (complete == expectation.negated)
            return complete ? "the level was completed on frame " + std::to_string(level->completeFrame)
                   : level && level->exitFrame ? "the exit was reached on frame " + std::to_string(level->exitFrame) +
                                                     ", but Escape left the level on frame " +
                                                     std::to_string(level->leftFrame) + ", before it was complete"
                                               : "the level was not completed";
        return std::string();
    }
    case Expectation::THIEF:
    {
        // With no level played this is false, so "expect not thief" holds then.
        const bool thief = level && level->thief;
        if (thief == expectation.negated)
            return thief ? "the thief badge was earned" : "no thief badge";
        return std::string();
    }
    case Expectation::GRADE:
        if (!level || !level->complete)
            return "no grade: the level was not completed";
        // The grade must match exactly: a perfect run (2) does not meet "expect grade complete"
        // (0).
        if (level->grade != expectation.value)
            return "the grade was " + GradeName(level->grade);
        return std::string();
    case Expectation::NUMBER:
    {
        long long seen = 0;
        std::string why;
        if (!FindQuantity(report, level, expectation.quantity, seen, why))
            return why;
        if (!Compare(seen, expectation.compare, expectation.value))
            return "it was " + std::to_string(seen);
        return std::string();
    }
    }
    return "unknown expectation";
}

void PrintLevel(const PlayedLevel& level, FILE* out)
{
    std::fprintf(out, "level: %s \"%s\" (from frame %d)\n", level.path.c_str(), level.title.c_str(), level.startFrame);
    // Completion is tested first, so the line about Escape appears just for a level whose exit was
    // reached without completing it.
    if (level.complete)
        std::fprintf(out, "  complete: yes, on frame %d (level update %d)\n", level.completeFrame, level.levelFrames);
    else if (level.exitFrame)
        std::fprintf(out,
                     "  complete: no: the exit was reached on frame %d (level update %d), but Escape left the level "
                     "in the next frame\n",
                     level.exitFrame, level.levelFrames);
    else
        std::fprintf(out, "  complete: no (%d level updates)\n", level.levelFrames);
    // Zero stands for "not left by Escape", so the line is dropped then.
    if (level.leftFrame)
        std::fprintf(out, "  left by Escape: frame %d\n", level.leftFrame);
    std::fprintf(out, "  treasures left: %d\n", level.treasuresLeft);
    std::fprintf(out, "  times hurt: %d\n", level.hurts);
    std::fprintf(out, "  deaths: %d\n", level.deaths);
    std::fprintf(out, "  grade: %s\n", GradeName(level.grade).c_str());
    std::fprintf(out, "  thief badge: %s\n", level.thief ? "yes" : "no");
    if (!level.playerSeen)
        std::fprintf(out, "  player: never seen\n");
    else
        std::fprintf(out, "  player: x %d y %d %s, %d hearts%s (frame %d)\n", level.playerX, level.playerY,
                     PlayerStateName(level.playerState), level.playerHearts,
                     level.playerPresent ? ""
                     : level.complete    ? ", gone through the exit"
                                         : ", gone",
                     level.playerSeenFrame);
}

}  // namespace

const char* PlayerStateName(int state)
{
    // The order follows the values of PlayerState, which index this table. A new state needs its
    // name here and a higher bound in the test below.
    static const char* NAMES[] = {"stand", "walk", "fall", "jump", "climb"};
    return state >= 0 && state < 5 ? NAMES[state] : "?";
}

std::string GradeName(int grade)
{
    // The range is tested before the cast, so the -1 of an unfinished level becomes "none" and is
    // never turned into a LevelResult.
    if (grade < RESULT_COMPLETE || grade > RESULT_PERFECT)
        return "none";
    return LevelResultName(static_cast<LevelResult>(grade));
}

void PrintReport(const ReplayReport& report, FILE* out)
{
    std::fprintf(out, "frames run: %d%s\n", report.framesRun, report.windowClosed ? " (window closed)" : "");
    if (report.levels.empty())
        std::fprintf(out, "no level played\n");
    for (const PlayedLevel& level : report.levels)
        PrintLevel(level, out);
}

// Failures keep the order of the expectations, and an empty result means that all were met. A
// message reads like "a.txt:7: expect hurts 0: it was 2".
std::vector<std::string> CheckExpectations(const ReplayReport& report, const std::vector<Expectation>& expectations)
{
    std::vector<std::string> failures;
    for (const Expectation& expectation : expectations)
    {
        std::string failure = CheckOne(report, expectation);
        if (!failure.empty())
            failures.push_back(expectation.file + ":" + std::to_string(expectation.line) + ": " + expectation.source +
                               ": " + failure);
    }
    return failures;
}
