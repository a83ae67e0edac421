// sfx_parser.cpp -- line-by-line reading of .sfx files
//
// Settings before the first "segment" line are the defaults of every segment; "channels" and
// "seed" belong there too. Each "segment" starts from those defaults; "rest <time>" is silence;
// "layer" starts another sequence of segments that plays from the beginning, mixed with the rest.
#include "sfx_parser.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace
{

// Reads a .sfx text file into a SoundDesc, printing mistakes with their lines and going on, so one
// pass can show several. Run splits each line into words and HandleLine offers them first to the
// structure words, then to the file-wide settings, then to the segment settings. mPlace decides
// where a setting lands: in mDefaults, which each new segment copies, or in the newest segment.
// CheckSegments must come after the last line, because lengths may be set anywhere within a
// segment. One error anywhere makes the whole result false.
typedef std::vector<std::string> Words;

// The whole text must be a number: strtod stops at the first character it cannot use, so "12x"
// leaves end on the x and fails. strtod also reads "inf" and "nan", which isfinite refuses. out
// may be changed even on failure.
bool ParseNumber(const std::string& text, double& out)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    out = strtod(text.c_str(), &end);
    return *end == '\0' && std::isfinite(out);
}

// "0.12", "0.12s" and "120ms" are all the same time.
bool ParseTime(const std::string& text, double& out)
{
    // Tested before the plain "s", because "120ms" ends in s too and would leave "120m". Here it
    // leaves 120, divided by 1000 to 0.12.
    if (text.size() > 2 && text.compare(text.size() - 2, 2, "ms") == 0)
    {
        bool ok = ParseNumber(text.substr(0, text.size() - 2), out);
        out /= 1000.0;
        return ok;
    }
    if (text.size() > 1 && text.back() == 's')
        return ParseNumber(text.substr(0, text.size() - 1), out);
    return ParseNumber(text, out);
}

// A frequency in Hz ("440") or a note name ("A4", "C#5", "Eb3"; A4 is 440 Hz).
bool ParsePitch(const std::string& text, double& out)
{
    // The table is indexed by letter from A, but octaves begin at C, so A and B hold 9 and 11, the
    // top of their octave.
    static const int SEMITONES[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'G')
    {
        int semitone = SEMITONES[text[0] - 'A'];
        size_t at = 1;
        if (at < text.size() && (text[at] == '#' || text[at] == 'b'))
            semitone += text[at++] == '#' ? 1 : -1;
        // The octave is required and must be whole, so "A" and "A4.5" fail; a negative one such as
        // "A-1" passes.
        double octave = 0;
        if (at >= text.size() || !ParseNumber(text.substr(at), octave) || octave != std::floor(octave))
            return false;
        // Numbers the notes as MIDI does, where A4 is 12 * 5 + 9 = 69 and so exactly 440 Hz. Eb3
        // is 4 - 1 = 3, then 12 * 4 + 3 = 51, which is 18 semitones lower: 440 * 2^(-1.5), about
        // 155.6 Hz.
        double midi = 12.0 * (octave + 1.0) + semitone;
        out = 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
        return true;
    }
    return ParseNumber(text, out);
}

// Names must match exactly, case included; on no match out keeps its value.
bool ParseWave(const std::string& text, Wave& out)
{
    static const struct
    {
        const char* name;
        Wave wave;
    } WAVES[] = {{"square", Wave::SQUARE},
                 {"triangle", Wave::TRIANGLE},
                 {"saw", Wave::SAW},
                 {"sine", Wave::SINE},
                 {"noise", Wave::NOISE}};
    for (const auto& entry : WAVES)
        if (text == entry.name)
        {
            out = entry.wave;
            return true;
        }
    return false;
}

// Good for one file: the line number, layer, place and error flag carry on from line to line and
// are not reset by Run.
class SfxParser
{
public:
    explicit SfxParser(const std::string& path) : mPath(path) {}

    bool Run(SoundDesc& out);

private:
    // DEFAULTS lasts until the first segment, rest or layer and never returns. NEED_SEGMENT
    // follows a rest or a layer, where no segment is open to take a setting.
    enum class Place
    {
        DEFAULTS,
        SEGMENT,
        NEED_SEGMENT
    };

