#ifndef KELVO_SOUNDENGINE_H
#define KELVO_SOUNDENGINE_H

#include <SDL/SDL_mixer.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Action.inl"
#include "Factory.h"
#include "SampleBank.h"
#include "SoundFile.h"
#include "SoundStream.h"

// The one connection to the audio device: opens the mixer with fixed parameters, holds one piece
// of music for the timeline ("load", "play", "stop") and keeps the sample banks by name. Without a
// device the three actions are still there and do nothing, each saying so once. Owns its banks,
// which it deletes before it closes the device.
// Music is streamed: its file stays in memory as read and is decoded and converted on the mixer's
// audio thread, a buffer at a time, through the mixer's music hook (fillMusic). The main thread
// opens and checks a piece outside the audio lock and holds the lock only to swap a piece in or out.
class SoundEngine : public Action<SoundEngine>, public Factory<SampleBank> {
public:
    // The single instance; the first call opens the audio device. Deleted only by the shutdown.
    static SoundEngine* getInstance();

    // The registry's lookup, not the action table's.
    using Factory<SampleBank>::find;

    // file is a resource name; a missing file throws ResourceLoaderException. The file is read
    // whole, checked and kept in memory; "play" plays it once from the start.
    void load(std::string file);
    void play();
    void stop();

    // True while music plays (from "play" to its end, a failure or the next "load").
    bool isMusicPlaying() const;
    // Stops the music at once, keeping it loaded.
    void haltMusic();

    // Called once a frame by the program: logs the one warning of music that failed part-way on the
    // audio thread since the last call. Does nothing (and creates no engine) when nothing happened.
    static void frameUpdate();

    // The mixer's music hook, on the audio thread: fills len bytes of stream with the music that
    // plays (engine is the SoundEngine), or with silence. Logs nothing, reads no file, takes no lock
    // and allocates nothing.
    static void SDLCALL fillMusic(void* engine, Uint8* stream, int len);

    // The device's format as the mixer granted it; false (format untouched) when no device is open.
    static bool deviceFormat(SoundStream::DeviceFormat& format);

    // The parameters the engine asked the device for (not necessarily the ones it granted).
    int getFrequency() const;       // Hz
    int getBytesPerSample() const;  // bytes of one single-channel sample
    int getChannels() const;

    // Bytes of one single-channel sample of an SDL audio format; 0 for a format it does not know.
    static int bytesPerSample(Uint16 format);

    // Frees the music, the banks and closes the device.
    ~SoundEngine() override;

private:
    SoundEngine();
    SoundEngine(const SoundEngine&) = delete;
    SoundEngine& operator=(const SoundEngine&) = delete;

    // Swaps the music out under the audio lock, then frees it and the bytes it is played from.
    void freeMusic();
    // Opens the music's bytes as a stream at its start; null with cause set when it is refused.
    std::unique_ptr<SoundStream> openMusic(std::string& cause) const;
    // Logs the failure the hook recorded.
    void reportMusicFailure();
    // True when the device is open; otherwise warns the first time the action is called.
    bool hasDevice(const char* action, bool& warned);

    static SoundEngine* instance;

    // Read by the hook, changed by the main thread only under the audio lock.
    std::unique_ptr<SoundStream> music;  // owned; decodes from musicBytes; null when none is loaded
    std::vector<uint8_t> musicBytes;     // the whole music file, kept while the music is loaded
    SoundFile::Format musicFormat;
    std::string musicPath;               // the loaded music's full path, for the failure warning
    bool musicFresh;                     // the music was never played since it was opened
    std::atomic<bool> musicPlaying;      // the hook plays the music; cleared by it at the end
    std::atomic<bool> musicFailed;       // set by the hook when decoding failed part-way
    SoundStream::DeviceFormat device;    // as granted, when the device is open
    bool deviceOpen;                  // the mixer opened the audio device
    bool loadWarned;                  // "load", "play", "stop" called without a device already
    bool playWarned;
    bool stopWarned;
    int frequency;     // Hz
    Uint16 format;
    int channels;
    int chunkSize;     // sample frames in the mixer's output buffer
};

#endif
