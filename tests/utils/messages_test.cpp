// messages_test.cpp -- our own stderr lines: the program's name first, control characters escaped
#include "utils/messages.h"

#include <gtest/gtest.h>

namespace
{

// Restores the program name a test changed, so later tests see the default again.
class MessagesTest : public ::testing::Test
{
protected:
    void TearDown() override { SetProgramName(mOldName); }

    // Filled in while the fixture is constructed, before the test body can change the name.
    std::string mOldName = GetProgramName();
};

TEST(EscapeControlCharacters, WritesEachControlCharacterAsAnEscapeAndLeavesTheRest)
{
    struct Case
    {
        const char* name;
        // A std::string rather than a C string, so that the NUL case can carry its length of 3 and
        // is not cut off after the "a".
        std::string text;
        std::string escaped;
    };
    // Doubling the backslash keeps a typed backslash and n apart from a real line break, which
    // becomes a single backslash and n.
    const Case cases[] = {
        {"PlainPathUnchanged", "/home/a b/slot1", "/home/a b/slot1"},
        {"LineBreaks", "one\ntwo\r", "one\\ntwo\\r"},
        {"Tab", "a\tb", "a\\tb"},
        {"TerminalEscape", "\x1b[31mred", "\\x1b[31mred"},
        {"NulInside", std::string("a\0b", 3), "a\\x00b"},
        {"Delete", "x\x7f", "x\\x7f"},
        {"BackslashSoEscapesStayUnambiguous", "a\\nb", "a\\\\nb"},
        {"Utf8Kept", "caf\xc3\xa9", "caf\xc3\xa9"},
        {"Empty", "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.escaped, EscapeControlCharacters(c.text));
    }
}

TEST_F(MessagesTest, PrintsOneLineUnderTheRunningProgramsName)
{
    ::testing::internal::CaptureStderr();
    PrintMessage("cannot write %s (%d)", "x", 3);
    SetProgramName("soak");
    // The literal is split because a hex escape takes in all hex digits that follow, and the "b"
    // would become part of it. The line break in the format is escaped as well, so only the one
    // ending the message is real.
    PrintMessage("the file %s\nis kept", "a\x1b"
                                         "b");
    EXPECT_EQ("tavrin: cannot write x (3)\nsoak: the file a\\x1bb\\nis kept\n",
              ::testing::internal::GetCapturedStderr());
}

}  // namespace
