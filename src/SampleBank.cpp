#include "SampleBank.h"

#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <sstream>
#include <vector>

#include "Log.h"
#include "Random.h"
#include "ResourceLoader.h"
#include "SoundEngine.h"
#include "SoundFile.h"
#include "SoundStream.h"
#include "StringUtil.h"

static LogSourceRegistration logSourceRegistration(LOG_SOURCE);

SampleBank::SampleBank() : currentIndex(0), engine(nullptr) {}

SampleBank::SampleBank(SoundEngine* owner) : currentIndex(0), engine(owner) {}

SampleBank::~SampleBank() = default;

SampleBank::Sample::Sample(std::vector<uint8_t>&& pcm, Mix_Chunk* chunk) : pcm(std::move(pcm)), chunk(chunk) {}

SampleBank::Sample::~Sample()
{
    Mix_FreeChunk(chunk);
}

void SampleBank::setName(const std::string& name)
{
    this->name = name;
}

std::string SampleBank::getName() const
{
    return name;
}

void SampleBank::setSoundEngine(SoundEngine* engine)
{
    this->engine = engine;
}

namespace {
const size_t BLOCK_FRAMES = 4096;  // device frames converted at a time

// "7.5 s" or "2 h 3 min 4.5 s": a length of sound for a cause.
std::string lengthOf(double seconds)
{
    std::ostringstream text;
    text.setf(std::ios::fixed);
    text.precision(1);
    const long minutes = static_cast<long>(seconds / 60);
    if (minutes >= 60)
        text << minutes / 60 << " h " << minutes % 60 << " min " << seconds - 60.0 * minutes << " s";
    else if (minutes > 0)
        text << minutes << " min " << seconds - 60.0 * minutes << " s";
    else
        text << seconds << " s";
    return text.str();
}

// The clip of the resource name decoded and converted to the device's format, block by block into
// storage that grows with what decodes (never from a length a header declares), up to the length
// bound; false with cause set when there is none.
bool decodeSample(const std::string& name, std::vector<uint8_t>& pcm, std::string& cause)
{
    std::vector<uint8_t> bytes;
    cause = SoundFile::read(name, bytes);
    if (!cause.empty())
        return false;
    const SoundFile::Verdict verdict = SoundFile::sniff(bytes, SoundFile::Use::sample);
    cause = verdict.refusal;
    if (!cause.empty())
        return false;
    SoundStream::DeviceFormat device{};
    if (!SoundEngine::deviceFormat(device)) {
        cause = "no audio device is open";
        return false;
    }
    std::unique_ptr<SoundStream> stream = SoundStream::open(bytes, verdict.format, device, cause);
    if (!stream)
        return false;
    if (verdict.format == SoundFile::Format::ogg && SoundFile::isChainedOgg(bytes))
        KELVO_LOG(LogLevel::warning) << "loadSamples() - The sample " << quoted(name)
                                     << " is a chained Ogg file: only its first stream is played." << logEnd;
    // The length is measured first by decoding alone, so that a long file is refused at the bound
    // without converting what comes before it.
    const int64_t fileLimit = int64_t{SampleBank::MAXIMUM_SAMPLE_SECONDS} * stream->fileRate();
    const int64_t measured = stream->skip(fileLimit + 1);
    if (measured > fileLimit) {
        cause = "the sound lasts more than " + lengthOf(SampleBank::MAXIMUM_SAMPLE_SECONDS) +
                ", the longest a voice sample may be: decoding stopped there";
        if (stream->declaredFrames() > 0)
            cause += ", of the " + lengthOf(static_cast<double>(stream->declaredFrames()) / stream->fileRate()) +
                     " its header declares";
        return false;
    }
    if (stream->hasFailed()) {
        cause = "decoding failed after " + lengthOf(static_cast<double>(measured) / stream->fileRate()) + ": " +
                stream->failure();
        return false;
    }
    stream = SoundStream::open(bytes, verdict.format, device, cause);
    if (!stream)
        return false;
    // Converted block by block into storage that grows with what converts, never sized from a
    // header. The measure above counts frames that really decoded, so the room the converted sound
    // needs is known to within the resampler's rounding: reserved at once, the sound is never held
    // twice while its storage grows.
    const size_t frameBytes = static_cast<size_t>(device.bytesPerFrame());
    const double ratio = static_cast<double>(device.rate) / stream->fileRate();
    pcm.reserve((static_cast<size_t>(std::ceil(static_cast<double>(measured) * ratio)) + BLOCK_FRAMES) * frameBytes);
    size_t frames = 0;
    for (;;) {
        pcm.resize((frames + BLOCK_FRAMES) * frameBytes);
        const size_t got = stream->pull(pcm.data() + frames * frameBytes, BLOCK_FRAMES);
        frames += got;
        if (got < BLOCK_FRAMES)
            break;
    }
    if (stream->hasFailed()) {
        cause = "decoding failed after " + lengthOf(static_cast<double>(frames) / device.rate) + ": " +
                stream->failure();
        return false;
    }
    if (frames == 0) {
        cause = "the file decodes to no sound";
        return false;
    }
    pcm.resize(frames * frameBytes);
    // What the reservation left over is a block or so; a copy to free it would cost more.
    if (pcm.capacity() - pcm.size() > 2 * BLOCK_FRAMES * frameBytes)
        pcm.shrink_to_fit();
    return true;
}
}

