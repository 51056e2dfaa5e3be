#include "SoundBench.h"

#include <SDL/SDL.h>
#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <type_traits>
#include <vector>

#include "ResourceLoader.h"
#include "SampleBank.h"
#include "SndfileEncoder.h"
#include "SoundEngine.h"
#include "TestSupport.h"

namespace {
// The mixer's buffer as the engine opens the device: 2,048 sample frames of 16-bit stereo, 46 ms
// at 44,100 Hz.
const int BUFFER_FRAMES = 2048;
const int BUFFER_BYTES = BUFFER_FRAMES * 2 * 2;
const double BUFFER_SECONDS = BUFFER_FRAMES / 44100.0;
const int CLIP_SECONDS = 10;

// The music hook the engine hands to Mix_HookMusic, where the engine has one: the sound engine's
// static fillMusic(void* engine, Uint8* stream, int len). The benchmarks that call it are
// registered only where it exists.
template <typename Engine, typename = void> struct HasMusicHook : std::false_type {};
template <typename Engine>
struct HasMusicHook<Engine, std::void_t<decltype(Engine::fillMusic(nullptr, static_cast<Uint8*>(nullptr), 0))>>
    : std::true_type {};

// One buffer of the music hook, called as the mixer's thread calls it: under the audio lock.
template <typename Engine> void fillBuffer(Engine* engine, Uint8* stream)
{
    if constexpr (HasMusicHook<Engine>::value) {
        SDL_LockAudio();
        Engine::fillMusic(engine, stream, BUFFER_BYTES);
        SDL_UnlockAudio();
    }
}

struct Format {
    const char* name;
    const char* extension;
    int sndfileFormat;
    bool sample;  // plays as a voice sample (MP3 plays as music only)
};

const Format FORMATS[] = {
    {"WAV", "wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, true},
    {"AIFF", "aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, true},
    {"FLAC", "flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, true},
    {"OggVorbis", "ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, true},
    {"MP3", "mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, false},
};

std::string& soundFolder()
{
    static std::string folder;
    return folder;
}

// The clip of the format at rate in channels: CLIP_SECONDS of a tone under a little noise, written
// once as "<format>-<rate>-<channels>1.<extension>", the first of a bank's numbered files.
std::string clipPrefix(const Format& format, int rate, int channels)
{
    const std::string prefix = std::string(format.extension) + "-" + std::to_string(rate) + "-" + std::to_string(channels);
    const std::string path = soundFolder() + "/" + prefix + "1." + format.extension;
    if (readFile(path).empty()) {
        std::vector<int16_t> samples = sineWave(CLIP_SECONDS * rate, channels, rate, 440.0, 8000);
        addNoise(samples, 128);
        writeFile(path, encodedSound(format.sndfileFormat, rate, channels, samples));
    }
    return prefix;
}

// Seconds of sound the benchmark decoded a second of processor time, from the loads it made.
void setRealTime(benchmark::State& state, double soundSeconds)
{
    state.counters["x_real_time"] =
        benchmark::Counter(soundSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// A voice sample loaded into a bank: read, decoded and converted to the device's format.
void BM_DecodeSample(benchmark::State& state, const Format& format)
{
    const int rate = static_cast<int>(state.range(0)), channels = static_cast<int>(state.range(1));
    const std::string prefix = clipPrefix(format, rate, channels);
    SoundEngine* engine = SoundEngine::getInstance();
    ResourceLoader::setResourcePath(soundFolder() + "/");
    for (auto _ : state) {
        SampleBank bank(engine);
        bank.loadSamples(prefix, format.extension);
        if (bank.getSampleCount() != 1) {
            state.SkipWithError("the clip did not load");
            break;
        }
        benchmark::DoNotOptimize(bank.getSampleDuration());
    }
    setRealTime(state, CLIP_SECONDS);
}

// Music loaded and decoded to its end through the music hook, buffer after buffer, with the
// mixer's thread paused.
template <typename Engine> void decodeMusic(benchmark::State& state, const Format& format)
{
    const int rate = static_cast<int>(state.range(0)), channels = static_cast<int>(state.range(1));
    const std::string prefix = clipPrefix(format, rate, channels);
    Engine* engine = Engine::getInstance();
    ResourceLoader::setResourcePath(soundFolder() + "/");
    std::vector<Uint8> buffer(BUFFER_BYTES);
    const int buffers = static_cast<int>(CLIP_SECONDS / BUFFER_SECONDS);
    SDL_PauseAudio(1);
    for (auto _ : state) {
        engine->load(prefix + "1." + format.extension);
        engine->play();
        for (int i = 0; i < buffers; ++i)
            fillBuffer(engine, buffer.data());
        benchmark::DoNotOptimize(buffer.data());
    }
    SDL_PauseAudio(0);
    setRealTime(state, CLIP_SECONDS);
}

// The hook's wall time for each buffer of the bundled show's intro music while it plays: the
// median and the 99.9th percentile, in microseconds and in parts of the buffer's length. The music
// lasts some seconds; it is played again from its start whenever it ends, outside the timing, until
// a minute of buffers is timed (a buffer after its end costs the hook nothing and is not counted).
template <typename Engine> void hookTimes(benchmark::State& state)
{
    Engine* engine = Engine::getInstance();
    ResourceLoader::setResourcePath(sourceDir() + "/show/intro/");
    std::vector<Uint8> buffer(BUFFER_BYTES);
    std::vector<double> times;
    const size_t buffers = static_cast<size_t>(60 / BUFFER_SECONDS);
    SDL_PauseAudio(1);
    for (auto _ : state) {
        engine->load("intro1.ogg");
        while (times.size() < buffers) {
            if (!engine->isMusicPlaying())
                engine->play();
            const auto start = std::chrono::steady_clock::now();
            fillBuffer(engine, buffer.data());
            times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        }
    }
    SDL_PauseAudio(0);
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    const double tail = times[std::min(times.size() - 1, times.size() * 999 / 1000)];
    state.counters["median_us"] = median;
    state.counters["p99.9_us"] = tail;
    state.counters["p99.9_of_buffer_%"] = tail / (BUFFER_SECONDS * 1e6) * 100.0;
}
}

void registerSoundBenchmarks(const std::string& folder)
{
    soundFolder() = folder;
    // Every format at the device's own rate (copied) and at 22,050 Hz mono (converted).
    for (const Format& format : FORMATS) {
        if (format.sample)
            benchmark::RegisterBenchmark((std::string("DecodeSample/") + format.name).c_str(), BM_DecodeSample, format)
                ->Args({44100, 2})
                ->Args({22050, 1})
                ->Unit(benchmark::kMillisecond);
        if constexpr (HasMusicHook<SoundEngine>::value)
            benchmark::RegisterBenchmark((std::string("DecodeMusic/") + format.name).c_str(), decodeMusic<SoundEngine>, format)
                ->Args({44100, 2})
                ->Args({22050, 1})
                ->Unit(benchmark::kMillisecond);
    }
    if constexpr (HasMusicHook<SoundEngine>::value)
        benchmark::RegisterBenchmark("MusicHookPerBuffer", hookTimes<SoundEngine>)->Iterations(1)->Unit(benchmark::kMillisecond);
}
