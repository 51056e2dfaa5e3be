#ifndef KELVO_VOCWRITER_H
#define KELVO_VOCWRITER_H

#include <cstdint>
#include <string>
#include <vector>

// The bytes of a Creative Voice File: its header and one sound-data block of 8-bit unsigned PCM,
// mono, at 1000000 / (256 - divisor) Hz, then the terminator block. Patch the divisor (offset
// DIVISOR) or write an extended block for other rates and channels.
std::string vocFile(uint8_t divisor, const std::vector<uint8_t>& samples);

// A Creative Voice File of one sound-data block of the newer kind (type 9), which states its rate
// in Hz, bits and channels: 8-bit unsigned or 16-bit signed PCM, as samples holds it.
std::string vocFileOfRate(uint32_t rate, uint8_t bits, uint8_t channels, const std::vector<uint8_t>& samples);

namespace vocField {
const size_t DIVISOR = 30;  // the sound-data block's rate divisor
}

#endif
