#ifndef KELVO_SOUNDWRITER_H
#define KELVO_SOUNDWRITER_H

#include <string>
#include <vector>

// The bytes of a sound file that libsndfile writes (lame for MP3, libvorbis, libFLAC) in format, a
// libsndfile format such as SF_FORMAT_FLAC | SF_FORMAT_PCM_16, from samples interleaved by channel
// (full scale 1). Throws std::runtime_error when libsndfile cannot write it.
std::string soundFile(int format, int rate, int channels, const std::vector<float>& samples);

// seconds of a sine of frequency Hz and amplitude (full scale 1) at rate, the same in every channel.
std::vector<float> sineTone(int rate, int channels, double frequency, double seconds, double amplitude);

#endif
