#ifndef KELVO_SOUNDSTREAM_H
#define KELVO_SOUNDSTREAM_H

#include <SDL/SDL.h>
#include <samplerate.h>
#include <sndfile.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "SoundFile.h"

// A sound file's bytes decoded by libsndfile and converted to the audio device's format, pulled
// a number of device frames at a time: voice samples are pulled whole at loading, music a buffer
// at a time on the mixer's audio thread. libsndfile reads only the bytes given (never a file);
// libsamplerate changes the rate; mono goes to both channels. A file already at the device's rate
// in 16-bit PCM or less, played on a 16-bit device, is copied sample for sample.
class SoundStream {
public:
    // The format of the device's output, as the mixer reports it.
    struct DeviceFormat {
        int rate;       // Hz
        Uint16 format;  // an SDL audio format: 8 or 16 bits, signed or not, either byte order
        int channels;
        int bytesPerFrame() const;  // bytes of one sample of every channel
    };

    // Opens bytes, which the caller keeps unchanged for the stream's life, as the format the sniff
    // recognised, and checks what libsndfile found: 1 or 2 channels at 4000 to 192000 Hz, the
    // sniffed container, and Vorbis inside Ogg. Null with cause set when it is refused.
    static std::unique_ptr<SoundStream> open(const std::vector<uint8_t>& bytes, SoundFile::Format format,
                                             const DeviceFormat& device, std::string& cause);
    ~SoundStream();
    SoundStream(const SoundStream&) = delete;
    SoundStream& operator=(const SoundStream&) = delete;

    // Writes up to frames device frames to out; fewer only at the end of the sound or after a
    // failure. Allocates nothing, logs nothing, takes no lock: safe on the audio thread.
    size_t pull(uint8_t* out, size_t frames);
    // Decodes up to frames of the file's sample frames and passes them over, unconverted: a length
    // is measured this way at the cost of decoding alone. Returns the frames passed over; fewer only
    // at the end of the sound or after a failure.
    int64_t skip(int64_t frames);
    // Decoding or converting failed part-way; pull gives nothing more.
    bool hasFailed() const { return decodeError != 0 || convertError != 0; }
    // Why, as libsndfile or libsamplerate says it; "" when it did not fail.
    std::string failure() const;

    int fileRate() const { return info.samplerate; }  // Hz
    int fileChannels() const { return info.channels; }
    // Sample frames the header declares, which may be anything; for messages only.
    int64_t declaredFrames() const { return info.frames; }

private:
    // Reads over the bytes given to open, for libsndfile's virtual I/O.
    struct Source {
        const uint8_t* data;
        sf_count_t size;      // bytes
        sf_count_t position;  // bytes from the start
    };

    SoundStream(const std::vector<uint8_t>& bytes, const DeviceFormat& device);
    // Decodes the next block into the converted block; false at the end or on a failure.
    bool refill();
    // Moves count frames of the converted block from offset to out in the device's format.
    void emit(uint8_t* out, size_t offset, size_t count) const;

    static sf_count_t sourceLength(void* source);
    static sf_count_t sourceSeek(sf_count_t offset, int whence, void* source);
    static sf_count_t sourceRead(void* buffer, sf_count_t count, void* source);
    static sf_count_t sourceWrite(const void* buffer, sf_count_t count, void* source);
    static sf_count_t sourceTell(void* source);

    Source source;
    DeviceFormat device;
    SF_INFO info;
    SNDFILE* sndfile;     // owned
    SRC_STATE* resampler;  // owned; null when the file is at the device's rate
    bool copying;         // read as 16-bit integers and copied, not converted through floats
    std::vector<float> decoded;      // one block of the file's frames, interleaved as it has them
    std::vector<int16_t> copied;     // the same when copying
    std::vector<float> resampled;    // one block at the device's rate, in the file's channels
    size_t decodedFrames;            // frames in decoded, from decodedUsed on not yet resampled
    size_t decodedUsed;
    size_t readyFrames;              // frames of the converted block (resampled, decoded or copied)
    size_t readyUsed;                // of which already pulled
    bool inputEnded;                 // libsndfile gave its last frame
    bool ended;                      // nothing more comes
    int decodeError;                 // libsndfile's error number; 0 when none
    int convertError;                // libsamplerate's error number; 0 when none
};

#endif
