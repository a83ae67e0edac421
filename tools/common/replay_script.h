// replay_script.h -- the replay script: which level or the whole program, the seed, the input
// frame by frame, and what the run is expected to show
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "wait_condition.h"

// One run of frames with the same input.
struct ScriptStep
{
    enum Kind
    {
        HOLD,           // hold keys (none: wait) for frames frames
        WAIT_COMPLETE,  // hold nothing until the level is complete, at most frames frames
        WAIT_UNTIL      // hold keys until the condition holds, at most frames frames; the script
                        // fails when it never does
    };
    Kind kind = HOLD;
    std::vector<int> keys;  // SDL key symbols held in every frame of the step
    std::string text;       // characters handed to the typed-word buffer in the step's first frame
    int frames = 1;
    int line = 0;                                // script line it came from
    std::string file;                            // WAIT_UNTIL: the script it stands in, for the failure's message
    std::shared_ptr<const WaitCondition> until;  // WAIT_UNTIL
};

// What the report must show at the end of the run.
struct Expectation
{
    enum Kind
    {
        COMPLETE,  // the level was completed (negated: it was not)
        THIEF,     // the run earned the thief badge (negated: it did not)
        GRADE,     // the level complete screen's grade equals value
        NUMBER     // quantity compared with value
    };
    enum Compare
    {
        EQUAL,
        NOT_EQUAL,
        LESS,
        LESS_EQUAL,
        GREATER,
        GREATER_EQUAL
    };

    Kind kind = COMPLETE;
    bool negated = false;
    std::string quantity;  // NUMBER: "frame", "frames", "treasures-left", "hurts", "deaths", "hearts", "x", "y"
    Compare compare = EQUAL;
    long long value = 0;  // GRADE: a LevelResult
    int line = 0;
    std::string file;    // the script it stands in (an included one, or the script itself)
    std::string source;  // the line as written, for messages
};

class ReplayScript
{
public:
    static const unsigned DEFAULT_SEED = 1;
    static const int MAX_STEP_FRAMES = 1000000;          // frames of one instruction
    static const int MAX_REPEAT = 100000;                // passes of one repeat block
    static const long long MAX_TOTAL_FRAMES = 10000000;  // about 46 hours of play
    static const int MAX_NESTING = 16;                   // repeat blocks inside each other
    static const int MAX_ERRORS = 50;                    // a broken file stops being read after these
    static const int MAX_INCLUDE_DEPTH = 8;              // scripts included by included scripts
    static const int DEFAULT_UNTIL_FRAMES = 600;         // a reactive wait without its own bound
    // A recording of hours is a few hundred kilobytes: the bounds keep a device, a pipe or a huge
    // file named as a script (or included by one) from being read without end.
    static constexpr size_t MAX_SCRIPT_BYTES = 4 << 20;  // one script file
    static constexpr size_t MAX_TOTAL_BYTES = 16 << 20;  // a script and everything it includes
    static const int MAX_SCRIPT_LINES = 200000;          // lines of one script file

    enum Mode
    {
        MODE_NONE,
        MODE_LEVEL,
        MODE_PROGRAM
    };

    // Reads a script; false when it has errors, each "<name>:<line>: <message>" in GetErrors.
    // name is also the script's path: scripts it includes are found from its folder.
    bool Parse(const std::string& text, const std::string& name);
    // Reads the script file at path (a regular file within MAX_SCRIPT_BYTES) and parses it; false
    // with the reason in GetErrors when it cannot be read or has errors.
    bool ParseFile(const std::string& path);

    Mode GetMode() const { return mMode; }
    const std::string& GetLevelPath() const { return mLevelPath; }  // MODE_LEVEL, as written
    // The level file to play: PATH from the folder of the script that names it when the file is
    // there, else PATH as written (from the game folder, the working folder of a run). Empty, with
    // a "<script>:<line>: cannot open ..." message in error, when it is in neither place.
    std::string ResolveLevelPath(std::string& error) const;
    unsigned GetSeed() const { return mSeed; }
    // The seed a command line asks for instead of the script's own.
    void SetSeed(unsigned seed) { mSeed = seed; }
    const std::vector<ScriptStep>& GetSteps() const { return mSteps; }
    // Replaces the input (the jump-slack measurement replays shifted copies of a script).
    void SetSteps(const std::vector<ScriptStep>& steps) { mSteps = steps; }
    const std::vector<Expectation>& GetExpectations() const { return mExpectations; }
    const std::vector<std::string>& GetErrors() const { return mErrors; }
    // Frames the input lasts when every wait for completion runs out.
    long long GetMaxFrames() const { return mMaxFrames; }

    // Writes characters as one script word: printable characters as they are, the rest (and the
    // space, '#' and '\') as \xNN escapes.
    static std::string EscapeText(const std::string& text);

private:
    // A repeat block being read: where its steps start and how often it runs.
    struct OpenBlock
    {
        size_t firstStep;
        int count;
        int line;
        long long framesBefore;
    };

    void ParseLines(const std::string& text);
    void ParseLine(const std::string& line);
    void ParseInclude();
    std::string Where(const std::string& name, int line) const;
    void ParseSetting(const std::vector<std::string>& words);
    void ParseWait(const std::vector<std::string>& words);
    void ParseText(const std::vector<std::string>& words, bool oneFramePerCharacter);
    void ParseRepeat(const std::vector<std::string>& words);
    void ParseEnd(const std::vector<std::string>& words);
    void ParseExpect(const std::vector<std::string>& words);
    void ParseKeys(const std::vector<std::string>& words);
    // "until CONDITION [N]" after the keys of a step (none: wait), from words[at] on.
    bool ParseUntil(const std::vector<std::string>& words, size_t at, ScriptStep& step);
    void AddStep(ScriptStep step);
    bool ParseCount(const std::string& word, int max, int& count);
    bool DecodeText(const std::string& word, std::string& text);
    void Error(const std::string& message);

    std::string mName;
    int mLine = 0;
    std::string mLineText;
    Mode mMode = MODE_NONE;
    int mModeLine = 0;  // and the script it stands in: the folder level paths may be read from
    std::string mModeFile;
    std::string mLevelPath;
    unsigned mSeed = DEFAULT_SEED;
    int mSeedLine = 0;
    std::string mSeedFile;
    std::vector<ScriptStep> mSteps;
    std::vector<Expectation> mExpectations;
    std::vector<OpenBlock> mBlocks;
    size_t mOuterBlocks = 0;  // blocks opened by the scripts that include the one being read
    int mIncludeDepth = 0;
    std::string mPendingText;  // characters waiting for the next frame
    int mPendingTextLine = 0;
    long long mMaxFrames = 0;
    size_t mBytesRead = 0;  // of the script and the scripts it includes
    std::vector<std::string> mErrors;
};
