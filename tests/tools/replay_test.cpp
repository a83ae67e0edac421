// replay_test.cpp -- the replay tool run on small levels: its script reader, its report and
// expectations, its pictures, the sameness of its runs, and a recording played back
#include "e2e/x_session.h"
#include "support/png_io.h"
#include "support/test_support.h"
#include "tools/run_tool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace
{

// Level map characters: the tile-layer id and the marker-layer id of a cell.
const std::map<char, std::pair<std::string, std::string>>& Legend()
{
    // Built once, on the first call. Most characters fill just one of the two layers; 'S' and 'X'
    // fill both, so the player starts on top of a spike or an exit tile. Rows are looked up with
    // at(), which throws on a character that is not listed here, so a typing slip in a drawn level
    // ends that test with an exception rather than a wrong level.
    static const std::map<char, std::pair<std::string, std::string>> legend = {
        {'.', {"empty", "empty"}},          {'#', {"wall", "empty"}},   {'$', {"treasure", "empty"}},
        {'^', {"hurt", "empty"}},           {'k', {"key", "empty"}},    {'E', {"exit", "empty"}},
        {'P', {"empty", "start"}},          {'S', {"hurt", "start"}},   {'X', {"exit", "start"}},
        {'B', {"empty", "bullet"}},         {'K', {"empty", "knight"}}, {'8', {"empty", "eightball"}},
        {'f', {"empty", "spell_fireball"}},
    };
    return legend;
}

// A game folder of its own for the tool (--root): the fixture tile set, levels drawn as
// character maps, scripts. Pictures are left out unless a test paints one, so nothing but what
// a test asks for shows on screen.
class ReplayTool : public ::testing::Test
{
protected:
    // Each test gets fresh folders, so the tile set has to be copied in before any level can be
    // built; the test that removes it again shows the tool stopping with exit code 3.
    void SetUp() override { mRoot.WriteFile("data/tileset.xml", ReadFileText(FixturePath("levels/game/tileset.xml"))); }

    // Writes data/levels/<name>.xml from rows of legend characters; returns its path for scripts.
    std::string Level(const std::string& name, const std::vector<std::string>& rows)
    {
        // Both strings grow cell by cell in the same order, left to right and top to bottom, so
        // the n-th id of one belongs to the same cell as the n-th id of the other. The size comes
        // from the number of rows and the length of the first one: rows must not be empty, and
        // every row must be as long as the first. {"###", "#P#", "###"} gives 3 by 3 and nine ids
        // in each layer.
        std::string tiles, markers;
        for (const std::string& row : rows)
            for (char c : row)
            {
                tiles += Legend().at(c).first + " ";
                markers += Legend().at(c).second + " ";
            }
        std::ostringstream xml;
        xml << "<tilemap tilecountx=\"" << rows[0].size() << "\" tilecounty=\"" << rows.size() << "\">\n"
            << "<tiles layer=\"0\">" << tiles << "</tiles>\n<tiles layer=\"1\">" << markers << "</tiles>\n</tilemap>\n";
        // The path is relative to the game folder, which is how a script's level line names it. A
        // name may hold a folder, as "test/one" does. Loops over cases reuse one name, so each
        // call must replace the level of the case before.
        const std::string path = "data/levels/" + name + ".xml";
        mRoot.WriteFile(path, xml.str());
        return path;
    }

    // Scripts live outside the game folder, so a level path is normally not found beside the
    // script and is taken from the game folder instead. The returned path matters too: the tool
    // puts it in front of its messages, and tests look for it there.
    std::string Script(const std::string& name, const std::string& text) { return mScripts.WriteFile(name, text); }

    // The options are a copy, so the two insertions leave the caller's list alone. The game folder
    // goes in front and the script last, with the test's own options, and their values, kept
    // together in between. Tests that call RunTool directly give up this --root.
    ToolRun Replay(const std::string& script, std::vector<std::string> options = {})
    {
        options.insert(options.begin(), {"--root", mRoot.GetPath()});
        options.push_back(script);
        return RunTool("replay", options);
    }

    // Runs the script with a trace and returns the trace's lines.
    std::string Trace(const std::string& script, const std::string& traceName, std::vector<std::string> options = {})
    {
        // The trace goes beside the scripts under a name the caller picks. Runs that are to be
        // compared need different names, or at least must be read before the next one writes.
        const std::string trace = mScripts.Join(traceName);
        options.insert(options.end(), {"--trace", trace});
        ToolRun run = Replay(script, options);
        // An ASSERT cannot be used in a function that returns a value, so a failed run is noted
        // here and the function goes on to read the trace.
        EXPECT_EQ(0, run.exitCode) << run.output;
        return ReadFileText(trace);
    }

    // Two folders rather than one, so that a test decides which of the two places a file is found
    // in.
    TempDir mRoot;
    TempDir mScripts;
};

// ---- the script reader ---------------------------------------------------------------------

TEST_F(ReplayTool, ReadsEveryInstructionOfAWellFormedScript)
{
    // The lines only need to be well formed, not to make sense together: the run could not have
    // both the perfect and the treasures grade. The text line reaches the reader as a\x20b\\, an
    // escaped space and an escaped backslash, and it has a frame after it because typed text
    // without one is a mistake.
    const std::string script =
        Script("good.txt", "# a comment line, then every kind of instruction\n"
                           "seed 1234\n"
                           "level data/levels/somewhere.xml   # the level need not exist to be read\n"
                           "\n"
                           "right 40\n"
                           "left+space 1\n"
                           "space\n"
                           "ctrl 1\n"
                           "rctrl+lctrl 2\n"
                           "up+down+r+escape+pageup+pagedown+return+q+7 1\n"
                           "wait 60\n"
                           "wait complete 900\n"
                           "type mercy\n"
                           "text a\\x20b\\\\\n"
                           "right 1\n"
                           "repeat 3\n"
                           "  repeat 2\n"
                           "    right 1\n"
                           "  end\n"
                           "end\n"
                           "expect complete\n"
                           "expect not thief\n"
                           "expect grade perfect\n"
                           "expect grade treasures\n"
                           "expect treasures-left 0\n"
                           "expect hurts = 0\n"
                           "expect frame <= 900\n"
                           "expect frames > 3\n"
                           "expect x >= -3\n"
                           "expect y != 7\n"
                           "expect deaths < 1\n"
                           "expect hearts == 3\n");
    // With --check the script is read and not played, so neither the missing level nor the
    // contradicting expectations matter. A good script must print nothing at all.
    ToolRun run = RunTool("replay", {"--check", script});
    EXPECT_EQ(0, run.exitCode) << run.output;
    EXPECT_EQ("", run.output);
}

// Every case is a script with one thing wrong in it, and the tool must name the line where it
// stands. For a block that is never closed that is the line of its repeat, not the end of the
// file; a script with neither level nor program has no such line, so its message follows the colon
// directly.
TEST_F(ReplayTool, NamesTheLineOfEveryMistake)
{
    struct Case
    {
        const char* name;
        const char* text;
        const char* error;  // expected in the output, after "<script>:"
    };
    const Case cases[] = {
        {"misspelt key", "level a.xml\nrigth 4\n", "2: unknown instruction or key 'rigth'"},
        {"unknown key in a chord", "level a.xml\nleft+jump 2\n", "2: unknown key 'jump'"},
        {"upper-case key", "level a.xml\nLeft 2\n", "2: unknown instruction or key 'Left'"},
        {"empty key in a chord", "level a.xml\nleft+ 2\n", "2: unknown key ''"},
        {"zero frames", "level a.xml\nright 0\n", "2: '0' is not a count from 1 to"},
        {"negative frames", "level a.xml\nright -3\n", "2: '-3' is not a count"},
        {"too many frames", "level a.xml\nwait 1000001\n", "2: '1000001' is not a count from 1 to 1000000"},
        {"two counts", "level a.xml\nright 4 5\n", "2: a key line is keys joined by '+'"},
        {"wait without count", "level a.xml\nwait\n", "2: wait needs a number of frames"},
        {"wait complete without count", "level a.xml\nwait complete\n", "2: wait needs a number"},
        {"repeat left open", "level a.xml\nright 1\nrepeat 2\nright 1\n", "3: repeat without end"},
        {"end alone", "level a.xml\nend\n", "2: end without repeat"},
        {"level and program", "level a.xml\n\nprogram\n",
         "3: second choice of level or program (the first is on line 1)"},
        {"level without path", "level\n", "1: level needs the path"},
        {"two seeds", "seed 1\nseed 2\nlevel a.xml\n", "2: second seed (the first is on line 1)"},
        {"seed not a number", "seed x\nlevel a.xml\n", "1: seed needs one number"},
        {"seed beyond 32 bits", "seed 4294967296\nlevel a.xml\n", "1: seed needs one number"},
        {"unknown grade", "level a.xml\nexpect grade great\n", "2: expect grade needs one of"},
        {"negated grade", "level a.xml\nexpect not grade perfect\n", "2: 'not' goes only with complete and thief"},
        {"words after complete", "level a.xml\nexpect complete soon\n", "2: expect complete takes nothing"},
        {"number that is none", "level a.xml\nexpect hurts <= many\n", "2: 'many' is not a whole number"},
        {"unknown comparison", "level a.xml\nexpect hurts => 2\n", "2: expect hurts needs a number"},
        {"unknown quantity", "level a.xml\nexpect speed 3\n", "2: unknown expectation 'speed'"},
        {"bad escape", "level a.xml\ntype a\\q\n", "2: bad escape in typed text"},
        {"character zero", "level a.xml\ntype \\x00\n", "2: \\x00 is no character a key can type"},
        {"two words typed", "level a.xml\ntype two words\n", "2: type needs one word"},
        {"text with no frame after it", "level a.xml\nright 1\ntext ab\n", "3: typed text needs a frame after it"},
        {"text before a repeat", "level a.xml\ntext ab\nrepeat 2\nright 1\nend\n",
         "3: typed text must be followed by a frame before"},
        {"text at the end of a block", "level a.xml\nrepeat 2\ntext ab\nend\n",
         "4: typed text must be followed by a frame inside"},
        {"repeats beyond every limit", "level a.xml\nrepeat 100000\nrepeat 100000\nwait 1000\nend\nend\n",
         "5: the script runs longer than 10000000 frames"},
        {"neither level nor program", "# nothing to play\nright 1\n", " the script names neither a level"},
        {"until with no condition", "level a.xml\nwait until\n", "2: until needs a condition"},
        {"until an unknown kind", "level a.xml\nwait until dragon left-of 40\n", "2: until needs 'clear DIST' or"},
        {"until an unknown side", "level a.xml\nright until knight behind 40 9\n",
         "2: 'behind' is none of left-of, right-of, above, below"},
        {"until a place that is no number", "level a.xml\nwait until any slime above top\n",
         "2: 'top' is not a level coordinate"},
        {"until clear with no distance", "level a.xml\nwait until clear\n", "2: until clear needs a distance"},
        {"until clear at a negative distance", "level a.xml\nwait until clear -4 10\n",
         "2: until clear needs a distance"},
        {"until for no frame", "level a.xml\nwait until clear 8 0\n", "2: '0' is not a count from 1 to"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string script = Script("bad.txt", c.text);
        ToolRun run = RunTool("replay", {"--check", script});
        // The exit codes these tests tell apart: 0 when all held, 1 when the run was played but an
        // expectation, a wait or the perfect grade failed, 2 when the script or the command line
        // was refused, and 3 when a level or a picture stopped the run.
        EXPECT_EQ(2, run.exitCode) << run.output;
        // Only the start of each message is compared, together with path and line number, so the
        // end of a message can be reworded without touching the table.
        EXPECT_NE(std::string::npos, run.output.find(script + ":" + c.error)) << run.output;
    }
}

TEST_F(ReplayTool, ReportsEveryMistakeOfAScriptAtOnce)
{
    const std::string script = Script("bad.txt", "level a.xml\nrigth 1\nwait 1\nleft 0\n");
    ToolRun run = RunTool("replay", {"--check", script});
    EXPECT_EQ(2, run.exitCode);
    EXPECT_NE(std::string::npos, run.output.find(script + ":2: ")) << run.output;
    EXPECT_EQ(std::string::npos, run.output.find(script + ":3: ")) << run.output;
    EXPECT_NE(std::string::npos, run.output.find(script + ":4: ")) << run.output;
}

TEST_F(ReplayTool, RefusesABadCommandLine)
{
    // The script itself is well formed, so a refusal can come only from the arguments. Its level
    // does not exist: a run that got as far as opening it would end with 3 and not with the 2
    // expected below.
    const std::string script = Script("good.txt", "level a.xml\nwait 1\n");
    // The lines cover no script at all, a zero and an unreadable frame number, an empty item in a
    // list, an unknown option, two scripts, an option with its value missing, and a recording that
    // has no level, two choices of what to play, or a script besides.
    const std::vector<std::vector<std::string>> lines = {
        {},
        {"--png-every", "0", script},
        {"--png-frames", "3,,4", script},
        {"--png-frames", "x", script},
        {"--unknown", script},
        {script, script},
        {"--record", "out.txt"},  // neither level nor program
        {"--record", "out.txt", "--level", "a.xml", "--program"},
        {"--record", "out.txt", "--level", "a.xml", script},
        {"--out"},
    };
    for (const auto& arguments : lines)
    {
        ToolRun run = RunTool("replay", arguments);
        EXPECT_EQ(2, run.exitCode) << run.output;
        EXPECT_NE(std::string::npos, run.output.find("usage: replay")) << run.output;
    }
}

// ---- runs and their reports ----------------------------------------------------------------

TEST_F(ReplayTool, ReportsWhatTheRunShowedAndHoldsItsExpectations)
{
    // A case checks the same run twice over: the expect lines are judged by the tool and show in
    // its exit code, while the report lines are looked up in what it printed. A wrong report is
    // thus caught even when the expectations held.
    struct Case
    {
        const char* name;
        std::vector<std::string> rows;
        const char* script;                    // after the level line
        std::vector<const char*> reportLines;  // each expected in the output
    };
    // Some numbers, worked out: the nested repeats run 3 * (2 * 2 + 1) = 15 frames. Typing bonk
    // takes a frame for each character, 4 + 2 = 6, while text takes none of its own, so only the 2
    // waited frames count. On spikes the three hearts are gone within 300 frames; after the
    // restart the new player stands on them again and is hurt at once, which makes 4 hurts, 1
    // death and 2 hearts left.
    const Case cases[] = {
        {"every treasure unhurt with the key left is perfect and a thief's",
         {"###########", "#P..$..E.k#", "###########"},
         "right 200\nexpect complete\nexpect grade perfect\nexpect thief\nexpect treasures-left 0\nexpect hurts 0\n",
         {"  complete: yes, on frame ", "  grade: 100% perfect", "  thief badge: yes", "  times hurt: 0",
          "gone through the exit"}},
        {"a treasure out of reach leaves the grade at complete and earns no badge",
         {"###########", "#$#########", "#P.....E.k#", "###########"},
         "right 200\nexpect complete\nexpect grade complete\nexpect not thief\nexpect treasures-left 1\n",
         {"  grade: complete", "  treasures left: 1", "  thief badge: no"}},
        {"spikes on the way cost a heart and the perfect grade",
         {"##########", "#P..^..E.#", "##########"},
         "right 200\nexpect grade treasures\nexpect hurts 1\n",
         {"  grade: 100% treasures", "  times hurt: 1"}},
        {"casting a fireball costs no heart",
         {"#######", "#Pff..#", "#######"},
         "wait 2\nctrl 1\nwait 5\nexpect hurts 0\nexpect hearts 3\n",
         {"  times hurt: 0"}},
        {"a taken key earns no badge",
         {"##########", "#P.k..E..#", "##########"},
         "right 200\nexpect grade perfect\nexpect not thief\n",
         {"  thief badge: no"}},
        {"standing on spikes loses a heart every 120 frames until the last",
         {"#####", "#S..#", "#####"},
         "wait 400\nexpect not complete\nexpect hurts 3\nexpect deaths 1\nexpect hearts 0\n",
         {"  complete: no", "  times hurt: 3", "  deaths: 1", "0 hearts, gone"}},
        {"a typed zap ends the player within its own update, and that counts as a death",
         {"#####", "#P..#", "#####"},
         "wait 2\ntype zap\nwait 5\nexpect hurts 1\nexpect deaths 1\nexpect hearts 0\n",
         {"  times hurt: 1", "  deaths: 1", "0 hearts, gone"}},
        {"restarting after death brings a new player with full hearts",
         {"#####", "#S..#", "#####"},
         "wait 300\nr 1\nwait 10\nexpect hurts 4\nexpect deaths 1\nexpect hearts 2\n",
         {"2 hearts"}},
        // The player leaves through the exit in the same update, so it is gone when the level is read.
        {"a hurt in the update that reaches the exit is counted",
         {"#####", "#X..#", "#####"},
         "text yelp\nwait 3\nexpect complete\nexpect hurts 1\nexpect grade treasures\n",
         {"  times hurt: 1", "  grade: 100% treasures"}},
        // Hurt once, then down to one heart, and onto the spikes while blinking: the blinking ends
        // in the update that steps onto the exit beside them, so the spikes take the last heart there.
        {"a death in the update that reaches the exit is counted",
         {"#######", "#P.^E.#", "#######"},
         "text yelp\nwait 2\ntext grand\nwait 83\nright 100\n"
         "expect complete\nexpect hurts 2\nexpect deaths 1\nexpect hearts 0\n",
         {"  times hurt: 2", "  deaths: 1", "0 hearts, gone through the exit"}},
        {"a level starting on its exit is complete on its first update, in the run's second frame",
         {"#####", "#X..#", "#####"},
         "wait complete 500\nwait 3\nexpect frame 2\nexpect frames 5\n",
         {"  complete: yes, on frame 2 (level update 1)"}},
        {"waiting for completion gives up after its frames",
         {"######", "#P..E#", "######"},
         "wait complete 50\nexpect frames 50\nexpect not complete\n",
         {"frames run: 50"}},
        {"repeat blocks run their lines as often as they say",
         {"######", "#P..E#", "######"},
         "repeat 3\nrepeat 2\nleft 2\nend\nwait 1\nend\nexpect frames 15\n",
         {"frames run: 15"}},
        {"a word typed one character a frame reaches the player standing still",
         {"######", "#P..E#", "######"},
         "type bonk\nwait 2\nexpect hearts 10\nexpect frames 6\n",
         {"10 hearts"}},
        {"characters given as text all arrive in one frame",
         {"######", "#P..E#", "######"},
         "text bo\ntext nk\nwait 2\nexpect hearts 10\nexpect frames 2\n",
         {"10 hearts"}},
        {"a word typed while walking does nothing yet",
         {"##########", "#P.......#", "##########"},
         "text bonk\nright 20\nexpect hearts 3\n",
         {"3 hearts"}},
        {"a word typed while walking acts once the player stands",
         {"##########", "#P.......#", "##########"},
         "text bonk\nright 20\nwait 2\nexpect hearts 10\n",
         {"10 hearts"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string level = Level("case", c.rows);
        ToolRun run = Replay(Script("case.txt", "level " + level + "\n" + c.script));
        EXPECT_EQ(0, run.exitCode) << run.output;
        for (const char* line : c.reportLines)
            EXPECT_NE(std::string::npos, run.output.find(line)) << "missing \"" << line << "\" in\n" << run.output;
    }
}

// The playing screen reads Escape before it looks at the level: Escape in the frame after the exit
// was reached leaves for the level selection, and the level complete screen never grades or saves.
TEST_F(ReplayTool, EscapeThatWinsOverTheExitIsReportedAsLeavingTheLevel)
{
    // The player starts on the exit, so it is reached in the level's first update, which is run
    // frame 2. The wait for completion ends there and the Escape after it falls on frame 3, just
    // ahead of the level complete screen.
    const std::string level = Level("exit", {"#####", "#X..#", "#####"});
    ToolRun left = Replay(Script("left.txt", "level " + level +
                                                 "\nwait complete 50\nescape 1\nwait 2\n"
                                                 "expect not complete\nexpect complete\nexpect grade complete\n"));
    EXPECT_EQ(1, left.exitCode) << left.output;
    const char* lines[] = {
        "  complete: no: the exit was reached on frame 2 (level update 1), but Escape left the level in the next "
        "frame\n",
        "  left by Escape: frame 3\n",
        "  grade: none\n",
        ("left.txt:6: expect complete: the exit was reached on frame 2, but Escape left the level on frame 3, before "
         "it was complete\n"),
        "left.txt:7: expect grade complete: no grade: the level was not completed\n",
        "expectations: 1 of 3 held",
    };
    for (const char* line : lines)
        EXPECT_NE(std::string::npos, left.output.find(line)) << "missing \"" << line << "\" in\n" << left.output;

    // Escape a frame later comes after the level complete screen has taken over: complete.
    ToolRun stayed = Replay(Script("stayed.txt", "level " + level +
                                                     "\nwait complete 50\nwait 1\nescape 1\nwait 2\n"
                                                     "expect complete\nexpect grade perfect\n"));
    // One more waited frame moves Escape from frame 3 to frame 4. That single frame decides
    // between no grade and a perfect one, so the two scripts together pin down the moment of the
    // change.
    EXPECT_EQ(0, stayed.exitCode) << stayed.output;
    EXPECT_EQ(std::string::npos, stayed.output.find("left by Escape")) << stayed.output;
}

// A script stops on the frame its level reaches the exit; the grade it reports is still the level
// complete screen's, which grades and saves the run in the run's home in the frame after.
TEST_F(ReplayTool, TheGradeIsTheOneTheLevelCompleteScreenSaved)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> rows;
        const char* saved;  // in the save file the screen wrote
        const char* grade;  // in the report
    };
    // In both levels the exit is two cells from the start, so one script with the same frame
    // numbers serves both. What differs is the treasure: on the way in the first level, behind the
    // exit in the second, where the player never gets to it.
    const Case cases[] = {
        {"every treasure unhurt, the key left",
         {"#######", "#P$E.k#", "#######"},
         "Progress=\"2\" ThiefBadge=\"1\"",
         "  grade: 100% perfect\n  thief badge: yes\n"},
        {"a treasure left",
         {"########", "#P.E.$k#", "########"},
         "Progress=\"0\" ThiefBadge=\"0\"",
         "  grade: complete\n  thief badge: no\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A home for each case, so that the second case does not find the progress saved by the
        // first.
        TempDir home;
        // Twenty frames of walking reach the exit in the script's last frame, 21.
        ToolRun run =
            Replay(Script("exit.txt", "level " + Level("exit", c.rows) + "\nright 21\n"), {"--home", home.GetPath()});
        EXPECT_EQ(0, run.exitCode) << run.output;
        EXPECT_NE(std::string::npos, run.output.find("  complete: yes, on frame 21 ")) << run.output;
        // Grade and badge are searched as one piece of text, so they must also stand on
        // neighbouring lines in this order.
        EXPECT_NE(std::string::npos, run.output.find(c.grade)) << run.output;
        // The frames the screen needed are not the script's: the report counts the script's own.
        EXPECT_NE(std::string::npos, run.output.find("frames run: 21\n")) << run.output;
        // The save is read after the tool has ended. It exists only if the tool let the level
        // complete screen run past the script's last frame, since the script itself stops on the
        // frame that reaches the exit.
        const std::string save = ReadFileText(home.Join("Documents/Zeru game is Tavrin/slot1"));
        EXPECT_NE(std::string::npos, save.find(c.saved)) << save;
    }
}

TEST_F(ReplayTool, PrintsEachExpectationThatFailsWithItsLine)
{
    // Nothing is pressed, so the player stays where it started and the level is never completed.
    const std::string level = Level("short", {"######", "#P..E#", "######"});
    const std::string script = Script("fails.txt", "level " + level +
                                                       "\n"
                                                       "wait 10\n"
                                                       "expect complete\n"
                                                       "expect frames 11\n"
                                                       "expect grade perfect\n"
                                                       "expect frame <= 900\n"
                                                       "expect hurts 0\n"
                                                       "expect x > 1000\n");
    ToolRun run = Replay(script);
    EXPECT_EQ(1, run.exitCode) << run.output;
    // The quantity frame is the frame of completion, while frames counts the frames run. That is
    // why frame <= 900 fails although just 10 frames were played: without a completion there is no
    // number to compare.
    const char* failures[] = {
        ":3: expect complete: the level was not completed",
        ":4: expect frames 11: it was 10",
        ":5: expect grade perfect: no grade: the level was not completed",
        ":6: expect frame <= 900: the level was not completed",
        ":8: expect x > 1000: it was ",
    };
    for (const char* failure : failures)
        EXPECT_NE(std::string::npos, run.output.find(script + failure)) << failure << " in\n" << run.output;
    EXPECT_EQ(std::string::npos, run.output.find(script + ":7:")) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("expectations: 1 of 6 held")) << run.output;
}

// ---- reactive waits and seeds ----------------------------------------------------------------

// A bullet fired from the right wall flies left one pixel a frame: its anchor is at column 148 after
// the level's first update (run frame 2), 147 after the next, and so on.
class ReactiveWait : public ReplayTool
{
protected:
    // The corridor is one cell high, so the bullet is level with the hero from the start and
    // dashes at once. The hall in a later test keeps the two apart to get a bullet that does not.
    std::string Range() { return Level("range", {"################", "#P............B#", "################"}); }
};

// Each script ends with a count of the frames run, so a wait that ends a frame early or late fails
// just as one that never ends does.
TEST_F(ReactiveWait, EndsOnTheFrameTheLevelShowsWhatItWaitsFor)
{
    struct Case
    {
        const char* name;
        const char* input;  // after "wait 2", which lets the bullet start
        int frames;         // frames run when the wait has ended
    };
    // With the bullet at column 150 - f after run frame f, each count can be worked out. The
    // comparison is strict: left-of 130 first holds at 129, on frame 21, and not at 130 on frame
    // 20. Likewise 139 comes on frame 11 and 99 on frame 51. A count of 2 means that the wait took
    // no frame beyond the two before it. Without "any", the condition must hold for every sprite
    // of the kind, so it also holds when there is none.
    const Case cases[] = {
        {"a sprite passing a column", "wait until bullet left-of 130 100", 21},
        {"every sprite of a kind, and there is one", "wait until enemy left-of 140 100", 11},
        {"any sprite of a kind", "wait until any bullet right-of 147 100", 2},
        {"a condition that holds at once takes no frame", "wait until bullet below 10", 2},
        {"no sprite of the kind: every one of them is in place", "wait until knight left-of 0 5", 2},
        {"the hero clear of every harmful sprite", "wait until clear 100 5", 2},
        {"keys held while waiting", "right until bullet left-of 100 100", 51},
        {"a bullet lined up with the hero dashes from its first update", "wait until any dashing left-of 149 100", 2},
        {"the hero is a kind of its own", "right until hero right-of 40 100", 59},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ToolRun run = Replay(Script("wait.txt", "level " + Range() + "\nwait 2\n" + c.input + "\nexpect frames " +
                                                    std::to_string(c.frames) + "\n"));
        // The code is 0 only when the wait held in time and the frame count matched.
        EXPECT_EQ(0, run.exitCode) << run.output;
    }
}

// In a tall hall the bullet drifts on a row of its own, far above the hero: it is a bullet, but
// no dashing one, until it lines up.
TEST_F(ReactiveWait, TellsADashingBulletFromADriftingOne)
{
    // The hero is nine rows below the bullet here, so the two are not level when the wait begins.
    const std::string hall =
        Level("hall", {"################", "#.............B#", "#..............#", "#..............#",
                       "#..............#", "#..............#", "#..............#", "#..............#",
                       "#..............#", "#..............#", "#P.............#", "################"});
    struct Case
    {
        const char* name;
        const char* input;  // after "wait 2"
        int exitCode;
    };
    // The three cases need each other. The first holds because there is no dashing bullet to break
    // it, but it would hold in an empty hall as well; the second fails because a bullet is there
    // and is not that far left. The third would hold for a dashing bullet at practically any
    // place, so its failure shows that there is none.
    const Case cases[] = {
        {"no bullet dashes: every dashing one is anywhere", "wait until dashing left-of 0 5", 0},
        {"the drifting bullet is still a bullet", "wait until bullet left-of 0 5", 1},
        {"and no dashing one", "wait until any dashing right-of -1000 5", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Bullets choose random heights, so the seed is fixed to give all three cases the same
        // flight.
        ToolRun run = Replay(Script("hall.txt", "seed 1\nlevel " + hall + "\nwait 2\n" + c.input + "\n"));
        EXPECT_EQ(c.exitCode, run.exitCode) << run.output;
    }
}

TEST_F(ReactiveWait, AConditionThatNeverHoldsFailsTheScriptAtItsLine)
{
    struct Case
    {
        const char* name;
        const char* input;
        const char* failure;  // after "<script>:"
    };
    // The run frame in a message is the two waited frames plus the limit of the wait: 2 + 10 = 12
    // and 2 + 5 = 7. After frame 12 the bullet is at column 138, still far from 100. The last case
    // is the opposite of the every-sprite rule: "any" needs at least one sprite, so with no knight
    // it cannot hold.
    const Case cases[] = {
        {"the bullet is never that far left in time", "wait until bullet left-of 100 10",
         "3: until bullet left-of 100: did not hold within 10 frames (run frame 12); the run stopped there"},
        {"the hero is never clear of a sprite that near", "wait until clear 200 5",
         "3: until clear 200: did not hold within 5 frames (run frame 7)"},
        {"any sprite of a kind there is none of", "wait until any knight left-of 0 4",
         "3: until any knight left-of 0: did not hold within 4 frames"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // In the first case 2 + 10 + 50 = 62, so the last line would hold if the run simply went
        // on after the failed wait. That it is reported as failed shows that the 50 frames were
        // not played and that expectations are still judged after the stop.
        const std::string script =
            Script("never.txt", "level " + Range() + "\nwait 2\n" + c.input + "\nwait 50\nexpect frames 62\n");
        ToolRun run = Replay(script);
        EXPECT_EQ(1, run.exitCode) << run.output;
        EXPECT_NE(std::string::npos, run.output.find(script + ":" + c.failure)) << run.output;
        // The run stops at the wait that ran out: the lines after it never play.
        EXPECT_NE(std::string::npos, run.output.find("expect frames 62: it was ")) << run.output;
    }
}

TEST_F(ReactiveWait, RunsOnEverySeedAndReportsEach)
{
    const std::string level = Range();
    // The list mixes a range and a single seed, 1-3,7, which makes four runs on two jobs. The
    // script's own seed 9 is not in the list, and the total of four shows that it adds no run.
    ToolRun held = Replay(Script("held.txt", "seed 9\nlevel " + level + "\nwait 3\nexpect frames 3\n"),
                          {"--seeds", "1-3,7", "--jobs", "2"});
    EXPECT_EQ(0, held.exitCode) << held.output;
    // Each line is searched on its own, so the test does not depend on the order in which the runs
    // are printed.
    for (const char* line :
         {"seed 1: held\n", "seed 2: held\n", "seed 3: held\n", "seed 7: held\n", "seeds: 4 of 4 held\n"})
        EXPECT_NE(std::string::npos, held.output.find(line)) << line << " in\n" << held.output;

    // Three frames are run and four expected, which fails whatever the seed does. The message must
    // be the same as for a single run, only set in under its seed.
    const std::string failing = Script("fails.txt", "level " + level + "\nwait 3\nexpect frames 4\n");
    ToolRun failed = Replay(failing, {"--seeds", "5-6"});
    EXPECT_EQ(1, failed.exitCode) << failed.output;
    EXPECT_NE(std::string::npos, failed.output.find("seed 5: FAILED\n")) << failed.output;
    EXPECT_NE(std::string::npos, failed.output.find("  " + failing + ":3: expect frames 4: it was 3\n"))
        << failed.output;
    // The summary lists the failed seeds one by one, 5,6, even though they were given as a range.
    EXPECT_NE(std::string::npos, failed.output.find("seeds: 0 of 2 held; failed: 5,6\n")) << failed.output;

    // The seed on the command line wins over the script's: the run says which it played.
    ToolRun one = Replay(Script("seeded.txt", "seed 9\nlevel " + level + "\nwait 1\n"), {"--seed", "12"});
    EXPECT_EQ(0, one.exitCode) << one.output;
    EXPECT_NE(std::string::npos, one.output.find("(seed 12)")) << one.output;
}

TEST_F(ReactiveWait, RefusesSeedListsItCannotRun)
{
    const std::string script = Script("s.txt", "level " + Range() + "\nwait 1\n");
    // Refused are a range that runs backwards, an empty item, a range with no end, a list of
    // 100000 seeds, a single trace file for several runs, one seed together with a list, and no
    // jobs. The --root is left out, so the level would not be found either, but that would give 3
    // instead of 2.
    const std::vector<std::vector<std::string>> lines = {
        {"--seeds", "4-2", script},
        {"--seeds", "1,,2", script},
        {"--seeds", "1-", script},
        {"--seeds", "0-99999", script},
        {"--seeds", "1-3", "--trace", "t", script},
        {"--seeds", "1-3", "--seed", "2", script},
        {"--seeds", "1-3", "--jobs", "0", script},
    };
    for (const auto& arguments : lines)
    {
        ToolRun run = RunTool("replay", arguments);
        EXPECT_EQ(2, run.exitCode) << run.output;
    }
}

TEST_F(ReplayTool, ALevelThatCannotBeBuiltStopsTheRun)
{
    const std::string level = Level("plain", {"###", "#P#", "###"});
    // The level file stays in place and can be opened; only the tile set it needs is gone. This
    // keeps the message apart from the one for a level that cannot be found.
    fs::remove(mRoot.Join("data/tileset.xml"));
    ToolRun run = Replay(Script("s.txt", "level " + level + "\nwait 1\n"));
    EXPECT_EQ(3, run.exitCode) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("cannot build the level " + level)) << run.output;
}

// An add-on's scripts travel with its levels: a level path is read from the script's own folder
// when the file is there, from the game folder otherwise, and a level in neither stops the run.
TEST_F(ReplayTool, FindsTheLevelBesideTheScriptOrInTheGameFolder)
{
    const std::string inGame = Level("room", {"#####", "#P..#", "#####"});
    // The copy gets a path that exists only beside the script, while the original has one that
    // exists only in the game folder. Each case can therefore be found in just one place.
    mScripts.WriteFile("levels/near.xml", ReadFileText(mRoot.Join(inGame)));
    struct Case
    {
        const char* name;
        std::string script;
        int exitCode;
        std::string line;  // in the output
    };
    const Case cases[] = {
        {"beside the script", "level levels/near.xml\nwait 1\n", 0,
         "level: " + mScripts.Join("levels/near.xml") + " \"near\""},
        {"in the game folder", "level " + inGame + "\nwait 1\n", 0, "level: " + inGame + " \"room\""},
        {"nowhere", "\nlevel levels/far.xml\nwait 1\n", 3,
         mScripts.Join("where.txt") +
             ":2: cannot open the level levels/far.xml (neither beside the script nor in the game folder)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ToolRun run = Replay(Script("where.txt", c.script));
        EXPECT_EQ(c.exitCode, run.exitCode) << run.output;
        EXPECT_NE(std::string::npos, run.output.find(c.line)) << run.output;
    }
}

// A level of an add-on quest plays as the level selection would start it: with its quest's title
// and index, and its progress saved under the add-on's id.
TEST_F(ReplayTool, PlaysAnAddOnsLevelUnderItsQuest)
{
    // The drawn level is made in the game folder and only its text is used, for both levels of the
    // add-on. As they are the same inside, only the path can tell the tool which entry of the
    // quest is being played.
    const std::string level = ReadFileText(mRoot.Join(Level("cave", {"######", "#P..X#", "######"})));
    mScripts.WriteFile("caves/quest.xml", "<quest id=\"my_caves\" text=\"my caves\">\n"
                                          "<level filename=\"levels/one.xml\" text=\"the way in\" />\n"
                                          "<level filename=\"levels/two.xml\" text=\"drip, drip\" />\n"
                                          "</quest>\n");
    mScripts.WriteFile("caves/levels/one.xml", level);
    mScripts.WriteFile("caves/levels/two.xml", level);
    // The script lies in a folder beside levels, so the path climbs up with "..". The tool must
    // still match it to the entry levels/two.xml of the quest file one folder above.
    const std::string script = mScripts.WriteFile("caves/solutions/two.perfect.txt",
                                                  "level ../levels/two.xml\nwait 1\nright 40\nexpect complete\n");
    TempDir home;
    ToolRun run = Replay(script, {"--home", home.GetPath()});
    EXPECT_EQ(0, run.exitCode) << run.output;
    // This is the title of the second entry. The first entry's title, or the bare file name, would
    // mean that the level was not matched to its place in the quest.
    EXPECT_NE(std::string::npos, run.output.find("\"drip, drip\"")) << run.output;
    const std::string save = ReadFileText(home.Join("Documents/Zeru game is Tavrin/slot1"));
    // The id is the one written in the add-on's quest.xml, which shows that the progress was not
    // saved under some other quest.
    EXPECT_NE(std::string::npos, save.find("QuestId=\"my_caves\"")) << save;
}

// ---- jump slack ----------------------------------------------------------------------------

// A walk over a one-cell pit with spikes at its bottom: a jump pressed after 65 walking frames or
// more clears it, one pressed after 64 or fewer lands in it, and by 98 the jump starts too close.
class JumpSlackTool : public ReplayTool
{
protected:
    std::string Pit()
    {
        // The spikes take the place of one floor tile, with solid ground below them, so a player
        // who walks on without jumping drops onto them and can no longer finish unhurt.
        return Level("pit", {"################", "#..............#", "#..............#", "#..............#",
                             "#P...........E.#", "#######^########", "################"});
    }
};

// The tool replays the script with one jump press at a time moved by up to three frames either
// way, and reports which copies still end perfect.
TEST_F(JumpSlackTool, CountsTheShiftsOfEachJumpPressThatStillEndPerfect)
{
    // The drop through the (solid) floor first is no jump: it is not moved, and not listed.
    const std::string script = Script("pit.txt", "level " + Pit() +
                                                     "\ndown+space 1\nright 65\n"
                                                     "right+space 1\nright 28\nright+space 1\nright 200\n"
                                                     "expect frame 9999\n");
    ToolRun run = Replay(script, {"--jump-slack"});
    // Only the perfect grade counts, not the script's other expectations.
    EXPECT_EQ(0, run.exitCode) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("100% perfect as written")) << run.output;
    EXPECT_NE(
        std::string::npos,
        run.output.find("press at frame 67 (line 4): -3 no -2 no -1 ok +1 ok +2 ok +3 ok, window 5 frames (-1..+3)"))
        << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("press at frame 1 ")) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("slack: frame ")) << run.output;
    // The script holds three lines with space in them. The count of 2 leaves out the drop and
    // keeps the second jump after the pit.
    EXPECT_NE(std::string::npos, run.output.find(" presses 2 ")) << run.output;
}

// A reactive wait stays whole in every shifted copy: a press right after it cannot move before it,
// and a press after it is still found and moved.
TEST_F(JumpSlackTool, KeepsReactiveWaitsWholeAndMovesThePressesAroundThem)
{
    // Here 1 + 64 frames are played before the wait, so the press behind it already comes at the
    // earliest moment that clears the pit. The second jump lies further on, with 28 walking frames
    // between it and the first.
    const std::string script = Script("pit.txt", "level " + Pit() +
                                                     "\nwait 1\nright 64\nwait until clear 0 5\n"
                                                     "right+space 1\nright 28\nright+space 1\nright 200\n");
    ToolRun run = Replay(script, {"--jump-slack"});
    EXPECT_EQ(0, run.exitCode) << run.output;
    // The pit's press one frame after the wait: earlier copies would cross it, later ones still work.
    EXPECT_NE(std::string::npos, run.output.find("(line 5): -3 no -2 no -1 no +1 ok +2 ok +3 ok")) << run.output;
    // The second press has to be found although a reactive wait stands before it.
    EXPECT_NE(std::string::npos, run.output.find(" presses 2 ")) << run.output;
}

TEST_F(JumpSlackTool, MeasuresLongPressesAndGivesNoWindowWhenTheScriptIsNotPerfect)
{
    struct Case
    {
        const char* name;
        const char* input;
        int exitCode;
        const char* lines[2];
    };
    // In the first case 64 frames come before the press, one too few, so the later copies work but
    // the script as written does not. The window has to include the unmoved press, so it is 0 and
    // not 3. In the second case the press is on frame 71; shifts from -3 to +3 leave 67 to 73
    // frames before it, all between 65 and 98, which gives 3 + 1 + 3 = 7.
    const Case cases[] = {
        {"a jump pressed one frame too early lands in the pit: later copies work, but no window counts",
         "right 64\nright+space 1\nright 200\n",
         1,
         {"NOT perfect as written", "-1 no +1 ok +2 ok +3 ok, window 0 frames"}},
        {"a press held for three frames moves as one",
         "right 70\nright+space 3\nright 200\n",
         0,
         {"press at frame 71 (line 3): -3 ok -2 ok -1 ok +1 ok +2 ok +3 ok, window 7 frames (-3..+3)",
          "shifts 6/6 window-min 7 one-frame 0\n"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ToolRun run = Replay(Script("case.txt", "level " + Pit() + "\n" + c.input), {"--jump-slack"});
        EXPECT_EQ(c.exitCode, run.exitCode) << run.output;
        for (const char* line : c.lines)
            EXPECT_NE(std::string::npos, run.output.find(line)) << "missing \"" << line << "\" in\n" << run.output;
    }
}

// ---- the whole program ---------------------------------------------------------------------

// A quest of two tiny levels in the tool's game folder: the first starts on its exit.
class ProgramReplay : public ReplayTool
{
protected:
    void SetUp() override
    {
        // The base class writes the tile set that both levels need, so it has to run as well. The
        // quest file names its levels relative to its own folder, which is why they are written
        // under test/.
        ReplayTool::SetUp();
        Level("test/one", {"#####", "#X..#", "#####"});
        Level("test/two", {"######", "#P..E#", "######"});
        mRoot.WriteFile("data/levels/test/quest.xml",
                        "<quest id=\"test\" text=\"tiny\"><level filename=\"one.xml\" text=\"the first\" />"
                        "<level filename=\"two.xml\" text=\"the second\" /></quest>\n");
    }

    // From the intro to the first level the selection offers, played to its end.
    std::string FirstLevelScript()
    {
        // The first space leaves the intro and the second starts the level that the selection
        // offers. Which one that is depends on the saved progress: with none it is the first,
        // which completes by itself because the player starts on its exit. The frames without keys
        // in between make the second space a new press.
        return Script("first.txt", "program\nwait 3\nspace 1\nwait 3\nspace 1\nwait complete 20\nwait 3\n"
                                   "expect complete\n");
    }
};

TEST_F(ProgramReplay, RunsTheScreensFromTheIntroThroughTwoLevels)
{
    // The frames can be counted along: space falls on 4 and on 8, the first level starts on 8 and
    // is complete on 9, three frames pass, and the next space on 13 starts the second level.
    const std::string script =
        Script("program.txt", "program\n"
                              "wait 3\n"
                              "space 1          # the intro opens the level selection\n"
                              "wait 3\n"
                              "space 1          # which starts the first level\n"
                              "wait complete 20\n"
                              "wait 3\n"
                              "space 1          # the level complete screen starts the next one\n"
                              "right 60\n"
                              "expect complete\n"
                              "expect grade perfect\n");
    ToolRun run = Replay(script);
    EXPECT_EQ(0, run.exitCode) << run.output;
    // The title and the completion line are searched as one piece, so that each completion belongs
    // to the right level. The frame of the second one is left open.
    const char* lines[] = {
        "level: data/levels/test/one.xml \"the first\" (from frame 8)\n  complete: yes, on frame 9 (level update 1)",
        "level: data/levels/test/two.xml \"the second\" (from frame 13)\n  complete: yes, on frame ",
    };
    for (const char* line : lines)
        EXPECT_NE(std::string::npos, run.output.find(line)) << line << " in\n" << run.output;
}

TEST_F(ProgramReplay, KeepsTheProgressOnlyInTheHomeItIsGiven)
{
    // Two homes: one stands in for the user's own through HOME, the other is handed to the tool
    // with --home.
    TempDir home, keep;
    const std::string oldHome = getenv("HOME") ? getenv("HOME") : "";
    // All four runs see this empty folder as the user's home, so anything the tool wrote there
    // would show up afterwards.
    setenv("HOME", home.GetPath().c_str(), 1);
    ToolRun fresh1 = Replay(FirstLevelScript());
    ToolRun fresh2 = Replay(FirstLevelScript());
    ToolRun kept1 = Replay(FirstLevelScript(), {"--home", keep.GetPath()});
    ToolRun kept2 = Replay(FirstLevelScript(), {"--home", keep.GetPath()});
    // Put back before the checks, so that the tests after this one see the old value whatever the
    // results are.
    setenv("HOME", oldHome.c_str(), 1);

    // Without a home of its own every run starts with no progress, and the user's is untouched.
    EXPECT_NE(std::string::npos, fresh1.output.find("\"the first\"")) << fresh1.output;
    EXPECT_NE(std::string::npos, fresh2.output.find("\"the first\"")) << fresh2.output;
    // The folder must still be empty after all four runs, those with --home included.
    EXPECT_TRUE(fs::is_empty(home.GetPath()));
    // With one, the first run's progress opens the second level for the next run.
    EXPECT_NE(std::string::npos, kept1.output.find("\"the first\"")) << kept1.output;
    // The exit code is not checked in this test. The second level does not start on its exit and
    // the script presses no arrow key, so the second kept run cannot complete it; the title alone
    // shows which level was opened.
    EXPECT_NE(std::string::npos, kept2.output.find("\"the second\"")) << kept2.output;
    EXPECT_TRUE(fs::is_regular_file(keep.Join("Documents/Zeru game is Tavrin/slot1")));
}

TEST_F(ProgramReplay, ASaveThatFailsIsReportedUnderTheToolsOwnName)
{
    // A folder where the save file belongs: the level complete screen cannot replace it.
    TempDir home;
    // The path of the save file is taken by a folder, which makes the writing fail without any
    // change of permissions.
    fs::create_directories(home.Join("Documents/Zeru game is Tavrin/slot1"));
    ToolRun run = Replay(FirstLevelScript(), {"--home", home.GetPath()});
    // The line break in front makes sure that the message starts a line of its own. The check
    // after it makes sure that the game's own prefix does not appear anywhere in the output.
    EXPECT_NE(std::string::npos, run.output.find("\nreplay: progress not saved: ")) << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("tavrin: ")) << run.output;
}

// ---- pictures ------------------------------------------------------------------------------

TEST_F(ReplayTool, WritesTheAskedFramesAsPicturesOfTheVirtualScreen)
{
    // A red wall along the top row and the left column of a level that fills the screen.
    std::vector<uint8_t> red(8 * 8 * 4);
    // Four bytes a pixel, red first and alpha last. Only those two are set, as the vector starts
    // out with zeros, which gives a solid red tile of 8 by 8.
    for (size_t i = 0; i < red.size(); i += 4)
        red[i] = 255, red[i + 3] = 255;
    fs::create_directories(mRoot.Join("tiles"));
    ASSERT_TRUE(WritePng(mRoot.Join("tiles/wall.png"), 8, 8, red));
    // 40 columns and 22 rows of 8-pixel tiles make 320 by 176, exactly the size of the picture.
    // The right edge is left open on purpose, so that the pixels under the top wall can be checked
    // at column 319.
    std::vector<std::string> rows(22, "#" + std::string(39, '.'));
    rows[0] = std::string(40, '#');
    rows[20] = "#P" + std::string(38, '.');
    rows[21] = std::string(40, '#');
    const std::string script = Script("s.txt", "level " + Level("screen", rows) + "\nwait 5\n");
    const std::string out = mScripts.Join("pictures");

    // The single frames are given out of order and overlap with the regular ones: 4 and 1 from the
    // list, 2 and 4 from every second frame of five. Together they are 1, 2 and 4, with frame 4
    // written once. The folder does not exist yet, so the tool has to make it.
    ToolRun run = Replay(script, {"--png-frames", "4,1", "--png-every", "2", "--out", out});
    // An ASSERT, because listing the folder below would throw if a failed run had not made it.
    ASSERT_EQ(0, run.exitCode) << run.output;
    std::set<std::string> written;
    for (const auto& entry : fs::directory_iterator(out))
        written.insert(entry.path().filename().string());
    EXPECT_EQ((std::set<std::string>{"frame_000001.png", "frame_000002.png", "frame_000004.png"}), written);

    PngImage picture;
    ASSERT_TRUE(ReadPng(out + "/frame_000004.png", picture));
    ASSERT_EQ(320, picture.width);
    ASSERT_EQ(176, picture.height);
    // Rows run downwards from the top; one sample per virtual pixel.
    EXPECT_EQ(0xFF0000FFu, picture.PixelRgba(0, 0));
    // The checks sit on both sides of each edge. Row 7 is the last of the top wall and row 8 the
    // first below it; columns 7 and 8 do the same for the left wall. Row 175 is the last of the
    // picture, inside the bottom wall. A picture that was scaled or moved by one pixel would fail
    // one of them.
    EXPECT_EQ(0xFF0000FFu, picture.PixelRgba(319, 7));
    EXPECT_EQ(0xFF0000FFu, picture.PixelRgba(7, 100));
    EXPECT_NE(0xFF0000FFu, picture.PixelRgba(319, 8));
    EXPECT_NE(0xFF0000FFu, picture.PixelRgba(8, 100));
    EXPECT_EQ(0xFF0000FFu, picture.PixelRgba(100, 175));
}

TEST_F(ReplayTool, APictureThatCannotBeWrittenFailsTheRun)
{
    // The name of the output folder is already taken by a plain file, so no picture can be put in
    // it. The run itself would succeed, so the 3 comes from the picture alone.
    mScripts.WriteFile("blocked", "a file where the picture folder should be");
    const std::string script = Script("s.txt", "level " + Level("l", {"#####", "#P..#", "#####"}) + "\nwait 2\n");
    ToolRun run = Replay(script, {"--png-frames", "1", "--out", mScripts.Join("blocked")});
    EXPECT_EQ(3, run.exitCode) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("cannot write")) << run.output;
}

// ---- the same script, the same run ---------------------------------------------------------

TEST_F(ReplayTool, TheSameScriptGivesTheSameRunFrameByFrame)
{
    // Bullets place themselves at random heights, the eightball starts in a random direction and
    // the knight decides at random: all of it must come from the script's seed.
    std::vector<std::string> rows(22, "#" + std::string(38, '.') + "#");
    rows[0] = rows[21] = std::string(40, '#');
    rows[5] = "#.......8..............................#";
    rows[10] = "#B.....................................#";
    rows[19] = "#P.........K...........................#";
    rows[20] = std::string(40, '#');
    const std::string level = Level("busy", rows);
    // The text starts with the end of the level line, so it can be joined to the path directly. It
    // plays 120 + 1 + 60 + 80 + 1 + 200 = 462 frames.
    const std::string body = "\nright 120\nright+space 1\nright 60\nleft 80\nspace 1\nwait 200\n";
    const std::string script = Script("s.txt", "seed 7\nlevel " + level + body);

    const std::string first = Trace(script, "first.txt");
    const std::string second = Trace(script, "second.txt");
    // Draws every hundredth frame on the way. If drawing took a random number or moved anything
    // on, the trace would differ from the first one.
    const std::string drawn = Trace(script, "drawn.txt", {"--png-every", "100", "--out", mScripts.Join("pics")});
    // Same level and same keys, with only the seed changed, so a difference in the trace can come
    // from nothing else.
    const std::string otherSeed = Trace(Script("t.txt", "seed 8\nlevel " + level + body), "other.txt");

    std::istringstream lines(first);
    std::string line;
    std::set<std::string> positions;
    int count = 0;
    while (std::getline(lines, line))
    {
        ++count;
        // Leaves out the first field of the line, up to the first space, and keeps what follows as
        // far as the bar, so that "a b|c" gives "b|". The set then counts how many different
        // values there were.
        positions.insert(line.substr(line.find(' ') + 1, line.find('|') - line.find(' ')));
    }
    // The trace has one line for each frame of the script.
    EXPECT_EQ(462, count);
    // Without this the comparisons below could pass on a run where nothing happened, since two
    // traces of a player standing still are equal too.
    EXPECT_GT(positions.size(), 100u) << "the player hardly moved:\n" << first;
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, drawn) << "drawing the frames changed the run";
    EXPECT_NE(first, otherSeed) << "the seed did not reach the level";
}