    void HandleLine(const Words& words);
    bool HandleStructure(const Words& words);
    bool HandleGlobal(const Words& words);
    bool HandleSetting(const Words& words, Segment& segment);
    bool HandleEnvelope(const Words& words, Segment& segment);
    bool HandleArpeggio(const Words& words, Segment& segment);
    bool ReadRange(const Words& words, const char* what, double low, double high, double& from, double& to);
    bool ReadValue(const std::string& text, const char* what, bool isTime, double low, double high, double& out);
    bool Expect(const Words& words, size_t count);
    void CheckSegments();
    void Error(int line, const std::string& message);

    std::string mPath;
    int mLine = 0;
    // Cleared by Error and never set again, so later good lines cannot hide an earlier mistake.
    bool mOk = true;
    Place mPlace = Place::DEFAULTS;
    // Index of the current layer, from 0. It grows together with mSound.layerLines, so layer n was
    // started by layerLines[n - 1]; CheckSegments depends on that.
    int mLayer = 0;
    Segment mDefaults;
    SoundDesc mSound;
};

bool SfxParser::Run(SoundDesc& out)
{
    std::ifstream in(mPath);
    if (!in)
    {
        Error(0, "cannot read the file");
        return false;
    }
    for (std::string text; std::getline(in, text);)
    {
        // Counted before blank lines are dropped, so messages carry the line number an editor
        // shows.
        ++mLine;
        size_t comment = text.find('#');
        std::istringstream stream(comment == std::string::npos ? text : text.substr(0, comment));
        Words words;
        // Splitting at white space also removes a trailing carriage return, so files with Windows
        // line endings read the same.
        for (std::string word; stream >> word;)
            words.push_back(word);
        if (!words.empty())
            HandleLine(words);
    }
    CheckSegments();
    // Handed over even when there were errors, so the caller must go by the result, not by the
    // content of out.
    out = mSound;
    return mOk;
}

void SfxParser::HandleLine(const Words& words)
{
    // Both return true once the first word is theirs, even if the rest of the line was wrong;
    // otherwise the line would be reported a second time as an unknown setting.
    if (HandleStructure(words) || HandleGlobal(words))
        return;
    if (mPlace == Place::NEED_SEGMENT)
    {
        Error(mLine, "'" + words[0] + "' needs a 'segment' line before it");
        return;
    }
    // back() is valid here: SEGMENT is entered only after a segment has been added.
    Segment& target = mPlace == Place::DEFAULTS ? mDefaults : mSound.segments.back();
    if (!HandleSetting(words, target))
        Error(mLine, "unknown setting '" + words[0] + "'");
}

bool SfxParser::HandleStructure(const Words& words)
{
    if (words[0] == "segment")
    {
        if (Expect(words, 1))
        {
            // A full copy of the defaults, so changes in this segment do not reach the others. The
            // line and layer are set after it because the copy would overwrite them.
            mSound.segments.push_back(mDefaults);
            mSound.segments.back().line = mLine;
            mSound.segments.back().layer = mLayer;
            mPlace = Place::SEGMENT;
        }
        return true;
    }
    if (words[0] == "layer")
    {
        if (Expect(words, 1))
        {
            // The layer is still counted after this error, which keeps layerLines and mLayer in
            // step.
            if (mSound.segments.empty())
                Error(mLine, "'layer' starts a second layer: put the first layer's segments before it");
            mSound.layerLines.push_back(mLine);
            ++mLayer;
        }
        mPlace = Place::NEED_SEGMENT;
        return true;
    }
    if (words[0] != "rest")
        return false;
    // Starts from a fresh Segment and not from mDefaults, so a default length or volume has no
    // part in a rest.
    Segment rest;
    rest.line = mLine;
    rest.layer = mLayer;
    rest.isRest = true;
    if (Expect(words, 2) && ReadValue(words[1], "rest", true, 0.0005, MAX_SOUND_SECONDS, rest.length))
        mSound.segments.push_back(rest);
    // Set even if the rest was wrong, so a setting below it is not applied to the segment above
    // the rest.
    mPlace = Place::NEED_SEGMENT;
    return true;
}

bool SfxParser::HandleGlobal(const Words& words)
{
    if (words[0] != "channels" && words[0] != "seed")
        return false;
    if (mPlace != Place::DEFAULTS)
    {
        Error(mLine, "'" + words[0] + "' belongs before the first segment");
        return true;
    }
    double value = 0;
    if (!Expect(words, 2))
        return true;
    if (words[0] == "channels")
    {
        // "1.5" lies in the range and is caught by the comparison with 1 and 2. For "3" ReadValue
        // has already complained and cleared mOk, which holds back the second message.
        if (ReadValue(words[1], "channels", false, 1, 2, value) && (value == 1 || value == 2))
            mSound.channels = static_cast<int>(value);
        else if (mOk)
            Error(mLine, "channels is 1 (mono) or 2 (stereo)");
    }
    else if (ReadValue(words[1], "seed", false, 1, 4294967295.0, value))
        mSound.seed = static_cast<unsigned>(value);
    return true;
}

