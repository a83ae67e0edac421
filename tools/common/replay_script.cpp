// replay_script.cpp -- a line-by-line reader: comments and blank lines out, repeat blocks expanded
#include "replay_script.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "key_names.h"
#include "text_words.h"
#include "utils/paths.h"

namespace
{

// Limits the step list itself, apart from the limit on frames: "wait 500" is one step, but "type"
// adds one for each character and repeat blocks copy theirs.
const int MAX_STEPS = 1000000;

// Runs of blanks count as one separator, so a blank line yields no words. Paths that may hold
// spaces are cut from mLineText instead.
std::vector<std::string> SplitWords(const std::string& line)
{
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string word;
    while (in >> word)
        words.push_back(word);
    return words;
}

// Signed, for positions that may be negative.
bool ParseInteger(const std::string& word, long long& value)
{
    // The sign is taken off and the rest read as a whole number, so "-12" is read as 12 and then
    // negated.
    if (!word.empty() && word[0] == '-')
    {
        if (!ParseWholeNumber(word.substr(1), value))
            return false;
        value = -value;
        return true;
    }
    return ParseWholeNumber(word, value);
}

// An unknown word leaves compare as it was and returns false, which ParseExpect reports as an
// error.
bool ParseCompare(const std::string& word, Expectation::Compare& compare)
{
    static const struct
    {
        const char* text;
        Expectation::Compare compare;
    } COMPARES[] = {
        {"=", Expectation::EQUAL},          {"==", Expectation::EQUAL},      {"!=", Expectation::NOT_EQUAL},
        {"<", Expectation::LESS},           {"<=", Expectation::LESS_EQUAL}, {">", Expectation::GREATER},
        {">=", Expectation::GREATER_EQUAL},
    };
    for (const auto& entry : COMPARES)
        if (word == entry.text)
        {
            compare = entry.compare;
            return true;
        }
    return false;
}

// These names must match the ones FindQuantity in replay_report.cpp handles. A name added here
// alone would be answered there with the player's y.
bool IsQuantity(const std::string& word)
{
    static const char* QUANTITIES[] = {"frame", "frames", "treasures-left", "hurts", "deaths", "hearts", "x", "y"};
    for (const char* quantity : QUANTITIES)
        if (word == quantity)
            return true;
    return false;
}

// The grade words, as the level complete screen's grades 0, 1 and 2.
int FindGrade(const std::string& word)
{
    if (word == "complete")
        return 0;
    if (word == "treasures" || word == "all-treasures")
        return 1;
    if (word == "perfect")
        return 2;
    // ParseExpect refuses this value, which matters because -1 is also the grade of a level that
    // was not completed.
    return -1;
}

// Takes either case and gives -1 for anything else, which DecodeText uses to tell a bad escape.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

// Starts from a fresh object, so nothing of an earlier script survives, then reads the lines and
// checks what can be known only at the end. The result is true when no error was recorded.
bool ReplayScript::Parse(const std::string& text, const std::string& name)
{
    *this = ReplayScript();
    mName = name;
    ParseLines(text);
    // Text from "text" lines waits for the next step, and at the end none will come. The line is
    // set back so that the message points at the waiting text and not at the end of the script.
    if (!mPendingText.empty())
    {
        mLine = mPendingTextLine;
        Error("typed text needs a frame after it to be typed in");
    }
    // Blocks opened in included scripts were already closed or reported by ParseInclude, so those
    // left here belong to the outermost script.
    for (const OpenBlock& block : mBlocks)
    {
        mLine = block.line;
        Error("repeat without end");
    }
    // Reported only when nothing else went wrong, since a faulty "level" line also leaves the mode
    // unset and would otherwise give two messages for one mistake.
    if (mMode == MODE_NONE && mErrors.empty())
        mErrors.push_back(mName + ": the script names neither a level ('level <path>') nor 'program'");
    return mErrors.empty();
}

// The path doubles as the script's name, which messages show and against which relative include
// and level paths are resolved. A file that cannot be read clears the object as well, leaving just
// the error.
bool ReplayScript::ParseFile(const std::string& path)
{
    std::string text, why;
    if (!ReadRegularFile(path, MAX_SCRIPT_BYTES, &text, &why))
    {
        *this = ReplayScript();
        mErrors.push_back(path + ": cannot read the script: " + why);
        return false;
    }
    return Parse(text, path);
}

// A relative path is tried first beside the file holding the "level" line, which may be an
// included script, and then as written from the current folder. In "scripts/a.txt", "level
// ../data/one" is first looked for as "data/one". When neither exists the result is empty and
// error is filled in.
std::string ReplayScript::ResolveLevelPath(std::string& error) const
{
    const std::filesystem::path path(mLevelPath);
    if (path.is_relative())
    {
        const std::string besideScript =
            (std::filesystem::path(mModeFile).parent_path() / path).lexically_normal().string();
        if (FileExists(besideScript))
            return besideScript;
    }
    if (FileExists(mLevelPath))
        return mLevelPath;
    error = mModeFile + ":" + std::to_string(mModeLine) + ": cannot open the level " + mLevelPath +
            (path.is_relative() ? " (neither beside the script nor in the game folder)" : "");
    return std::string();
}

void ReplayScript::ParseLines(const std::string& text)
{
    // Every script read is added, an included one each time it is included, so ParseInclude can
    // hold the sum against MAX_TOTAL_BYTES.
    mBytesRead += text.size();
    std::istringstream in(text);
    std::string line;
    // The error list is shared with included scripts, so reaching MAX_ERRORS inside one also stops
    // the scripts around it.
    while (std::getline(in, line) && static_cast<int>(mErrors.size()) < MAX_ERRORS)
    {
        // Here mLine still counts the lines already handled, so equality means the line just
        // fetched is one too many. It is counted before the error so that the message names it.
        if (mLine == MAX_SCRIPT_LINES)
        {
            ++mLine;
            Error("more than " + std::to_string(MAX_SCRIPT_LINES) + " lines: the rest is not read");
            break;
        }
        ++mLine;
        ParseLine(line);
    }
}

// Where an earlier line stands, for messages read on the current line.
std::string ReplayScript::Where(const std::string& name, int line) const
{
    // The file name is added just when the earlier line stands in another script than the one
    // being read.
    return name == mName ? "on line " + std::to_string(line) : "at " + name + ":" + std::to_string(line);
}

// The lines of another script, read as if they stood here; its repeat blocks must close in it.
void ReplayScript::ParseInclude()
{
    // The whole rest of the line is the path, so it may contain spaces without quoting.
    const std::string path = TrimBlanks(mLineText.substr(std::string("include").size()));
    if (path.empty())
        return Error("include needs the path of a script");
    // This is also what ends a script that includes itself: each round goes one level deeper until
    // the limit turns it into an error.
    if (mIncludeDepth >= MAX_INCLUDE_DEPTH)
        return Error("scripts included more than " + std::to_string(MAX_INCLUDE_DEPTH) +
                     " deep (does a script include itself?)");
    // Relative paths start from the folder of the script that holds the include line, not from the
    // current folder, so a set of scripts can be moved together.
    std::filesystem::path file(path);
    if (file.is_relative())
        file = std::filesystem::path(mName).parent_path() / file;
    const std::string fileName = file.lexically_normal().string();
    // Only a regular file, opened without waiting, and within what is left of the bounds: a device
    // or a pipe named here, or a script that includes a large one over and over, stops here.
    std::string text, why;
    // The inner min keeps the unsigned subtraction from wrapping round: once the bytes read reach
    // or pass the total, the room left is 0 and not a huge number.
    const size_t room = std::min(MAX_SCRIPT_BYTES, MAX_TOTAL_BYTES - std::min(mBytesRead, MAX_TOTAL_BYTES));
    if (!ReadRegularFile(fileName, room, &text, &why))
        return Error("cannot read the included script " + fileName + ": " + why);

    // The reading position is saved because the included lines run through the same members.
    // Steps, seed and mode are not saved: what the included script sets there stays in force
    // afterwards.
    const std::string outerName = mName;
    const int outerLine = mLine;
    const size_t outerBlocks = mOuterBlocks;
    mName = fileName;
    mLine = 0;
    // Blocks below this mark belong to the including scripts. ParseEnd will not close them, so an
    // "end" in the included script cannot finish a block opened outside it.
    mOuterBlocks = mBlocks.size();
    ++mIncludeDepth;
    ParseLines(text);
    // Must run before the name is restored, so that each message carries the included file and the
    // line of its "repeat". Removing the blocks also keeps Parse from reporting them again.
    while (mBlocks.size() > mOuterBlocks)
    {
        mLine = mBlocks.back().line;
        mBlocks.pop_back();
        Error("repeat without end");
    }
    --mIncludeDepth;
    mOuterBlocks = outerBlocks;
    mName = outerName;
    mLine = outerLine;
}

// Records the message at the current file and line but stops nothing. Callers leave their own line
// with "return Error(...)", and reading goes on with the next one, so one run can show several
// mistakes.
void ReplayScript::Error(const std::string& message)
{
    std::ostringstream out;
    out << mName << ":" << mLine << ": " << message;
    mErrors.push_back(out.str());
}

// Picks the handler by the first word. Anything that is no instruction is taken for a key line, so
// a misspelt instruction ends up as an unknown key in ParseKeys.
void ReplayScript::ParseLine(const std::string& line)
{
    // '#' starts a comment anywhere; typed text writes the character itself as \x23.
    mLineText = TrimBlanks(line.substr(0, line.find('#')));
    std::vector<std::string> words = SplitWords(mLineText);
    if (words.empty())
        return;
    const std::string& keyword = words[0];
    if (keyword == "seed" || keyword == "level" || keyword == "program")
        ParseSetting(words);
    else if (keyword == "wait")
        ParseWait(words);
    else if (keyword == "type")
        ParseText(words, true);
    else if (keyword == "text")
        ParseText(words, false);
    else if (keyword == "repeat")
        ParseRepeat(words);
    else if (keyword == "end")
        ParseEnd(words);
    else if (keyword == "expect")
        ParseExpect(words);
    else if (keyword == "include")
        ParseInclude();
    else
        ParseKeys(words);
}

// A seed may be given once, and so may the choice between level and program, counted over the
// script and all it includes.
void ReplayScript::ParseSetting(const std::vector<std::string>& words)
{
    const std::string& keyword = words[0];
    if (keyword == "seed")
    {
        long long seed = 0;
        // The value is read as long long so that too large a number can be seen and refused;
        // within this limit the cast to unsigned below loses nothing.
        if (words.size() != 2 || !ParseWholeNumber(words[1], seed) || seed > 4294967295LL)
            return Error("seed needs one number from 0 to 4294967295");
        // Lines are counted from 1, so 0 can stand for "no seed yet". mModeLine is used the same
        // way below.
        if (mSeedLine)
            return Error("second seed (the first is " + Where(mSeedFile, mSeedLine) + ")");
        mSeed = static_cast<unsigned>(seed);
        mSeedLine = mLine;
        mSeedFile = mName;
        return;
    }
    if (mModeLine)
        return Error("second choice of level or program (the first is " + Where(mModeFile, mModeLine) + ")");
    if (keyword == "program")
    {
        if (words.size() != 1)
            return Error("program takes nothing after it");
        mMode = MODE_PROGRAM;
    }
    else
    {
        // The path is the rest of the line, so folders with spaces need no quoting.
        std::string path = TrimBlanks(mLineText.substr(keyword.size()));
        if (path.empty())
            return Error("level needs the path of a level file");
        mMode = MODE_LEVEL;
        mLevelPath = path;
    }
    mModeLine = mLine;
    // Kept for ResolveLevelPath, which starts from this file's folder and names it in its error.
    mModeFile = mName;
}

// Reports its own error, so callers just return on false. count is left untouched then, and the
// cast comes after the range check.
bool ReplayScript::ParseCount(const std::string& word, int max, int& count)
{
    long long value = 0;
    if (!ParseWholeNumber(word, value) || value < 1 || value > max)
    {
        Error("'" + word + "' is not a count from 1 to " + std::to_string(max));
        return false;
    }
    count = static_cast<int>(value);
    return true;
}

void ReplayScript::ParseWait(const std::vector<std::string>& words)
{
    ScriptStep step;
    // "wait 30" is a plain pause. The two words are kept out so that "wait complete" without a
    // limit gets the general message below instead of being called a bad count.
    if (words.size() == 2 && words[1] != "complete" && words[1] != "until")
    {
        if (!ParseCount(words[1], MAX_STEP_FRAMES, step.frames))
            return;
    }
    else if (words.size() >= 2 && words[1] == "until")
    {
        if (!ParseUntil(words, 1, step))
            return;
    }
    else if (words.size() == 3 && words[1] == "complete")
    {
        // The number is an upper limit here: "wait complete 600" waits at most 600 frames.
        step.kind = ScriptStep::WAIT_COMPLETE;
        if (!ParseCount(words[2], MAX_STEP_FRAMES, step.frames))
            return;
    }
    else
        return Error(
            "wait needs a number of frames, 'complete' and the most frames to wait, or 'until' and a condition");
    AddStep(step);
}

// Appends to text as it goes, so text may be half filled when false is returned; ParseText drops
// it then.
bool ReplayScript::DecodeText(const std::string& word, std::string& text)
{
    for (size_t i = 0; i < word.size(); ++i)
    {
        char c = word[i];
        // The cast is needed where char is signed, since a byte such as 0xe9 would be negative
        // there and pass as below 128.
        if (static_cast<unsigned char>(c) >= 128)
        {
            Error("typed text holds a character beyond 7 bits; write it as \\x3f, which the game makes of it");
            return false;
        }
        if (c != '\\')
        {
            text += c;
            continue;
        }
        if (i + 1 < word.size() && word[i + 1] == '\\')
        {
            text += '\\';
            ++i;
            continue;
        }
        // The bound makes sure that both digits exist before either is read, and low is looked at
        // only when high is valid. For \x20 high is 2 and low is 0, which gives code 32, a space.
        const int high = i + 3 < word.size() && word[i + 1] == 'x' ? HexDigit(word[i + 2]) : -1;
        const int low = high >= 0 ? HexDigit(word[i + 3]) : -1;
        if (low >= 0)
        {
            const int code = high * 16 + low;
            if (code == 0 || code >= 128)
            {
                Error("\\x" + word.substr(i + 2, 2) + " is no character a key can type (01 to 7f)");
                return false;
            }
            text += char(code);
            // Skips three of the four characters of the escape; the loop's own step takes the
            // fourth.
            i += 3;
            continue;
        }
        Error("bad escape in typed text (use \\\\ or \\xNN with two hex digits)");
        return false;
    }
    return true;
}

// "type abc" makes three steps of one character each. "text" makes none: "text ab", then "text c",
// then "wait 5" gives one step that types "abc" and waits.
void ReplayScript::ParseText(const std::vector<std::string>& words, bool oneFramePerCharacter)
{
    if (words.size() != 2)
        return Error(words[0] + " needs one word (write a space as \\x20)");
    std::string text;
    if (!DecodeText(words[1], text))
        return;
    if (!oneFramePerCharacter)
    {
        // The first of several "text" lines is remembered, for the message Parse gives when no
        // step follows.
        if (mPendingText.empty())
            mPendingTextLine = mLine;
        mPendingText += text;
        return;
    }
    for (char c : text)
    {
        ScriptStep step;
        step.text = std::string(1, c);
        AddStep(step);
    }
}

// New steps enter the list here, except for the copies ParseEnd makes, so the line number, the
// waiting text and the limits are handled in one place.
void ReplayScript::AddStep(ScriptStep step)
{
    step.line = mLine;
    if (!mPendingText.empty())
    {
        // Waiting text was written earlier and so goes in front: "text ab" followed by "type c"
        // gives "abc".
        step.text = mPendingText + step.text;
        mPendingText.clear();
    }
    // Waits with a condition count with their longest time, so mMaxFrames is the most the script
    // can take and not what a run will take.
    if (mMaxFrames + step.frames > MAX_TOTAL_FRAMES || static_cast<int>(mSteps.size()) >= MAX_STEPS)
        return Error("the script runs longer than " + std::to_string(MAX_TOTAL_FRAMES) + " frames");
    mMaxFrames += step.frames;
    mSteps.push_back(step);
}

void ReplayScript::ParseRepeat(const std::vector<std::string>& words)
{
    if (words.size() != 2)
        return Error("repeat needs a count");
    int count = 0;
    if (!ParseCount(words[1], MAX_REPEAT, count))
        return;
    // Waiting text would join the first step of the block and be copied with it, so it would be
    // typed on every pass instead of once.
    if (!mPendingText.empty())
        return Error("typed text must be followed by a frame before a repeat block starts");
    // Open blocks of the including scripts are counted too, so includes cannot get round the
    // nesting limit.
    if (static_cast<int>(mBlocks.size()) >= MAX_NESTING)
        return Error("repeat blocks nested more than " + std::to_string(MAX_NESTING) + " deep");
    // Notes how many steps and frames came before the block; ParseEnd works out the block's own
    // share from the difference.
    mBlocks.push_back(OpenBlock{mSteps.size(), count, mLine, mMaxFrames});
}

void ReplayScript::ParseEnd(const std::vector<std::string>& words)
{
    if (words.size() != 1)
        return Error("end takes nothing after it");
    if (mBlocks.size() <= mOuterBlocks)
        return Error("end without repeat");
    // Such text would otherwise move to the first step after the block and be typed once, not on
    // each pass.
    if (!mPendingText.empty())
        return Error("typed text must be followed by a frame inside its repeat block");
    // The block is taken off before the limits are checked, so an "end" that fails there still
    // closes it and no "repeat without end" follows.
    OpenBlock block = mBlocks.back();
    mBlocks.pop_back();
    // With 10 frames before it, a "repeat 3" block of two 5-frame steps has blockSteps 2 and
    // blockFrames 10. The total becomes 10 + 10 * 3 = 40 frames, and 2 * 2 = 4 steps are added.
    const size_t blockSteps = mSteps.size() - block.firstStep;
    const long long blockFrames = mMaxFrames - block.framesBefore;
    // Checked before copying, so a huge count never allocates.
    if (block.framesBefore + blockFrames * block.count > MAX_TOTAL_FRAMES ||
        mSteps.size() + blockSteps * (block.count - 1) > static_cast<size_t>(MAX_STEPS))
        return Error("the script runs longer than " + std::to_string(MAX_TOTAL_FRAMES) + " frames");
    // Counting starts at 1 because the first pass is already in the list. Steps are reached by
    // index, since push_back may move the whole vector. Inner blocks were expanded at their own
    // "end", so they are copied as plain steps.
    for (int pass = 1; pass < block.count; ++pass)
        for (size_t i = 0; i < blockSteps; ++i)
            mSteps.push_back(mSteps[block.firstStep + i]);
    mMaxFrames = block.framesBefore + blockFrames * block.count;
}

// Expectations are kept apart from the steps and checked against the finished report. One written
// inside a repeat block is therefore recorded once, and its place among the steps does not matter.
void ReplayScript::ParseExpect(const std::vector<std::string>& words)
{
    Expectation expectation;
    expectation.line = mLine;
    expectation.file = mName;
    expectation.source = mLineText;
    size_t at = 1;
    if (at < words.size() && words[at] == "not")
    {
        expectation.negated = true;
        ++at;
    }
    if (at >= words.size())
        return Error("expect needs what to expect");
    const std::string& what = words[at++];
    // From here on at points to the first word after the subject and rest counts the words left.
    // "expect x >= 100" has at 2 and rest 2.
    const size_t rest = words.size() - at;
    if (what == "complete" || what == "thief")
    {
        if (rest != 0)
            return Error("expect " + what + " takes nothing after it");
        expectation.kind = what == "complete" ? Expectation::COMPLETE : Expectation::THIEF;
    }
    else if (expectation.negated)
        return Error("'not' goes only with complete and thief");
    else if (what == "grade")
    {
        expectation.kind = Expectation::GRADE;
        int grade = rest == 1 ? FindGrade(words[at]) : -1;
        if (grade < 0)
            return Error("expect grade needs one of complete, treasures, perfect");
        expectation.value = grade;
    }
    else if (IsQuantity(what))
    {
        expectation.kind = Expectation::NUMBER;
        expectation.quantity = what;
        std::string number;
        // A number alone leaves compare as Expectation sets it; with two words the first must be
        // an operator.
        if (rest == 1)
            number = words[at];
        else if (rest == 2 && ParseCompare(words[at], expectation.compare))
            number = words[at + 1];
        else
            return Error("expect " + what + " needs a number, optionally after one of = != < <= > >=");
        if (!ParseInteger(number, expectation.value))
            return Error("'" + number + "' is not a whole number");
    }
    else
        return Error("unknown expectation '" + what +
                     "' (complete, thief, grade, frame, frames, treasures-left, hurts, deaths, hearts, x, y)");
    mExpectations.push_back(expectation);
}

// The condition runs to the end of the line; a last word that makes it no condition is the most
// frames to wait ("clear 16 90", "knight left-of 100 90").
bool ReplayScript::ParseUntil(const std::vector<std::string>& words, size_t at, ScriptStep& step)
{
    // at is the index of "until" itself, so the condition starts one word later.
    std::vector<std::string> condition(words.begin() + at + 1, words.end());
    // Held by a shared pointer, so the copies of a step made by a repeat block can refer to one
    // parsed condition.
    auto parsed = std::make_shared<WaitCondition>();
    std::string error;
    step.frames = DEFAULT_UNTIL_FRAMES;
    // The full text is tried first, so a number that belongs to the condition is not taken for the
    // limit. "clear 16" keeps its 16, while "clear 16 90" fails whole, loses the 90 and is tried
    // again with 90 as the limit.
    if (!ParseWaitCondition(condition, *parsed, error))
    {
        long long count = 0;
        // Without a number at the end, or with nothing left in front of it, there is no limit to
        // split off, and the error of the first try is the one reported.
        if (condition.size() < 2 || !ParseWholeNumber(condition.back(), count))
        {
            Error(error);
            return false;
        }
        const std::string last = condition.back();
        condition.pop_back();
        if (!ParseWaitCondition(condition, *parsed, error))
        {
            Error(error);
            return false;
        }
        // The number is read again through ParseCount for its range check, so a limit of 0 or
        // above MAX_STEP_FRAMES is refused with a message.
        if (!ParseCount(last, MAX_STEP_FRAMES, step.frames))
            return false;
    }
    step.kind = ScriptStep::WAIT_UNTIL;
    step.until = parsed;
    // A step remembers its script because a wait that runs out is reported with file and line;
    // AddStep fills in the line.
    step.file = mName;
    return true;
}

void ReplayScript::ParseKeys(const std::vector<std::string>& words)
{
    // Tested before the length check, since a condition may have many words while a plain key line
    // has at most two.
    const bool until = words.size() >= 2 && words[1] == "until";
    if (words.size() > 2 && !until)
        return Error("a key line is keys joined by '+' and a number of frames, as in 'left+space 3', or keys "
                     "and 'until' a condition");
    ScriptStep step;
    std::string combination = words[0];
    size_t start = 0;
    // For "left+space" the first round takes "left" and the second starts at 5 and takes "space".
    // The <= lets "left+" run once more with an empty name, which is then refused as an unknown
    // key.
    while (start <= combination.size())
    {
        size_t plus = combination.find('+', start);
        std::string name = combination.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
        int key = FindKeyByName(name);
        if (key < 0)
        {
            // A single word may just as well be a misspelt instruction, so the message says both;
            // once a '+' is there, it can only be a key.
            if (start == 0 && plus == std::string::npos)
                return Error("unknown instruction or key '" + name + "' (keys: " + ListKeyNames() + ")");
            return Error("unknown key '" + name + "' (keys: " + ListKeyNames() + ")");
        }
        step.keys.push_back(key);
        if (plus == std::string::npos)
            break;
        start = plus + 1;
    }
    if (until)
    {
        if (!ParseUntil(words, 1, step))
            return;
    }
    else if (words.size() == 2 && !ParseCount(words[1], MAX_STEP_FRAMES, step.frames))
        return;
    AddStep(step);
}

// The counterpart of DecodeText, which turns the result back into the same text for characters 01
// to 7f.
std::string ReplayScript::EscapeText(const std::string& text)
{
    static const char* HEX = "0123456789abcdef";
    std::string word;
    for (char c : text)
    {
        unsigned char u = static_cast<unsigned char>(c);
        // Blanks would split the word, '#' would start a comment and a backslash would start an
        // escape, so these are written as codes. '#' is 0x23: the high half gives 2 and the low
        // half 3, hence \x23.
        if (u > ' ' && u < 127 && c != '#' && c != '\\')
            word += c;
        else
        {
            word += "\\x";
            word += HEX[(u >> 4) & 15];
            word += HEX[u & 15];
        }
    }
    return word;
}
