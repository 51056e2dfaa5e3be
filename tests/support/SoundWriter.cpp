/*
 * Writes sound files into memory through libsndfile's virtual I/O. soundFile opens a libsndfile
 * writer over a MemoryFile, a byte string with a cursor that the five callbacks below read, extend
 * and move. It writes the interleaved samples as whole frames, closes the writer, and only then
 * returns the bytes. sineTone makes samples in the interleaved layout soundFile takes.
 */
#include "SoundWriter.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace {
// A file in memory for libsndfile's virtual I/O.
struct MemoryFile {
    std::string bytes;
    sf_count_t position = 0;
};

sf_count_t length(void* file)
{
    return static_cast<sf_count_t>(static_cast<MemoryFile*>(file)->bytes.size());
}

sf_count_t seek(sf_count_t offset, int whence, void* file)
{
    MemoryFile* self = static_cast<MemoryFile*>(file);
    // SEEK_CUR counts from the cursor, SEEK_END from the size, and anything else from 0. A target
    // before the start returns -1 and leaves the cursor where it was; a target past the end is
    // allowed.
    const sf_count_t base = whence == SEEK_CUR ? self->position : whence == SEEK_END ? length(file) : 0;
    if (base + offset < 0)
        return -1;
    self->position = base + offset;
    return self->position;
}

sf_count_t read(void* buffer, sf_count_t count, void* file)
{
    MemoryFile* self = static_cast<MemoryFile*>(file);
    // A cursor at or past the end reads nothing: at position 10 in 8 bytes, available is 0 and the
    // read returns 0.
    const sf_count_t available = std::max<sf_count_t>(0, length(file) - self->position);
    const sf_count_t taken = std::min(count, available);
    std::memcpy(buffer, self->bytes.data() + self->position, static_cast<size_t>(taken));
    self->position += taken;
    return taken;
}

sf_count_t write(const void* buffer, sf_count_t count, void* file)
{
    MemoryFile* self = static_cast<MemoryFile*>(file);
    // A write past the end grows the string first; resize zero-fills any gap left by a seek beyond
    // the end.
    const size_t end = static_cast<size_t>(self->position + count);
    if (self->bytes.size() < end)
        self->bytes.resize(end);
    std::memcpy(&self->bytes[static_cast<size_t>(self->position)], buffer, static_cast<size_t>(count));
    self->position += count;
    return count;
}

sf_count_t tell(void* file)
{
    return static_cast<MemoryFile*>(file)->position;
}
}

std::string soundFile(int format, int rate, int channels, const std::vector<float>& samples)
{
    SF_VIRTUAL_IO io{length, seek, read, write, tell};
    MemoryFile file;
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* out = sf_open_virtual(&io, SFM_WRITE, &info, &file);
    if (!out)
        throw std::runtime_error(std::string("soundFile: ") + sf_strerror(nullptr));
    // The frame count is samples divided by channels, so the samples of a partial last frame are
    // dropped: 7 samples in stereo write 3 frames.
    sf_writef_float(out, samples.data(), static_cast<sf_count_t>(samples.size() / static_cast<size_t>(channels)));
    // The close comes before the bytes are taken, so whatever libsndfile writes on closing is in
    // them.
    sf_close(out);
    return file.bytes;
}

std::vector<float> sineTone(int rate, int channels, double frequency, double seconds, double amplitude)
{
    const double pi = 3.14159265358979323846;
    // The frame count is truncated: 0.25 s at 22050 Hz gives 5512 frames.
    const size_t frames = static_cast<size_t>(seconds * rate);
    std::vector<float> samples(frames * static_cast<size_t>(channels));
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] =
                static_cast<float>(amplitude * std::sin(2 * pi * frequency * static_cast<double>(i) / rate));
    return samples;
}
