// typed_word_buffer_test.cpp -- typing into the ten-character window and consuming words from it
#include "utils/typed_word_buffer.h"

#include <gtest/gtest.h>

namespace
{

// Types text into the ten-character buffer, asks it for words and compares the whole window
// afterwards. The buffer is a single shared object reached through Get; SetUp creates it and
// TearDown destroys it, so each test starts with blanks, which read as '-'.
class TypedWordBufferTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TypedWordBuffer::Create();
        buffer = TypedWordBuffer::Get();
    }
    void TearDown() override { TypedWordBuffer::Destroy(); }

    void Type(const std::string& text)
    {
        for (char c : text)
            buffer->AddCharacter(c);
    }

    TypedWordBuffer* buffer = nullptr;
};

struct ConsumeCase
{
    const char* name;
    // A std::string because one case types a zero character in the middle; its length of 5 is
    // given explicitly.
    std::string typed;
    const char* word;
    bool found;
    std::string after;
};

TEST_F(TypedWordBufferTest, ConsumeWordCases)
{
    // A match blanks everything from the oldest character to the end of the word. "abcdefxyz"
    // fills the window as "-abcdefxyz"; "cd" sits at positions 3 and 4, so 0 to 4 become blanks
    // and "efxyz" stays.
    const ConsumeCase cases[] = {
        {"fresh buffer holds blanks", "", "-", true, "----------"},
        {"three letters follow seven blanks", "abc", "zz", false, "-------abc"},
        {"word at the newest character blanks everything", "lull", "lull", true, "----------"},
        {"letters after the word stay", "abcdefxyz", "cd", true, "-----efxyz"},
        {"word inside longer text toggles once", "xxlullyy", "lull", true, "--------yy"},
        {"oldest characters fall out", "abcdefghijkl", "ab", false, "cdefghijkl"},
        {"first occurrence wins", "abab", "ab", true, "--------ab"},
        {"eleven letters never fit", "abcdefghijk", "abcdefghijk", false, "bcdefghijk"},
        {"upper case does not match", "LULL", "lull", false, "------LULL"},
        {"backspace is appended, not deleting", "lulx\bl", "lull", false, "----lulx\bl"},
        {"character 0 is ignored", std::string("lu\0ll", 5), "lull", true, "----------"},
        {"high characters come as typed", "a?b", "a?b", true, "----------"},
    };
    for (const ConsumeCase& c : cases)
    {
        // The cases share one buffer, so without this the letters of one would run into the next.
        buffer->Clear();
        Type(c.typed);
        EXPECT_EQ(c.found, buffer->ConsumeWord(c.word)) << c.name;
        EXPECT_EQ(c.after, buffer->GetText()) << c.name;
    }
}

TEST_F(TypedWordBufferTest, OneTypingSatisfiesOneTest)
{
    Type("lull");
    EXPECT_TRUE(buffer->ConsumeWord("lull"));
    EXPECT_FALSE(buffer->ConsumeWord("lull"));
    Type("lull");
    EXPECT_TRUE(buffer->ConsumeWord("lull"));
}

TEST_F(TypedWordBufferTest, ClearBlanksAndCreateKeepsTheExistingBuffer)
{
    Type("mercy");
    TypedWordBuffer::Create();
    // A second Create must keep the object, or pointers taken earlier, such as buffer, would
    // dangle.
    EXPECT_EQ(buffer, TypedWordBuffer::Get());
    EXPECT_EQ("-----mercy", buffer->GetText());
    buffer->Clear();
    EXPECT_EQ("----------", buffer->GetText());
    EXPECT_FALSE(buffer->ConsumeWord("mercy"));
}

}  // namespace