// ---- recording -----------------------------------------------------------------------------

// A person's play, as xdotool's key events in the tool's window, written as a script that
// replays to the same end.
TEST_F(ReplayTool, ARecordingReplaysToWhatWasRecorded)
{
    // An X server of its own keeps the keys sent here away from any other window, and other input
    // away from the recording.
    PrivateXServer server;
    ASSERT_TRUE(server.IsReady()) << "Xvfb did not start";
    const std::string level = Level("walk", {"#################", "#P..$.......^..E#", "#################"});
    const std::string recording = mScripts.Join("recorded.txt");
    ChildProcess tool;
    // Started as a child process instead of through RunTool, because the test has to send keys
    // while the tool is still running. The dummy audio driver lets SDL run without a sound device.
    ASSERT_TRUE(tool.Start(std::string(TAVRIN_BUILD_DIR) + "/replay",
                           {"--record", recording, "--level", level, "--seed", "42", "--root", mRoot.GetPath()},
                           mScripts.GetPath(), {"DISPLAY=" + server.GetName(), "SDL_AUDIODRIVER=dummy"}));
    const XWindowId window = WaitForWindow(server.GetDisplay(), "Zeru game is Tavrin", 15000);
    ASSERT_NE(0u, window);
    // xdotool sends its keys to the window that has the focus, so the focus must be on the tool's
    // window before the first key.
    ASSERT_TRUE(RunXdotool(server.GetName(), {"windowfocus", "--sync", std::to_string(window)}));
    SleepMs(200);
    // Typed before the walk, while the player stands still, as a word takes effect only then. The
    // hearts it gives are what the replay is checked for at the end.
    ASSERT_TRUE(RunXdotool(server.GetName(), {"type", "--delay", "50", "bonk"}));
    SleepMs(200);
    const std::string right = KeycodeOf(server.GetDisplay(), "Right");
    ASSERT_TRUE(RunXdotool(server.GetName(), {"keydown", right}));
    SleepMs(800);
    // The key goes up before the window is closed, so that the walk ends within the recording.
    ASSERT_TRUE(RunXdotool(server.GetName(), {"keyup", right}));
    SleepMs(200);
    // Asks the window to close as a user would, rather than ending the process, so that the tool
    // can finish its recording. The file is read only after the tool has left with 0.
    SendCloseRequest(server.GetDisplay(), window);
    ASSERT_EQ(0, tool.WaitForExit(15000));

    const std::string text = ReadFileText(recording);
    EXPECT_NE(std::string::npos, text.find("seed 42\nlevel " + level + "\n")) << text;
    EXPECT_NE(std::string::npos, text.find("\nright ")) << text;
    std::istringstream lines(text);
    std::string line, typed;
    // The letters come in on different frames, so the recording may spread them over several text
    // lines. Joining what follows "text " on each line gives the word back without depending on
    // how it was split.
    while (std::getline(lines, line))
        if (line.rfind("text ", 0) == 0)
            typed += line.substr(5);
    EXPECT_EQ("bonk", typed) << text;
    // The recording ends in expectations about where the play stopped. They are what makes the
    // exit code of the replay below mean that it reached the same end.
    EXPECT_NE(std::string::npos, text.find("expect x ")) << text;

    ToolRun run = Replay(recording);
    EXPECT_EQ(0, run.exitCode) << text << "\n" << run.output;
    EXPECT_NE(std::string::npos, run.output.find("10 hearts")) << run.output;
}

}  // namespace
