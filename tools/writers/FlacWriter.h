#ifndef KELVO_FLACWRITER_H
#define KELVO_FLACWRITER_H

#include <cstdint>
#include <string>
#include <vector>

// The bytes of a native FLAC stream: the STREAMINFO block, then frames of up to 256 sample frames
// each, every channel stored verbatim (uncompressed) in bits of 8 or 16. samples are interleaved
// by channel; at 8 bits each is taken by its high byte.
std::string flacFile(int frequency, int channels, int bits, const std::vector<int16_t>& samples);

// Offsets of the STREAMINFO fields flacFile writes.
namespace flacField {
const size_t BLOCK_SIZES = 8;  // smallest then largest block, 16 bits each
const size_t RATE = 18;        // 20 bits of rate, 3 of channels - 1, 5 of bits - 1, 36 of frames
const size_t FIRST_FRAME = 42;
}

#endif
