#include "SoundStream.h"

#include <dlfcn.h>
#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
const int MINIMUM_CHANNELS = 1;
const int MAXIMUM_CHANNELS = 2;
const int MINIMUM_RATE = 4000;    // Hz
const int MAXIMUM_RATE = 192000;  // Hz
const size_t BLOCK_FRAMES = 1024;  // sample frames decoded at a time, and resampled at a time

// libsndfile's major format of each sniffed format it decodes, and a second one it may report.
bool isContainerOf(int major, SoundFile::Format format)
{
    switch (format) {
    case SoundFile::Format::wav:
        return major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX;
    case SoundFile::Format::aiff:
        return major == SF_FORMAT_AIFF;
    case SoundFile::Format::ogg:
        return major == SF_FORMAT_OGG;
    case SoundFile::Format::flac:
        return major == SF_FORMAT_FLAC;
    case SoundFile::Format::mpeg:
        return major == SF_FORMAT_MPEG;
    default:
        return false;
    }
}

// libsndfile's name of a major format, for a cause.
std::string containerName(int major)
{
    SF_FORMAT_INFO format{};
    format.format = major;
    if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &format, sizeof format) == 0 && format.name)
        return format.name;
    return "format " + std::to_string(major);
}

// libsndfile's sentences end in a full stop, which the cause's own line adds.
std::string withoutFullStop(std::string text)
{
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}

// Why libsndfile could not open the bytes. It was written for files, and some of its texts speak of
// them or of pipes; reading from memory, those mean it found nothing it decodes, and the engine
// says so in its own words.
std::string whyNotOpened(SoundFile::Format format)
{
    const std::string text = withoutFullStop(sf_strerror(nullptr));
    const bool speaksOfFiles = text.find("regular file") != std::string::npos ||
                               text.find("pipe") != std::string::npos ||
                               text.find("does not exist") != std::string::npos;
    if (!speaksOfFiles)
        return text;
    if (format == SoundFile::Format::mpeg)
        return "libsndfile finds no second MPEG audio frame right after the first; MPEG audio plays from two frames up";
    return std::string("libsndfile finds no ") + SoundFile::nameOf(format) + " sound it decodes in the file";
}

// A sample of any range to 16 bits, rounded and clipped.
int16_t toInt16(float sample)
{
    const float scaled = std::nearbyint(sample * 32768.0f);
    return static_cast<int16_t>(std::min(32767.0f, std::max(-32768.0f, scaled)));
}

void put(uint8_t* out, Uint16 format, int16_t sample)
{
    const uint16_t bits = static_cast<uint16_t>(sample);
    switch (format) {
    case AUDIO_U8:
        out[0] = static_cast<uint8_t>((bits >> 8) ^ 0x80);
        break;
    case AUDIO_S8:
        out[0] = static_cast<uint8_t>(bits >> 8);
        break;
    case AUDIO_U16LSB:
    case AUDIO_S16LSB: {
        const uint16_t value = format == AUDIO_U16LSB ? bits ^ 0x8000 : bits;
        out[0] = static_cast<uint8_t>(value);
        out[1] = static_cast<uint8_t>(value >> 8);
        break;
    }
    default: {  // the big-endian 16-bit formats
        const uint16_t value = format == AUDIO_U16MSB ? bits ^ 0x8000 : bits;
        out[0] = static_cast<uint8_t>(value >> 8);
        out[1] = static_cast<uint8_t>(value);
        break;
    }
    }
}
}

int SoundStream::DeviceFormat::bytesPerFrame() const
{
    return channels * ((format & 0xff) / 8);
}

SoundStream::SoundStream(const std::vector<uint8_t>& bytes, const DeviceFormat& device)
    : source{bytes.data(), static_cast<sf_count_t>(bytes.size()), 0}, device(device), info{}, sndfile(nullptr),
      resampler(nullptr), copying(false), decodedFrames(0), decodedUsed(0), readyFrames(0), readyUsed(0),
      inputEnded(false), ended(false), decodeError(0), convertError(0)
{
}

SoundStream::~SoundStream()
{
    if (resampler)
        src_delete(resampler);
    if (sndfile)
        sf_close(sndfile);
}