bool SfxParser::HandleSetting(const Words& words, Segment& segment)
{
    // One row per setting that is a single number, with its limits and a pointer to the Segment
    // member it fills. A new setting of that kind needs just a row.
    struct NumberSetting
    {
        const char* key;
        bool isTime;
        double low, high;
        double Segment::*member;
    };
    static const NumberSetting NUMBERS[] = {{"length", true, 0.001, MAX_SOUND_SECONDS, &Segment::length},
                                            {"duty", false, 0.05, 0.95, &Segment::duty},
                                            {"volume", false, 0, 1, &Segment::volume},
                                            {"attack", true, 0, MAX_SOUND_SECONDS, &Segment::attack},
                                            {"decay", true, 0, MAX_SOUND_SECONDS, &Segment::decay},
                                            {"sustain", false, 0, 1, &Segment::sustain},
                                            {"release", true, 0, MAX_SOUND_SECONDS, &Segment::release},
                                            {"pan", false, -1, 1, &Segment::pan}};
    const std::string& key = words[0];
    for (const NumberSetting& number : NUMBERS)
        if (key == number.key)
        {
            if (Expect(words, 2))
                ReadValue(words[1], number.key, number.isTime, number.low, number.high, segment.*number.member);
            // True even after a bad value, because the setting itself is known.
            return true;
        }

    if (key == "wave")
    {
        if (Expect(words, 2) && !ParseWave(words[1], segment.wave))
            Error(mLine, "wave is square, triangle, saw, sine or noise, not '" + words[1] + "'");
    }
    else if (key == "slide")
    {
        if (Expect(words, 2) && words[1] != "exp" && words[1] != "linear")
            Error(mLine, "slide is exp or linear");
        // The size test guards words[1], since Expect may have failed just above. Anything but
        // "linear" leaves the slide exponential.
        segment.exponentialSlide = words.size() < 2 || words[1] != "linear";
    }
    else if (key == "freq")
        ReadRange(words, "freq", 10, SAMPLE_RATE / 2, segment.startFreq, segment.endFreq);
    else if (key == "lowpass")
        ReadRange(words, "lowpass", 10, SAMPLE_RATE / 2, segment.lowpassStart, segment.lowpassEnd);
    else if (key == "vibrato")
    {
        if (Expect(words, 3) && ReadValue(words[1], "vibrato rate", false, 0, 100, segment.vibratoRate))
            ReadValue(words[2], "vibrato depth", false, 0, 24, segment.vibratoDepth);
    }
    else if (key == "envelope")
        HandleEnvelope(words, segment);
    else if (key == "arpeggio")
        HandleArpeggio(words, segment);
    else
        return false;
    return true;
}

// envelope <attack> <decay> <sustain level> <release>
bool SfxParser::HandleEnvelope(const Words& words, Segment& segment)
{
    // Expect comes first so that words[1] to words[4] exist, and the chain stops at the first bad
    // value, giving one message per line. "envelope 10ms 50ms 0.6 0.1s" sets 0.01, 0.05, 0.6 and
    // 0.1.
    return Expect(words, 5) && ReadValue(words[1], "attack", true, 0, MAX_SOUND_SECONDS, segment.attack) &&
           ReadValue(words[2], "decay", true, 0, MAX_SOUND_SECONDS, segment.decay) &&
           ReadValue(words[3], "sustain", false, 0, 1, segment.sustain) &&
           ReadValue(words[4], "release", true, 0, MAX_SOUND_SECONDS, segment.release);
}

// arpeggio <semitones...> [every <time>]
bool SfxParser::HandleArpeggio(const Words& words, Segment& segment)
{
    // The segment may have inherited an arpeggio from the defaults; a new line replaces it instead
    // of adding to it.
    segment.arpeggio.clear();
    segment.arpeggioStep = 0;
    size_t end = words.size();
    // For "arpeggio 0 4 7 every 50ms" the size is 6, so "every" is word 4, the step becomes 0.05
    // and end drops to 4, leaving 0, 4 and 7 for the loop. "arpeggio every 50ms" leaves nothing
    // and gets the error below.
    if (end >= 3 && words[end - 2] == "every")
    {
        if (!ReadValue(words[end - 1], "arpeggio step", true, 0.001, MAX_SOUND_SECONDS, segment.arpeggioStep))
            return false;
        end -= 2;
    }
    for (size_t i = 1; i < end; ++i)
    {
        double semitones = 0;
        if (!ReadValue(words[i], "arpeggio step", false, -48, 48, semitones))
            return false;
        segment.arpeggio.push_back(semitones);
    }
    if (segment.arpeggio.empty())
        Error(mLine, "arpeggio needs at least one semitone offset");
    return !segment.arpeggio.empty();
}

