#ifndef KELVO_SNDFILEENCODER_H
#define KELVO_SNDFILEENCODER_H

#include <cstdint>
#include <string>
#include <vector>

// A sound file encoded by libsndfile into memory: format is a libsndfile major format with its
// encoding (SF_FORMAT_FLAC | SF_FORMAT_PCM_16, SF_FORMAT_OGG | SF_FORMAT_VORBIS, SF_FORMAT_MPEG |
// SF_FORMAT_MPEG_LAYER_III through lame, ...). samples are 16-bit, interleaved by channel; an
// encoder of another depth is given them scaled. Throws std::runtime_error with libsndfile's text
// when it refuses.
std::string encodedSound(int format, int frequency, int channels, const std::vector<int16_t>& samples);
// The same from samples of full scale 1, which an encoder deeper than 16 bits keeps whole.
std::string encodedSound(int format, int frequency, int channels, const std::vector<float>& samples);

// frames sample frames of a sine of hertz at frequency, of the given amplitude, the same in every
// channel.
std::vector<int16_t> sineWave(int frames, int channels, int frequency, double hertz, int16_t amplitude);
// seconds of a sine of hertz at frequency and amplitude (full scale 1), the same in every channel.
std::vector<float> sineTone(int frequency, int channels, double hertz, double seconds, double amplitude);

// Adds noise of -amplitude to amplitude - 1 to every sample (amplitude 1 or more), the same on every run: a tone under noise
// compresses as real sound does, where a pure tone leaves a lossless encoder almost nothing to store.
void addNoise(std::vector<int16_t>& samples, int amplitude);

#endif
