#ifndef KELVO_WAVWRITER_H
#define KELVO_WAVWRITER_H

#include <cstdint>
#include <string>
#include <vector>

// The bytes of a RIFF WAVE file holding 16-bit signed PCM at frequency sample frames per second;
// samples are interleaved by channel.
std::string wavFile(int frequency, int channels, const std::vector<int16_t>& samples);

// The bytes of a RIFF WAVE file of PCM of bits bits a sample (8, unsigned, to 32, signed, in whole
// bytes), samples interleaved by channel and taken in that depth's range. With extensible the
// format chunk is a WAVE_FORMAT_EXTENSIBLE one (format tag 65534) of the PCM subformat.
std::string pcmWavFile(int frequency, int channels, int bits, const std::vector<int32_t>& samples, bool extensible);

// frames sample frames of a square wave of the given amplitude (0 gives silence), period in frames.
std::vector<int16_t> squareWave(int frames, int channels, int16_t amplitude, int period = 100);

#endif