void SampleBank::loadSamples(const std::string& prefix, const std::string& extension)
{
    int number = 1;
    for (;;) {
        const std::string name = prefix + toString(number) + "." + extension;
        std::string path;
        std::string cause;
        try {
            path = ResourceLoader::getResourceFilename(name);
        } catch (const ResourceLoaderException&) {
            // The first missing number ends the series; something there that is no file to read
            // (a folder, a named pipe, a device) ends it as a sample that fails to load.
            path = ResourceLoader::joinedPath(name);
            struct stat status;
            if (stat(path.c_str(), &status) != 0)
                break;
            cause = ResourceLoader::whyUnreadable(path);
        }
        std::vector<uint8_t> pcm;
        Mix_Chunk* sample = nullptr;
        if (cause.empty() && decodeSample(name, pcm, cause)) {
            sample = Mix_QuickLoad_RAW(pcm.data(), static_cast<Uint32>(pcm.size()));
            if (!sample)
                cause = Mix_GetError();
        }
        if (!sample) {
            KELVO_LOG(LogLevel::error) << "loadSamples() - Failed to load a sample " << quoted(path) << ". Cause: " << cause
                                       << "." << logEnd;
            break;
        }
        samples.push_back(std::make_unique<Sample>(std::move(pcm), sample));
        ++number;
    }
    const int loaded = number - 1;
    if (loaded == 0)
        KELVO_LOG(LogLevel::error) << "loadSamples() - Unable to load samples from " << quoted(prefix)
                     << "." << logEnd;
    else
        KELVO_LOG(LogLevel::info) << "loadSamples() - Loaded " << loaded << " samples to "
                     << clipped(name) << "." << logEnd;
}

int SampleBank::getSampleCount() const
{
    return static_cast<int>(samples.size());
}

void SampleBank::pickRandomSample()
{
    if (samples.empty())
        return;
    currentIndex = Random::next() % static_cast<int>(samples.size());
}

double SampleBank::getSampleDuration() const
{
    if (samples.empty())
        return 0.0;
    // Clips were converted to the format the device granted, so measure them in that format;
    // the engine's requested format only stands in when no device is open.
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    long bytesPerSecond = 0;
    if (Mix_QuerySpec(&frequency, &format, &channels))
        bytesPerSecond = static_cast<long>(channels) * SoundEngine::bytesPerSample(format) * frequency;
    else if (engine)
        bytesPerSecond = static_cast<long>(engine->getChannels()) * engine->getBytesPerSample() * engine->getFrequency();
    if (bytesPerSecond <= 0)
        return 0.0;
    return static_cast<double>(samples[currentIndex]->chunk->alen) / static_cast<double>(bytesPerSecond);
}

void SampleBank::play()
{
    if (samples.empty())
        return;
    // First free channel, once, no time limit; when every channel is busy nothing plays.
    Mix_PlayChannelTimed(-1, samples[currentIndex]->chunk, 0, -1);
}
