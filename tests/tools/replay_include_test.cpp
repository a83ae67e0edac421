// replay_include_test.cpp -- replay scripts that include other scripts: the lines read in place,
// paths from the including script's folder, and mistakes named in the file they stand in
#include "support/test_support.h"
#include "tools/run_tool.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

class ReplayInclude : public ::testing::Test
{
protected:
    // googletest builds a new fixture object for each test, so neither test sees the scripts of
    // the other.
    TempDir mScripts;
};

TEST_F(ReplayInclude, RunsTheIncludedLinesInPlaceWithTheirExpectations)
{
    // The game folder is kept apart from the scripts' folder, so an include path looked up from
    // --root would find nothing.
    TempDir root;
    root.WriteFile("data/tileset.xml", ReadFileText(FixturePath("levels/game/tileset.xml")));
    root.WriteFile("data/levels/l.xml",
                   "<tilemap tilecountx=\"3\" tilecounty=\"3\">\n"
                   "<tiles layer=\"0\">wall wall wall wall empty wall wall wall wall</tiles>\n"
                   "<tiles layer=\"1\">empty empty empty empty start empty empty empty empty</tiles>\n"
                   "</tilemap>\n");
    // The included script sets the level and seed; its own expectation fails and names its file.
    mScripts.WriteFile("solutions/run.txt", "seed 3\nlevel data/levels/l.xml\nwait 10\nexpect frames 10\n");
    // Seen from shots/, the path leads to solutions/run.txt. The run is the included wait 10 plus
    // the outer wait 5, 15 frames. Expectations are judged on the whole run, so the included
    // `expect frames 10` fails against 15 while the outer one holds: 1 of 2, and exit code 1.
    const std::string outer =
        mScripts.WriteFile("shots/outer.txt", "include ../solutions/run.txt\nwait 5\nexpect frames 15\n");

    ToolRun run = RunTool("replay", {"--root", root.GetPath(), outer});
    EXPECT_EQ(1, run.exitCode) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("(seed 3)")) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("frames run: 15")) << run.output;
    // The path has to be printed with `shots/..` already resolved, and the 4 counts lines of the
    // included file, not of the joined script.
    EXPECT_NE(std::string::npos, run.output.find(mScripts.Join("solutions/run.txt") + ":4: expect frames 10"))
        << run.output;
    EXPECT_NE(std::string::npos, run.output.find("expectations: 1 of 2 held")) << run.output;
}

TEST_F(ReplayInclude, NamesTheFileAndLineOfEveryMistake)
{
    struct Case
    {
        const char* name;
        const char* outer;     // the script checked, outer.txt
        const char* included;  // inc.txt beside it
        const char* error;     // expected after the scripts' folder and "/"
    };
    const Case cases[] = {
        {"a missing script", "level a.xml\ninclude nowhere.txt\n", "", "outer.txt:2: cannot read the included script"},
        {"no path", "level a.xml\ninclude\n", "", "outer.txt:2: include needs the path of a script"},
        {"a folder", "level a.xml\ninclude .\n", "", "outer.txt:2: cannot read the included script"},
        {"a script that includes itself", "level a.xml\ninclude outer.txt\n", "",
         "outer.txt:2: scripts included more than 8 deep"},
        {"a mistake inside", "level a.xml\ninclude inc.txt\n", "wait 1\nrigth 2\n",
         "inc.txt:2: unknown instruction or key 'rigth'"},
        {"a second level", "level a.xml\ninclude inc.txt\n", "\nlevel b.xml\n",
         "inc.txt:2: second choice of level or program (the first is at "},
        {"a repeat left open inside", "level a.xml\ninclude inc.txt\nend\n", "repeat 2\nwait 1\n",
         "inc.txt:1: repeat without end"},
        {"an end for a repeat outside", "level a.xml\nrepeat 2\ninclude inc.txt\nend\n", "wait 1\nend\n",
         "inc.txt:2: end without repeat"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string outer = mScripts.WriteFile("outer.txt", c.outer);
        // Both files are rewritten for each case; a case that does not include inc.txt leaves it
        // empty.
        mScripts.WriteFile("inc.txt", c.included);
        ToolRun run = RunTool("replay", {"--check", outer});
        EXPECT_EQ(2, run.exitCode) << run.output;
        EXPECT_NE(std::string::npos, run.output.find(mScripts.GetPath() + "/" + c.error)) << run.output;
    }
}

// A script names other files, and add-ons ship scripts: a device, a pipe or a huge file named as
// a script or included by one is refused with its reason, never read without end or waited on.
TEST_F(ReplayInclude, RefusesWhatIsNoScriptFileAndCapsItsSize)
{
    ASSERT_EQ(0, symlink("/dev/zero", mScripts.Join("zero.txt").c_str()));
    ASSERT_EQ(0, mkfifo(mScripts.Join("pipe.txt").c_str(), 0600));
    mScripts.WriteFile("huge.txt", std::string(5 << 20, '\n'));
    std::string manyLines;
    for (int i = 0; i < 200001; ++i)
        manyLines += "\n";
    mScripts.WriteFile("lines.txt", manyLines);
    // Four megabytes included five times passes the bound of everything a script reads.
    mScripts.WriteFile("big.txt", std::string(4 << 20, '#'));
    struct Case
    {
        const char* name;
        const char* outer;  // "" : the named file itself is the script
        const char* script;
        const char* error;  // after the scripts' folder and "/"
    };
    const Case cases[] = {
        {"including a device", "level a.xml\ninclude zero.txt\n", "outer.txt",
         "outer.txt:2: cannot read the included script "},
        {"including a pipe", "level a.xml\ninclude pipe.txt\n", "outer.txt",
         "outer.txt:2: cannot read the included script "},
        {"including a huge file", "level a.xml\ninclude huge.txt\n", "outer.txt",
         "outer.txt:2: cannot read the included script "},
        {"including past the bound of it all",
         "level a.xml\ninclude big.txt\ninclude big.txt\ninclude big.txt\ninclude big.txt\ninclude big.txt\n",
         "outer.txt", "outer.txt:6: cannot read the included script "},
        {"a device as the script", "", "zero.txt", "zero.txt: cannot read the script: it is a device"},
        {"a pipe as the script", "", "pipe.txt", "pipe.txt: cannot read the script: it is a named pipe"},
        {"a script of too many lines", "", "lines.txt", "lines.txt:200001: more than 200000 lines"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (*c.outer)
            mScripts.WriteFile("outer.txt", c.outer);
        ToolRun run = RunTool("replay", {"--check", mScripts.Join(c.script)});
        EXPECT_EQ(2, run.exitCode) << run.output;
        EXPECT_NE(std::string::npos, run.output.find(mScripts.GetPath() + "/" + c.error)) << run.output;
    }
}

}  // namespace
