#ifndef KELVO_SOUNDFILE_H
#define KELVO_SOUNDFILE_H

#include <cstdint>
#include <string>
#include <vector>

// A sound file (voice sample or music) as the mixer is given it: read whole through the resource
// loader's checked open, then recognised by its content and its header checked against what the
// mixer converts soundly, before the mixer sees a byte of it. The mixer converts every file to the
// device's own format, and its converters and decoders trust what a header says, so only what is
// judged here reaches them.
class SoundFile {
public:
    // What a file is, by its content alone (never its name).
    enum class Format {
        unknown,
        wav,        // RIFF WAVE, PCM
        aiff,       // IFF FORM AIFF
        oggVorbis,  // Ogg pages whose streams are Vorbis
        flac,       // native FLAC ("fLaC")
        mp3,        // MPEG audio frames, Layer I, II or III, with or without ID3 tags (music only)
        module,     // a tracker module: MOD, XM, S3M or IT (refused)
        midi,       // standard MIDI ("MThd"), or RIFF MIDI (refused)
        voc         // Creative Voice File (refused)
    };
    // What the file is loaded as: the sample reader and the music reader take different formats.
    enum class Use { sample, music };

    // The outcome of the check.
    struct Verdict {
        Format format = Format::unknown;
        std::string refusal;    // why the bytes must not reach the mixer; "" when they may
        std::string shortened;  // when the bytes were cut to what the file really holds, what was
                                // cut, for a warning; "" otherwise
    };

    // Reads the resource name whole into bytes. "" when it was read; otherwise why not.
    static std::string read(const std::string& name, std::vector<uint8_t>& bytes);

    // Recognises bytes and judges them for use. Every format is held to 1 or 2 channels at 4000 to
    // 192000 Hz, of 8 or 16 bits where the format states them, and every length it declares to the
    // bytes present:
    // - WAV: PCM format chunk, its chunks up to the data chunk inside the file; a data chunk that
    //   declares more than the file holds is shortened to the whole frames there are.
    // - AIFF: its COMM chunk against its SSND chunk; frames beyond the bytes present are cut the
    //   same way.
    // - Ogg Vorbis: every page in order, whole and with its checksum right, the streams one after
    //   another (chained, never interleaved); the identification header of every stream, also of
    //   a page a seeking reader could find inside another's data, later streams keeping the first
    //   one's rate and channels; and the codebooks of every setup header.
    // - FLAC: its metadata blocks, STREAMINFO of 16-bit stereo (all the mixer's FLAC readers
    //   decode), and every frame to the end of the file, each of the stream's rate, channels and
    //   bits.
    // - MP3 (music only): every frame header, each the same layer, rate and channels as the first;
    //   ID3 tags are taken off and a last frame cut short is dropped.
    // Refused: tracker modules (the mixer's module reader chooses among its many loaders by its
    // own tests, so it may read a file as another kind than the one recognised here), MIDI (its
    // sound depends on the machine's synthesizer, which floods standard error), Creative VOC, MP3
    // as a sample, and anything else. The refusal names what the file is and, for a format that is
    // not played, the formats that are.
    static Verdict check(std::vector<uint8_t>& bytes, Use use);

    // The format's name as a refusal or a log line gives it ("Ogg Vorbis", "MP3", ...).
    static const char* nameOf(Format format);
};

#endif
