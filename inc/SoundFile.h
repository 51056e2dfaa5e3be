#ifndef KELVO_SOUNDFILE_H
#define KELVO_SOUNDFILE_H

#include <cstdint>
#include <string>
#include <vector>

// A sound file (voice sample or music) as the engine takes it: read whole through the resource
// loader's checked open, then recognised by its first bytes. Only the formats recognised here reach
// libsndfile, which decodes them (SoundStream); the rest is refused with what the file is.
class SoundFile {
public:
    // What a file is, by its content alone (never its name).
    enum class Format {
        unknown,
        wav,   // RIFF WAVE
        aiff,  // IFF FORM AIFF or AIFC
        ogg,   // Ogg pages; only a Vorbis stream is played
        flac,  // native FLAC ("fLaC")
        mpeg,  // MPEG audio frames (MP3, MP2), with or without an ID3 tag first (music only)
        module,  // a tracker module: MOD, XM, S3M or IT (refused)
        midi,    // standard MIDI ("MThd"), or RIFF MIDI (refused)
        voc      // Creative Voice File (refused)
    };
    // What the file is loaded as: samples and music take different formats.
    enum class Use { sample, music };

    struct Verdict {
        Format format = Format::unknown;
        std::string refusal;  // why the bytes must not reach the decoder; "" when they may
    };

    // Reads the resource name whole into bytes. "" when it was read; otherwise why not.
    static std::string read(const std::string& name, std::vector<uint8_t>& bytes);

    // Recognises bytes by their first bytes and says whether they are decoded for use. Refused:
    // tracker modules, MIDI, Creative VOC, other RIFF and IFF forms, MPEG audio as a sample, and
    // anything else; the refusal names what the file is and the formats that are played.
    static Verdict sniff(const std::vector<uint8_t>& bytes, Use use);

    // True when a second Ogg stream begins after the first one's pages: a chained file, of which
    // only the first stream is decoded.
    static bool isChainedOgg(const std::vector<uint8_t>& bytes);

    // The format's name as a cause or a log line gives it ("Ogg Vorbis", "MPEG audio", ...).
    static const char* nameOf(Format format);
    // The formats played for use, as a cause ends with them.
    static const char* playedFormats(Use use);
};

#endif
