#ifndef KELVO_MP3WRITER_H
#define KELVO_MP3WRITER_H

#include <cstdint>
#include <string>

// MPEG audio frames of silence, each a valid frame on its own: the header, then zero bytes, which
// every layer decodes as silence (no bits allocated, no main data).
struct MpegFrameFormat {
    int version;   // 1 for MPEG-1, 2 for MPEG-2, 25 for MPEG-2.5
    int layer;     // 1, 2 or 3
    int bitRate;   // kbit/s, one of the layer's table
    int rate;      // Hz, one of the version's three
    bool mono;
};

// The four header bytes of a frame; throws std::invalid_argument for a format no header can say.
std::string mpegFrameHeader(const MpegFrameFormat& format);
// The size of the frame in bytes, header included.
size_t mpegFrameSize(const MpegFrameFormat& format);
// `count` frames of that format, one after another.
std::string mpegFrames(const MpegFrameFormat& format, int count);
// An ID3 version 2.3 tag holding padding bytes of zeros.
std::string id3v2Tag(size_t padding);

#endif
