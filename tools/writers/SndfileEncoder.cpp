/*
 * Encodes sounds with libsndfile without touching the disk. encoded opens a write-only libsndfile
 * handle over a MemoryFile through the virtual I/O callbacks below, hands it to a lambda that
 * writes the sample frames, and returns the bytes once the handle is closed. The two encodedSound
 * overloads differ only in the sample type they write. sineTone, sineWave and addNoise make the
 * signals fed to them.
 */
#include "SndfileEncoder.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace {
// The file libsndfile writes, in memory: it seeks back to finish headers.
struct MemoryFile {
    std::string bytes;
    sf_count_t at = 0;
};

sf_count_t length(void* file) { return static_cast<sf_count_t>(static_cast<MemoryFile*>(file)->bytes.size()); }

sf_count_t seek(sf_count_t offset, int whence, void* user)
{
    MemoryFile& file = *static_cast<MemoryFile*>(user);
    // A seek past the end is allowed; the next write fills the gap with zeros.
    const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? file.at : length(user);
    if (base + offset < 0)
        return -1;
    file.at = base + offset;
    return file.at;
}

sf_count_t read(void* into, sf_count_t count, void* user)
{
    MemoryFile& file = *static_cast<MemoryFile*>(user);
    // Near the end read returns fewer bytes than asked, and 0 at or past the end.
    const sf_count_t available = std::max<sf_count_t>(0, length(user) - file.at);
    const sf_count_t taken = std::min(count, available);
    if (taken > 0)
        std::memcpy(into, file.bytes.data() + file.at, static_cast<size_t>(taken));
    file.at += taken;
    return taken;
}

sf_count_t write(const void* from, sf_count_t count, void* user)
{
    MemoryFile& file = *static_cast<MemoryFile*>(user);
    const size_t end = static_cast<size_t>(file.at + count);
    if (end > file.bytes.size())
        file.bytes.resize(end, '\0');
    std::memcpy(&file.bytes[static_cast<size_t>(file.at)], from, static_cast<size_t>(count));
    file.at += count;
    return count;
}

sf_count_t tell(void* user) { return static_cast<MemoryFile*>(user)->at; }
}

namespace {
// Opens a file of format in memory, lets writeFrames give it its sample frames, and returns what
// libsndfile made of them once closed.
template <typename WriteFrames>
std::string encoded(int format, int frequency, int channels, sf_count_t frames, WriteFrames writeFrames)
{
    SF_VIRTUAL_IO io{length, seek, read, write, tell};
    MemoryFile file;
    SF_INFO info{};
    info.samplerate = frequency;
    info.channels = channels;
    info.format = format;
    // The deleter closes the handle if a later step throws; releasing it before the explicit close
    // keeps it from being closed twice.
    std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> sound(sf_open_virtual(&io, SFM_WRITE, &info, &file), sf_close);
    // With no handle, sf_strerror(nullptr) reports why the open failed.
    if (!sound)
        throw std::runtime_error(std::string("encodedSound: libsndfile refuses the format: ") + sf_strerror(nullptr));
    if (writeFrames(sound.get(), frames) != frames)
        throw std::runtime_error(std::string("encodedSound: ") + sf_strerror(sound.get()));
    // Closing flushes what the encoder still holds and finishes the headers.
    if (sf_close(sound.release()) != 0)
        throw std::runtime_error("encodedSound: libsndfile could not finish the file");
    return file.bytes;
}
}

std::string encodedSound(int format, int frequency, int channels, const std::vector<int16_t>& samples)
{
    // Only whole frames are written: a trailing partial frame of samples is left out.
    return encoded(format, frequency, channels, static_cast<sf_count_t>(samples.size() / static_cast<size_t>(channels)),
                   [&](SNDFILE* sound, sf_count_t frames) { return sf_writef_short(sound, samples.data(), frames); });
}

std::string encodedSound(int format, int frequency, int channels, const std::vector<float>& samples)
{
    return encoded(format, frequency, channels, static_cast<sf_count_t>(samples.size() / static_cast<size_t>(channels)),
                   [&](SNDFILE* sound, sf_count_t frames) { return sf_writef_float(sound, samples.data(), frames); });
}

std::vector<float> sineTone(int frequency, int channels, double hertz, double seconds, double amplitude)
{
    // The frame count is truncated: 0.5 s at 44100 Hz gives 22050 frames, and 0.00001 s gives
    // none.
    const size_t frames = static_cast<size_t>(seconds * frequency);
    std::vector<float> samples(frames * static_cast<size_t>(channels));
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] =
                static_cast<float>(amplitude * std::sin(6.283185307179586 * hertz * static_cast<double>(i) / frequency));
    return samples;
}

std::vector<int16_t> sineWave(int frames, int channels, int frequency, double hertz, int16_t amplitude)
{
    std::vector<int16_t> samples;
    samples.reserve(static_cast<size_t>(frames) * static_cast<size_t>(channels));
    for (int frame = 0; frame < frames; ++frame) {
        // 6.283185307179586 is 2π; the value is rounded once per frame and copied to every
        // channel.
        const double value = amplitude * std::sin(6.283185307179586 * hertz * frame / frequency);
        for (int channel = 0; channel < channels; ++channel)
            samples.push_back(static_cast<int16_t>(std::lround(value)));
    }
    return samples;
}

void addNoise(std::vector<int16_t>& samples, int amplitude)
{
    // A fixed seed and a linear congruential step make the noise the same on every run.
    uint32_t noise = 12345;
    for (int16_t& sample : samples) {
        noise = noise * 1103515245u + 12345u;
        // The high bits modulo 2 * amplitude give 0 to 2 * amplitude - 1. With amplitude 100 the
        // added value runs from -100 to 99, and 32760 + 99 is clamped to 32767.
        const int value = sample + static_cast<int>((noise >> 16) % static_cast<uint32_t>(2 * amplitude)) - amplitude;
        sample = static_cast<int16_t>(std::max(-32768, std::min(32767, value)));
    }
}
