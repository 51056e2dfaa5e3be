/*
 * Plays music through SDL_mixer from a single engine made on the first call to getInstance, which
 * also serves as the factory of sample banks. The constructor opens a 44.1 kHz, 16-bit stereo
 * device, stores the format actually granted, and hooks fillMusic, which pulls decoded frames from
 * a SoundStream on the audio thread. load reads and checks a file and opens a stream over its kept
 * bytes; play starts that stream, reopening it from the bytes if it has been played before. music,
 * musicPlaying and musicFailed are shared with the audio thread and changed under SDL_LockAudio. A
 * decoding failure raises a flag that frameUpdate later reports away from the audio thread.
 */
#include "SoundEngine.h"

#include "Log.h"
#include "ResourceLoader.h"
#include "StringUtil.h"

#include <cstring>

static LogSourceRegistration logSourceRegistration(LOG_SOURCE);

SoundEngine* SoundEngine::instance = nullptr;

SoundEngine* SoundEngine::getInstance()
{
    if (!instance)
        instance = new SoundEngine();
    return instance;
}

SoundEngine::SoundEngine()
    : Factory<SampleBank>("Factory<SampleBank>"), musicFormat(SoundFile::Format::unknown), musicFresh(false),
      musicPlaying(false), musicFailed(false), device{44100, AUDIO_S16LSB, 2}, deviceOpen(false), loadWarned(false),
      playWarned(false), stopWarned(false), frequency(44100), format(AUDIO_S16LSB), channels(2), chunkSize(2048)
{
    setClassName("Action<SoundEngine>");
    // Mix_OpenAudio returns 0 on success. The format the device grants can differ from the one
    // asked for, so deviceFormat records it in device, which fillMusic and openMusic use.
    deviceOpen = Mix_OpenAudio(frequency, format, channels, chunkSize) == 0;
    if (!deviceOpen)
        KELVO_LOG(LogLevel::error) << "SoundEngine() - Unable to open audio!" << logEnd;
    else {
        deviceFormat(device);
        Mix_HookMusic(&SoundEngine::fillMusic, this);
    }
    // Registered whatever the device, so that a show with sound plays silently without one.
    addStringAction("load", &SoundEngine::load);
    addAction("play", &SoundEngine::play);
    addAction("stop", &SoundEngine::stop);
}

SoundEngine::~SoundEngine()
{
    // The hook goes before the music it decodes.
    if (deviceOpen)
        Mix_HookMusic(nullptr, nullptr);
    freeMusic();
    // The banks' clips are freed while the mixer that plays them is still open.
    clear();
    Mix_CloseAudio();
}

bool SoundEngine::deviceFormat(SoundStream::DeviceFormat& format)
{
    int rate = 0;
    Uint16 sampleFormat = 0;
    int channels = 0;
    // Mix_QuerySpec returns 0 when no device is open; format is then left as it was.
    if (!Mix_QuerySpec(&rate, &sampleFormat, &channels))
        return false;
    format = SoundStream::DeviceFormat{rate, sampleFormat, channels};
    return true;
}

// For S16 stereo, a frame is 4 bytes, so len 8192 asks for 2048 frames. A short pull means the
// stream ended or failed, and playing stops. Whatever is left of the buffer, or all of it when
// nothing plays, is filled with silence, including any bytes short of a whole frame.
void SDLCALL SoundEngine::fillMusic(void* engine, Uint8* stream, int len)
{
    SoundEngine* self = static_cast<SoundEngine*>(engine);
    const size_t frameBytes = static_cast<size_t>(self->device.bytesPerFrame());
    size_t filled = 0;  // bytes
    if (self->musicPlaying && self->music && frameBytes > 0) {
        const size_t frames = static_cast<size_t>(len) / frameBytes;
        filled = self->music->pull(stream, frames) * frameBytes;
        if (filled < frames * frameBytes) {
            self->musicPlaying = false;
            if (self->music->hasFailed())
                self->musicFailed = true;
        }
    }
    // SDL's own silence: 0x80 for unsigned 8 bits, 0 otherwise.
    std::memset(stream + filled, self->device.format == AUDIO_U8 ? 0x80 : 0, static_cast<size_t>(len) - filled);
}

// Reports a failure that fillMusic flagged; does nothing before the engine exists.
void SoundEngine::frameUpdate()
{
    if (instance && instance->musicFailed)
        instance->reportMusicFailure();
}

// The flag is cleared and the cause copied under the lock; logging happens after the lock is
// released, so the audio thread is not held up.
void SoundEngine::reportMusicFailure()
{
    std::string cause;
    SDL_LockAudio();
    musicFailed = false;
    if (music)
        cause = music->failure();
    SDL_UnlockAudio();
    KELVO_LOG(LogLevel::warning) << "play() - The music " << quoted(musicPath)
                                 << " stops part-way: decoding failed. Cause: " << cause << "." << logEnd;
}