std::unique_ptr<SoundStream> SoundStream::open(const std::vector<uint8_t>& bytes, SoundFile::Format format,
                                               const DeviceFormat& device, std::string& cause)
{
    std::unique_ptr<SoundStream> stream(new SoundStream(bytes, device));
    SF_VIRTUAL_IO io{&SoundStream::sourceLength, &SoundStream::sourceSeek, &SoundStream::sourceRead,
                     &SoundStream::sourceWrite, &SoundStream::sourceTell};
    stream->sndfile = sf_open_virtual(&io, SFM_READ, &stream->info, &stream->source);
    if (!stream->sndfile) {
        cause = whyNotOpened(format);
        return nullptr;
    }
    const SF_INFO& info = stream->info;
    const int major = info.format & SF_FORMAT_TYPEMASK;
    const int subtype = info.format & SF_FORMAT_SUBMASK;
    if (!isContainerOf(major, format)) {
        cause = std::string("the file begins as ") + SoundFile::nameOf(format) + " but libsndfile reads it as " +
                containerName(major);
        return nullptr;
    }
    if (major == SF_FORMAT_OGG && subtype != SF_FORMAT_VORBIS) {
        cause = std::string("the Ogg stream is ") + (subtype == SF_FORMAT_OPUS ? "Opus" : "not Vorbis") +
                "; only Ogg Vorbis is played";
        return nullptr;
    }
    if (info.channels < MINIMUM_CHANNELS || info.channels > MAXIMUM_CHANNELS) {
        cause = "the file has " + std::to_string(info.channels) + " channels; " + std::to_string(MINIMUM_CHANNELS) +
                " or " + std::to_string(MAXIMUM_CHANNELS) + " are played";
        return nullptr;
    }
    if (info.samplerate < MINIMUM_RATE || info.samplerate > MAXIMUM_RATE) {
        cause = "the file is of " + std::to_string(info.samplerate) + " Hz; " + std::to_string(MINIMUM_RATE) + " to " +
                std::to_string(MAXIMUM_RATE) + " Hz are played";
        return nullptr;
    }
    // Out-of-range float samples are clipped, not wrapped, when read as integers.
    sf_command(stream->sndfile, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    const bool sixteenBitDevice = (device.format & 0xff) == 16;
    const bool narrowPcm = subtype == SF_FORMAT_PCM_16 || subtype == SF_FORMAT_PCM_S8 || subtype == SF_FORMAT_PCM_U8;
    if (info.samplerate != device.rate) {
        int error = 0;
        stream->resampler = src_new(SRC_SINC_MEDIUM_QUALITY, info.channels, &error);
        if (!stream->resampler) {
            cause = std::string("the rate converter cannot start: ") + src_strerror(error);
            return nullptr;
        }
        stream->resampled.resize(BLOCK_FRAMES * static_cast<size_t>(info.channels));
    } else if (sixteenBitDevice && narrowPcm) {
        stream->copying = true;
    }
    if (stream->copying)
        stream->copied.resize(BLOCK_FRAMES * static_cast<size_t>(info.channels));
    else
        stream->decoded.resize(BLOCK_FRAMES * static_cast<size_t>(info.channels));
    return stream;
}

std::string SoundStream::failure() const
{
    if (decodeError)
        return withoutFullStop(sf_error_number(decodeError));
    if (convertError)
        return std::string("the rate converter failed: ") + src_strerror(convertError);
    return std::string();
}

// libsndfile clears its error at each read and records there a frame its decoder drops while the read
// goes on, so the error is taken after every read, however many frames it gave.
bool SoundStream::refill()
{
    if (ended)
        return false;
    const size_t channels = static_cast<size_t>(info.channels);
    readyUsed = 0;
    readyFrames = 0;
    if (!resampler) {
        const sf_count_t got = copying ? sf_readf_short(sndfile, copied.data(), BLOCK_FRAMES)
                                       : sf_readf_float(sndfile, decoded.data(), BLOCK_FRAMES);
        readyFrames = got > 0 ? static_cast<size_t>(got) : 0;
        decodeError = sf_error(sndfile);
        ended = readyFrames == 0 || decodeError != 0;
        return readyFrames > 0;
    }
    // The resampler keeps some input back and gives its last frames only after the end of input is
    // signalled, so it is called until it gives something or has given everything.
    while (readyFrames == 0) {
        if (decodedUsed == decodedFrames && !inputEnded) {
            const sf_count_t got = sf_readf_float(sndfile, decoded.data(), BLOCK_FRAMES);
            decodedFrames = got > 0 ? static_cast<size_t>(got) : 0;
            decodedUsed = 0;
            // What decoded before a failure is still converted and played; the input ends there.
            decodeError = sf_error(sndfile);
            if (decodedFrames < BLOCK_FRAMES || decodeError)
                inputEnded = true;
        }
        SRC_DATA data{};
        data.data_in = decoded.data() + decodedUsed * channels;
        data.input_frames = static_cast<long>(decodedFrames - decodedUsed);
        data.data_out = resampled.data();
        data.output_frames = static_cast<long>(BLOCK_FRAMES);
        data.end_of_input = inputEnded ? 1 : 0;
        data.src_ratio = static_cast<double>(device.rate) / info.samplerate;
        convertError = src_process(resampler, &data);
        if (convertError) {
            ended = true;
            return false;
        }
        decodedUsed += static_cast<size_t>(data.input_frames_used);
        readyFrames = static_cast<size_t>(data.output_frames_gen);
        if (readyFrames == 0 && inputEnded && decodedUsed == decodedFrames) {
            ended = true;
            return false;
        }
    }
    return true;
}

void SoundStream::emit(uint8_t* out, size_t offset, size_t count) const
{
    const size_t channels = static_cast<size_t>(info.channels);
    const size_t outChannels = static_cast<size_t>(device.channels);
    const size_t sampleBytes = static_cast<size_t>((device.format & 0xff) / 8);
    const float* floats = resampler ? resampled.data() : decoded.data();
    for (size_t frame = offset; frame < offset + count; ++frame) {
        const size_t at = frame * channels;
        int16_t left;
        int16_t right;
        if (copying) {
            left = copied[at];
            right = copied[at + channels - 1];
        } else {
            left = toInt16(floats[at]);
            right = toInt16(floats[at + channels - 1]);
        }
        // Mono to both channels; stereo to a mono device as the mean of the two; channels beyond
        // two silent.
        for (size_t c = 0; c < outChannels; ++c) {
            int16_t sample = c == 0 ? left : c == 1 ? right : 0;
            if (outChannels == 1)
                sample = static_cast<int16_t>((left + right) / 2);
            put(out, device.format, sample);
            out += sampleBytes;
        }
    }
}

int64_t SoundStream::skip(int64_t frames)
{
    int64_t done = 0;
    while (done < frames && !ended) {
        const sf_count_t want = std::min<int64_t>(static_cast<int64_t>(BLOCK_FRAMES), frames - done);
        const sf_count_t got = copying ? sf_readf_short(sndfile, copied.data(), want)
                                       : sf_readf_float(sndfile, decoded.data(), want);
        done += std::max<sf_count_t>(got, 0);
        decodeError = sf_error(sndfile);
        if (got < want || decodeError)
            ended = true;
    }
    return done;
}

size_t SoundStream::pull(uint8_t* out, size_t frames)
{
    const size_t frameBytes = static_cast<size_t>(device.bytesPerFrame());
    size_t done = 0;
    while (done < frames) {
        if (readyUsed == readyFrames && !refill())
            break;
        const size_t count = std::min(frames - done, readyFrames - readyUsed);
        emit(out + done * frameBytes, readyUsed, count);
        readyUsed += count;
        done += count;
    }
    return done;
}

sf_count_t SoundStream::sourceLength(void* source)
{
    return static_cast<Source*>(source)->size;
}

sf_count_t SoundStream::sourceSeek(sf_count_t offset, int whence, void* source)
{
    Source* self = static_cast<Source*>(source);
    sf_count_t base = 0;
    if (whence == SEEK_CUR)
        base = self->position;
    else if (whence == SEEK_END)
        base = self->size;
    else if (whence != SEEK_SET)
        return -1;
    // Kept inside the bytes; a seek outside them fails and leaves the position as it was.
    if (offset < -base || offset > self->size - base)
        return -1;
    self->position = base + offset;
    return self->position;
}

sf_count_t SoundStream::sourceRead(void* buffer, sf_count_t count, void* source)
{
    Source* self = static_cast<Source*>(source);
    if (count <= 0)
        return 0;
    const sf_count_t length = std::min(count, self->size - self->position);
    std::memcpy(buffer, self->data + self->position, static_cast<size_t>(length));
    self->position += length;
    return length;
}

sf_count_t SoundStream::sourceWrite(const void*, sf_count_t, void*)
{
    return 0;
}

sf_count_t SoundStream::sourceTell(void* source)
{
    return static_cast<Source*>(source)->position;
}

// libsndfile decodes MPEG audio with libmpg123, whose decoders print a note on standard error for
// every damaged frame header they resynchronise past: a file of damaged frames writes hundreds of
// kilobytes there (a 140 KB file of 2000 frames with junk between them wrote 238 KB). libsndfile
// sets no quiet flag and offers no way to set one, so the engine provides mpg123_new itself, here
// beside the decoding so that every program that decodes links it: the dynamic linker binds
// libsndfile's call to this definition, which creates the handle with the library's own function
// and makes it quiet. Decoding is unchanged; damaged frames are still passed over, silently.
extern "C" mpg123_handle* mpg123_new(const char* decoder, int* error)
{
    using Create = mpg123_handle* (*)(const char*, int*);
    static const Create create = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "mpg123_new"));
    if (!create) {
        if (error)
            *error = MPG123_ERR;
        return nullptr;
    }
    mpg123_handle* handle = create(decoder, error);
    if (handle)
        mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    return handle;
}
