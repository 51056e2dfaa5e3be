#ifndef KELVO_AIFFWRITER_H
#define KELVO_AIFFWRITER_H

#include <cstdint>
#include <string>
#include <vector>

// The bytes of an AIFF file (FORM AIFF with a COMM and an SSND chunk) holding 16-bit signed PCM
// at frequency sample frames per second; samples are interleaved by channel.
std::string aiffFile(int frequency, int channels, const std::vector<int16_t>& samples);

// Offsets of the fields aiffFile writes, for tests that patch them.
namespace aiffField {
const size_t COMMON_SIZE = 16;  // the COMM chunk's size, big-endian 32 bits
const size_t CHANNELS = 20;     // 16 bits
const size_t FRAMES = 22;       // 32 bits
const size_t BITS = 26;         // 16 bits
const size_t RATE = 28;         // 80-bit extended float
const size_t SOUND_SIZE = 42;   // the SSND chunk's size, 32 bits
const size_t SOUND_OFFSET = 46; // the SSND chunk's offset to its samples, 32 bits
const size_t SAMPLES = 54;      // the first sample
}

// The 80-bit extended float of a whole number of hertz, as AIFF stores a rate.
std::string aiffRate(uint32_t frequency);

#endif