bool SoundEngine::isMusicPlaying() const
{
    return musicPlaying;
}

void SoundEngine::haltMusic()
{
    SDL_LockAudio();
    musicPlaying = false;
    SDL_UnlockAudio();
}

// The stream is swapped out under the lock, so the callback sees either the whole stream or none,
// and it is destroyed after unlocking. The lock is taken only while a device is open.
void SoundEngine::freeMusic()
{
    std::unique_ptr<SoundStream> old;
    if (deviceOpen)
        SDL_LockAudio();
    old.swap(music);
    musicPlaying = false;
    if (deviceOpen)
        SDL_UnlockAudio();
    old.reset();
    std::vector<uint8_t>().swap(musicBytes);
    musicFailed = false;
    musicFresh = false;
}

// Each action warns only once, through the flag passed in.
bool SoundEngine::hasDevice(const char* action, bool& warned)
{
    if (deviceOpen)
        return true;
    if (!warned)
        KELVO_LOG(LogLevel::warning) << "no audio device: " << action << " does nothing" << logEnd;
    warned = true;
    return false;
}

std::unique_ptr<SoundStream> SoundEngine::openMusic(std::string& cause) const
{
    return SoundStream::open(musicBytes, musicFormat, device, cause);
}

// The previous music is freed before musicBytes is refilled, because the stream decodes from those
// bytes. path is used only in messages; read is given the name as it came. On any failure the
// bytes are dropped and no music is held.
void SoundEngine::load(std::string file)
{
    if (!hasDevice("load", loadWarned))
        return;
    const std::string path = ResourceLoader::getResourceFilename(file);
    freeMusic();
    std::string cause = SoundFile::read(file, musicBytes);
    std::unique_ptr<SoundStream> stream;
    if (cause.empty()) {
        // sniff can name a format and refuse it at the same time, for example MIDI; a refusal
        // stops the stream from opening.
        const SoundFile::Verdict verdict = SoundFile::sniff(musicBytes, SoundFile::Use::music);
        cause = verdict.refusal;
        musicFormat = verdict.format;
    }
    if (cause.empty())
        stream = openMusic(cause);
    if (!stream) {
        std::vector<uint8_t>().swap(musicBytes);
        KELVO_LOG(LogLevel::error) << "load() - Unable to load music from " << quoted(path) << ". Cause: " << cause << "."
                                   << logEnd;
        return;
    }
    if (musicFormat == SoundFile::Format::ogg && SoundFile::isChainedOgg(musicBytes))
        KELVO_LOG(LogLevel::warning) << "load() - The music " << quoted(path)
                                     << " is a chained Ogg file: only its first stream is played." << logEnd;
    musicPath = path;
    SDL_LockAudio();
    // stream now holds the empty pointer that freeMusic left behind.
    music.swap(stream);
    SDL_UnlockAudio();
    musicFresh = true;
}

// Music that has already played is reopened from its bytes outside the lock, because opening
// decodes; if reopening fails, play returns without a word.
void SoundEngine::play()
{
    if (!hasDevice("play", playWarned))
        return;
    KELVO_LOG(LogLevel::info) << "play() - Playing sound." << logEnd;
    // Once, from the start; with no music held nothing plays. A piece already played is opened
    // again from its bytes, outside the lock, and swapped in.
    if (!music)
        return;
    std::unique_ptr<SoundStream> stream;
    if (!musicFresh) {
        std::string cause;
        stream = openMusic(cause);
        if (!stream)
            return;
    }
    SDL_LockAudio();
    if (stream)
        music.swap(stream);
    musicFailed = false;
    musicPlaying = true;
    SDL_UnlockAudio();
    musicFresh = false;
}

void SoundEngine::stop()
{
    if (!hasDevice("stop", stopWarned))
        return;
    KELVO_LOG(LogLevel::error) << "stop() - Stop is unimplemented." << logEnd;
}

int SoundEngine::getFrequency() const
{
    return frequency;
}

int SoundEngine::getBytesPerSample() const
{
    return bytesPerSample(format);
}

int SoundEngine::getChannels() const
{
    return channels;
}

// AUDIO_S16LSB gives 2; any format not listed gives 0.
int SoundEngine::bytesPerSample(Uint16 format)
{
    switch (format) {
    case AUDIO_U8:
    case AUDIO_S8:
        return 1;
    case AUDIO_U16LSB:
    case AUDIO_U16MSB:
    case AUDIO_S16LSB:
    case AUDIO_S16MSB:
        return 2;
    default:
        return 0;
    }
}
