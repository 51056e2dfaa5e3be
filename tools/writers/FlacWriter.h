#ifndef KELVO_FLACWRITER_H
#define KELVO_FLACWRITER_H

#include <cstdint>
#include <string>
#include <vector>

// The bytes of a native FLAC stream: the STREAMINFO block, then frames of up to 256 sample frames
// each, every channel stored verbatim (uncompressed) in bits of 8 or 16. samples are interleaved
// by channel; at 8 bits each is taken by its high byte.
std::string flacFile(int frequency, int channels, int bits, const std::vector<int16_t>& samples);

// A native FLAC stream built frame by frame, each frame's checksums right, with a STREAMINFO block
// that says what the caller sets (by default the block sizes and sample frames the frames hold).
// Frames are numbered by frame when every frame but the last has the first one's size, otherwise
// by their first sample. Depths of 4 to 32 bits; samples are whole numbers of that depth.
class FlacStream {
public:
    FlacStream(int frequency, int channels, int bits);

    // A frame of count sample frames, every channel stored verbatim; samples interleaved by channel.
    FlacStream& verbatimFrame(const std::vector<int32_t>& samples);
    // A frame of count sample frames (1 to 65,536), every channel one constant value.
    FlacStream& constantFrame(int count, int32_t value);
    // A frame of count sample frames (2 or more) whose subframes are well formed linear predictions
    // of order 1 whose coefficient shift is negative, which no decoder takes: its checksums pass.
    FlacStream& negativeShiftFrame(int count);

    // What STREAMINFO says in place of what the frames hold.
    FlacStream& declareFrames(uint64_t sampleFrames);
    FlacStream& declareBlockSizes(int smallest, int largest);

    std::string bytes() const;

private:
    // Appends a frame of count sample frames whose subframes writeSubframes writes, channel by
    // channel, into the bit writer.
    template <typename Subframes> void frame(int count, Subframes writeSubframes);

    int frequency;
    int channels;
    int bits;
    std::vector<int> sizes;              // the sample frames of each frame so far
    std::vector<std::string> subframes;  // each frame's subframes, padded to a byte; its header
                                         // is written by bytes(), once the numbering is known
    uint64_t samplesSoFar = 0;
    bool declaredFrames = false;
    uint64_t declaredSampleFrames = 0;
    int smallestBlock = 0, largestBlock = 0;  // 0: from the frames
};

// A 16-bit sample at another depth: shifted up to it, or cut to its high bits.
int32_t sampleAtDepth(int16_t sample, int bits);

// Sets the CRC-16 that ends the FLAC frame of the bytes [start, end): the last two bytes.
void setFlacFrameCrc(std::string& bytes, size_t start, size_t end);

// Offsets of the STREAMINFO fields flacFile writes.
namespace flacField {
const size_t BLOCK_SIZES = 8;  // smallest then largest block, 16 bits each
const size_t RATE = 18;        // 20 bits of rate, 3 of channels - 1, 5 of bits - 1, 36 of frames
const size_t MD5 = 26;         // 16 bytes of the samples' MD5 signature, zero when unknown
const size_t FIRST_FRAME = 42;
}

#endif
