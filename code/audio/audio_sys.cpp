// audio_sys.cpp -- SDL_mixer device, sound cache and playback; silent when no device can be opened
#include "audio/audio_sys.h"

#include "utils/assert.h"
#include "utils/messages.h"
#include "utils/paths.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace
{

const char* const WINDOW_CAPTION = "Zeru game is Tavrin";
const int SOUND_RATE = 44100;
const int SOUND_OUTPUT_CHANNELS = 2;
const int SOUND_CHUNK_FRAMES = 2048;
const int MIXING_CHANNELS = 32;

}  // namespace

AudioSys* AudioSys::sInstance = nullptr;
SoundListener AudioSys::SetSoundListener(SoundListener listener)
{
    SoundListener previous = mSoundListener;
    mSoundListener = listener;
    return previous;
}

bool AudioSys::Create()
{
    if (sInstance)
        return true;
    sInstance = new AudioSys();
    // The window is captioned here whether or not a sound device turns up.
    SDL_WM_SetCaption(WINDOW_CAPTION, nullptr);
    // Without a device the system stays as a silent one: every caller plays sounds
    // unconditionally, and a machine without sound must still run the game.
    return sInstance->Open();
}

AudioSys* AudioSys::Get() { return sInstance; }

void AudioSys::Destroy()
{
    delete sInstance;
    sInstance = nullptr;
}

AudioSys::AudioSys() : mOpen(false), mAudioInitialised(false), mSoundOn(true), mSoundVolume(MAX_VOLUME) {}

AudioSys::~AudioSys()
{
    for (auto& entry : mSounds)
    {
        if (entry.second)
            Mix_FreeChunk(entry.second);
    }
    mSounds.clear();
    if (mOpen)
        Mix_CloseAudio();
    if (mAudioInitialised)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioSys::Open()
{
    if (SDL_Init(SDL_INIT_AUDIO) < 0)
    {
        PrintMessage("no sound device could be opened (%s); the game plays silently", SDL_GetError());
        return false;
    }
    mAudioInitialised = true;
    if (Mix_OpenAudio(SOUND_RATE, AUDIO_S16LSB, SOUND_OUTPUT_CHANNELS, SOUND_CHUNK_FRAMES) < 0)
    {
        PrintMessage("no sound device could be opened (%s); the game plays silently", SDL_GetError());
        return false;
    }
    mOpen = true;
    Mix_AllocateChannels(MIXING_CHANNELS);
    Mix_VolumeMusic(MAX_VOLUME);
    return true;
}

Mix_Chunk* AudioSys::GetSound(const std::string& path)
{
    if (!mOpen)
        return nullptr;
    auto found = mSounds.find(path);
    if (found != mSounds.end())
        return found->second;
    // A failed load is cached too, so a missing file is looked for once, not every frame.
    Mix_Chunk* chunk = nullptr;
    // Only a regular file: a named pipe in its place would make the load wait for good.
    SDL_RWops* file = FileExists(path) ? SDL_RWFromFile(path.c_str(), "rb") : nullptr;
    if (file)
        chunk = Mix_LoadWAV_RW(file, 1);
    mSounds[path] = chunk;
    return chunk;
}

void AudioSys::PlaySound(const std::string& path)
{
    if (mSoundListener)
        mSoundListener(path);
    if (!mSoundOn)
        return;
    Mix_Chunk* chunk = GetSound(path);
    if (!chunk)
        return;
    int channel = Mix_PlayChannelTimed(-1, chunk, 0, -1);
    // With every channel busy the mixer answers -1, and a volume for channel -1 would change
    // every sound already playing.
    if (channel >= 0)
        Mix_Volume(channel, mSoundVolume);
}

void AudioSys::SetSoundOn(bool on)
{
    mSoundOn = on;
    if (!on && mOpen)
        Mix_HaltChannel(-1);
}

void AudioSys::SetSoundVolume(int volume)
{
    ASSERT(volume >= 0 && volume <= MAX_VOLUME);
    mSoundVolume = volume;
}

void AudioSys::SetMusicVolume(int volume)
{
    ASSERT(volume >= 0 && volume <= MAX_VOLUME);
    if (mOpen)
        Mix_VolumeMusic(volume);
}
