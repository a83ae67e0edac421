// typed_word_buffer.h -- the last ten typed characters, for the typed cheat and test words
#pragma once

#include <string>

class TypedWordBuffer
{
public:
    static constexpr int TYPED_WORD_LENGTH = 10;
    static constexpr char BLANK = '-';

    static void Create();  // makes the singleton, all blanks, unless it exists
    // The singleton. It lives from App::StartUp to App::ShutDown, around every screen, so the
    // code the screens run reaches it unchecked (null only before and after).
    static TypedWordBuffer* Get();
    static void Destroy();

    // Appends a typed character, dropping the oldest; character 0 (a key without one) is ignored,
    // and so is every character while collecting is off.
    void AddCharacter(char character);
    // Collecting is on at the start; a paused level turns it off, so what is typed then is no word.
    void SetCollecting(bool collecting) { mCollecting = collecting; }
    bool IsCollecting() const { return mCollecting; }  // read by the tests only
    // True when word occurs in the buffer (case-sensitive, first occurrence); that occurrence and
    // everything before it become blanks, so one typing satisfies one test.
    bool ConsumeWord(const std::string& word);
    // Refills the buffer with blanks.
    void Clear();
    // The ten characters, oldest first.
    const std::string& GetText() const { return mText; }

private:
    TypedWordBuffer();

    static TypedWordBuffer* sInstance;
    std::string mText;
    bool mCollecting;
};
