// audio_sys.h -- the mixer device and the cache of sound effects, played by file path
#pragma once

#include <map>
#include <string>

struct Mix_Chunk;

// Told the path of every sound asked for, heard or not; tools and tests listen here.
typedef void (*SoundListener)(const std::string& path);

class AudioSys
{
public:
    static constexpr int MAX_VOLUME = 128;  // the mixer's own maximum

    // Opens SDL audio and the mixer and sets the window caption. True when the device opened
    // (or the system existed already). When it cannot open, a silent system is left in place:
    // it accepts every call and plays nothing, so Get is never null after Create.
    static bool Create();
    // The singleton. It lives from App::StartUp to App::ShutDown, around every screen, so the
    // code the screens run reaches it unchecked (null only before and after).
    static AudioSys* Get();
    static void Destroy();  // frees the cached sounds and closes the mixer

    // Plays the sound once on the first free channel at the sound volume; a sound that cannot be
    // loaded, or that finds every channel busy, is not heard.
    void PlaySound(const std::string& path);
    // The cached chunk for path, loaded on first use; null when it could not be loaded (and
    // then never tried again).
    Mix_Chunk* GetSound(const std::string& path);
    // Volume for sounds started from now on, 0 to MAX_VOLUME (checked).
    void SetSoundVolume(int volume);
    int GetSoundVolume() const { return mSoundVolume; }  // read by the tests only
    // The mixer's music volume, 0 to MAX_VOLUME (checked).
    void SetMusicVolume(int volume);
    // Installs a listener (null removes it) and returns the previous one; it goes with the
    // audio system.
    SoundListener SetSoundListener(SoundListener listener);
    // Sound on (the start) or off: off halts what is playing and keeps every later sound silent;
    // the listener is still told of them.
    void SetSoundOn(bool on);
    bool IsSoundOn() const { return mSoundOn; }
    // False for the silent system that stands in when no device could be opened.
    bool IsOpen() const { return mOpen; }  // read by the tests only

private:
    AudioSys();
    ~AudioSys();
    bool Open();

    static AudioSys* sInstance;
    bool mOpen;
    bool mAudioInitialised;
    bool mSoundOn;
    SoundListener mSoundListener = nullptr;  // told of every sound played (the tests count them)
    int mSoundVolume;
    std::map<std::string, Mix_Chunk*> mSounds;
};