// "<value>" or "<from> -> <to>": a fixed value or a slide across the segment.
bool SfxParser::ReadRange(const Words& words, const char* what, double low, double high, double& from, double& to)
{
    if (words.size() != 2 && !(words.size() == 4 && words[2] == "->"))
    {
        Error(mLine, std::string(what) + " takes a value or '<from> -> <to>'");
        return false;
    }
    std::string message = std::string(what) + " must be in Hz or a note name such as A4";
    double a = 0, b = 0;
    if (!ParsePitch(words[1], a) || (words.size() == 4 && !ParsePitch(words[3], b)))
    {
        Error(mLine, message);
        return false;
    }
    if (words.size() == 2)
        b = a;
    // Both ends are checked before either is stored, so a bad range changes nothing. Callers pass
    // half the sample rate as high, the highest frequency such samples can carry. An octave so
    // large that the pitch overflows to infinity is refused here too.
    if (a < low || a > high || b < low || b > high)
    {
        std::ostringstream range;
        range << what << " must lie between " << low << " and " << high << " Hz";
        Error(mLine, range.str());
        return false;
    }
    from = a;
    to = b;
    return true;
}

// Both limits are allowed values. out is written only on success, so after an error a setting
// keeps what it had, such as its default.
bool SfxParser::ReadValue(const std::string& text, const char* what, bool isTime, double low, double high, double& out)
{
    double value = 0;
    if (!(isTime ? ParseTime(text, value) : ParseNumber(text, value)))
    {
        Error(mLine,
              std::string(what) + ": '" + text + "' is not a " + (isTime ? "time (0.1, 0.1s or 100ms)" : "number"));
        return false;
    }
    if (value < low || value > high)
    {
        std::ostringstream message;
        message << what << " must lie between " << low << " and " << high << (isTime ? " seconds" : "");
        Error(mLine, message.str());
        return false;
    }
    out = value;
    return true;
}

// count includes the setting's own name, so 2 means one value. Callers test this before they touch
// words[1] and beyond.
bool SfxParser::Expect(const Words& words, size_t count)
{
    if (words.size() == count)
        return true;
    if (count == 1)
        Error(mLine, "'" + words[0] + "' takes no value");
    else
        Error(mLine, "'" + words[0] + "' takes " + std::to_string(count - 1) + " value(s)");
    return false;
}

void SfxParser::CheckSegments()
{
    // Layers play at the same time, so lengths are summed for each one apart: 6 s in one and 7 s
    // in another are fine if the limit is 10 s, while 6 s and 5 s in the same layer are too long.
    std::vector<double> layerLengths(mLayer + 1, 0.0);
    for (const Segment& segment : mSound.segments)
    {
        if (segment.length <= 0)
            Error(segment.line, "segment has no length");
        layerLengths[segment.layer] += segment.length;
    }
    if (mSound.segments.empty())
        Error(0, "no segments: add a 'segment' line with at least a length");
    for (int layer = 0; layer <= mLayer; ++layer)
    {
        // The first layer has no "layer" line of its own, so it uses 0, which Error prints without
        // a line number.
        int line = layer == 0 ? 0 : mSound.layerLines[layer - 1];
        if (layerLengths[layer] > MAX_SOUND_SECONDS)
            Error(line, "the sound is longer than 10 seconds");
        else if (layer > 0 && layerLengths[layer] == 0)
            Error(line, "this layer has no segments");
    }
}

void SfxParser::Error(int line, const std::string& message)
{
    if (line > 0)
        fprintf(stderr, "%s:%d: error: %s\n", mPath.c_str(), line, message.c_str());
    else
        fprintf(stderr, "%s: error: %s\n", mPath.c_str(), message.c_str());
    mOk = false;
}

}  // namespace

// A new parser for each call, so nothing carries over from one file to the next.
bool ParseSfxFile(const std::string& path, SoundDesc& out) { return SfxParser(path).Run(out); }
