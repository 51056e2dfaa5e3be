#include "SoundEngine.h"

#include "Log.h"
#include "ResourceLoader.h"
#include "SoundFile.h"

static LogSourceRegistration logSourceRegistration(LOG_SOURCE);

namespace {
// The mixer's reader of each format the check lets through as music. AIFF is read by its WAVE
// reader, which tells the two apart by their first bytes.
Mix_MusicType musicTypeOf(SoundFile::Format format)
{
    switch (format) {
    case SoundFile::Format::wav:
    case SoundFile::Format::aiff:
        return MUS_WAV;
    case SoundFile::Format::oggVorbis:
        return MUS_OGG;
    case SoundFile::Format::flac:
        return MUS_FLAC;
    case SoundFile::Format::mp3:
        return MUS_MP3;
    default:
        return MUS_NONE;
    }
}
}

SoundEngine* SoundEngine::instance = nullptr;

SoundEngine* SoundEngine::getInstance()
{
    if (!instance)
        instance = new SoundEngine();
    return instance;
}

SoundEngine::SoundEngine()
    : Factory<SampleBank>("Factory<SampleBank>"), music(nullptr), musicStream(nullptr), deviceOpen(false),
      loadWarned(false), playWarned(false), stopWarned(false), frequency(44100), format(AUDIO_S16LSB), channels(2),
      chunkSize(2048)
{
    setClassName("Action<SoundEngine>");
    deviceOpen = Mix_OpenAudio(frequency, format, channels, chunkSize) == 0;
    if (!deviceOpen)
        KELVO_LOG(LogLevel::error) << "SoundEngine() - Unable to open audio!" << logEnd;
    // Registered whatever the device, so that a show with sound plays silently without one.
    addStringAction("load", &SoundEngine::load);
    addAction("play", &SoundEngine::play);
    addAction("stop", &SoundEngine::stop);
}

SoundEngine::~SoundEngine()
{
    if (music)
        Mix_HaltMusic();
    freeMusic();
    // The banks' clips are freed while the mixer that made them is still open.
    clear();
    Mix_CloseAudio();
}

void SoundEngine::freeMusic()
{
    if (music)
        Mix_FreeMusic(music);  // also stops it when it plays
    music = nullptr;
    if (musicStream)
        SDL_FreeRW(musicStream);
    musicStream = nullptr;
    std::vector<uint8_t>().swap(musicBytes);
}

bool SoundEngine::hasDevice(const char* action, bool& warned)
{
    if (deviceOpen)
        return true;
    if (!warned)
        KELVO_LOG(LogLevel::warning) << "no audio device: " << action << " does nothing" << logEnd;
    warned = true;
    return false;
}

void SoundEngine::load(std::string file)
{
    if (!hasDevice("load", loadWarned))
        return;
    std::string path = ResourceLoader::getResourceFilename(file);
    freeMusic();
    std::vector<uint8_t> bytes;
    std::string cause = SoundFile::read(file, bytes);
    SoundFile::Verdict verdict;
    if (cause.empty()) {
        verdict = SoundFile::check(bytes, SoundFile::Use::music);
        cause = verdict.refusal;
    }
    if (!verdict.shortened.empty())
        KELVO_LOG(LogLevel::warning) << "load() - The music " << quoted(path) << " is cut short: " << verdict.shortened
                                     << "." << logEnd;
    if (!cause.empty()) {
        KELVO_LOG(LogLevel::error) << "load() - Unable to load music from " << quoted(path) << ". Cause: " << cause << "."
                                   << logEnd;
        return;
    }
    // The mixer is told the format the check recognised, whatever the file's name, so that it reads
    // the file the check judged with the reader it was judged for.
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_ClearError();
    music = stream ? Mix_LoadMUSType_RW(stream, musicTypeOf(verdict.format), 0) : nullptr;
    if (!music) {
        const std::string reason = Mix_GetError();
        if (stream)
            SDL_FreeRW(stream);
        KELVO_LOG(LogLevel::error) << "load() - Unable to load music from " << quoted(path) << ". Cause: "
                                   << (reason.empty() ? "no reason given" : reason) << "." << logEnd;
        return;
    }
    musicStream = stream;
    musicBytes.swap(bytes);
}

void SoundEngine::play()
{
    if (!hasDevice("play", playWarned))
        return;
    KELVO_LOG(LogLevel::info) << "play() - Playing sound." << logEnd;
    // Once, no repetition; with no music held the mixer refuses and nothing plays.
    Mix_PlayMusic(music, 0);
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
