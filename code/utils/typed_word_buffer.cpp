// typed_word_buffer.cpp -- a sliding window of typed characters
#include "utils/typed_word_buffer.h"

TypedWordBuffer* TypedWordBuffer::sInstance = nullptr;

void TypedWordBuffer::Create()
{
    if (!sInstance)
        sInstance = new TypedWordBuffer();
}

TypedWordBuffer* TypedWordBuffer::Get() { return sInstance; }

void TypedWordBuffer::Destroy()
{
    delete sInstance;
    sInstance = nullptr;
}

TypedWordBuffer::TypedWordBuffer() : mText(TYPED_WORD_LENGTH, BLANK), mCollecting(true) {}

void TypedWordBuffer::AddCharacter(char character)
{
    if (character == 0 || !mCollecting)
        return;
    mText.erase(0, 1);
    mText.push_back(character);
}

bool TypedWordBuffer::ConsumeWord(const std::string& word)
{
    size_t found = mText.find(word);
    if (found == std::string::npos)
        return false;
    // Blanking everything up to the end of the word stops one typing from matching twice.
    mText.replace(0, found + word.size(), found + word.size(), BLANK);
    return true;
}

void TypedWordBuffer::Clear() { mText.assign(TYPED_WORD_LENGTH, BLANK); }
