// messages.cpp -- our own lines on standard error: the running program's name first, control characters escaped
#include "utils/messages.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace
{

// The one process-wide fact every message needs; set by main before the first message.
std::string& ProgramName()
{
    // Built on the first call, so a message printed during static initialization still finds a
    // name.
    static std::string name = "tavrin";
    return name;
}

std::string FormatMessage(const char* format, va_list args)
{
    va_list measure;
    // The measuring pass uses up the list it reads, so it gets a copy and args stays unread for
    // the second pass.
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    // A format error (negative) and an empty result both give an empty message; PrintMessage then
    // still writes the name and a line end.
    if (length <= 0)
        return std::string();
    // One extra char for the terminator: "abc" measures 3 and needs 4.
    std::vector<char> text(static_cast<size_t>(length) + 1);
    std::vsnprintf(text.data(), text.size(), format, args);
    return std::string(text.data(), static_cast<size_t>(length));
}

}  // namespace

void SetProgramName(const std::string& name) { ProgramName() = name; }

const std::string& GetProgramName() { return ProgramName(); }

void PrintMessage(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string message = FormatMessage(format, args);
    va_end(args);
    std::fprintf(stderr, "%s: %s\n", EscapeControlCharacters(ProgramName()).c_str(),
                 EscapeControlCharacters(message).c_str());
    std::fflush(stderr);
}

std::string EscapeControlCharacters(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text)
    {
        // Where char is signed, UTF-8 byte 0xC3 would be -61 and pass for a control character.
        const unsigned char byte = static_cast<unsigned char>(c);
        switch (c)
        {
        case '\n': escaped += "\\n"; break;
        case '\r': escaped += "\\r"; break;
        case '\t': escaped += "\\t"; break;
        // Doubled so that a typed backslash and n differ from an escaped line break.
        case '\\': escaped += "\\\\"; break;
        default:
            if (byte < 32 || byte == 127)
            {
                // Backslash, x, two digits and the terminator: byte 27 becomes \x1b.
                char hex[5];
                std::snprintf(hex, sizeof hex, "\\x%02x", byte);
                escaped += hex;
            }
            else
                escaped += c;
        }
    }
    return escaped;
}
