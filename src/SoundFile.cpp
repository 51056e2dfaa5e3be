/*
 * Reads a resource file whole into memory and recognises its sound format from its leading bytes.
 * sniff returns a Verdict: a format, plus refusal text whenever the file will not play for the
 * given use. That text is empty when the file plays, and it can accompany a recognised format such
 * as MIDI. read likewise returns an error string, empty on success. isChainedOgg scans the bytes
 * for a later page that opens a new Ogg stream.
 */
#include "SoundFile.h"

#include <cerrno>
#include <cstring>

#include "ResourceFile.h"
#include "ResourceLoader.h"
#include "StringUtil.h"

namespace {
// The first bytes of each format, in file order.
const char RIFF[] = "RIFF";
const char WAVE[] = "WAVE";  // the form type after the RIFF size
const char RMID[] = "RMID";  // the form type of a MIDI file in a RIFF
const char FORM[] = "FORM";
const char AIFF[] = "AIFF";  // the form types after the FORM size
const char AIFC[] = "AIFC";
const char OGG_PAGE[] = "OggS";
const char FLAC_STREAM[] = "fLaC";
const char MIDI_HEADER[] = "MThd";
const char VOC_HEADER[] = "Creative Voice File\x1a";
const char ID3V2_TAG[] = "ID3";

// Four bytes of id plus four bytes of size put the form type at offset 8, so a container header
// needs 12 bytes.
const size_t FORM_TYPE_AT = 8;          // bytes: the form type after the id and the size
const size_t OGG_HEADER_TYPE_AT = 5;    // bytes into a page: its flags
const uint8_t OGG_BEGINS_STREAM = 0x02;  // flag of the first page of a stream

const char SAMPLE_FORMATS[] = "voice samples play from WAV, AIFF, Ogg Vorbis and FLAC files";
const char MUSIC_FORMATS[] = "music plays from WAV, AIFF, Ogg Vorbis, FLAC and MP3 or MP2 files";

// The size check comes first, so input too short returns false instead of reading past the end;
// ids are compared as raw bytes, without their terminator.
bool beginsWith(const std::vector<uint8_t>& bytes, size_t offset, const char* id, size_t length = 4)
{
    return bytes.size() >= offset + length && std::memcmp(bytes.data() + offset, id, length) == 0;
}

// An MPEG audio frame header's sync word and fields that no frame may hold (the reserved version,
// layer, bit rate and rate indexes).
bool isMpegFrameHeader(const std::vector<uint8_t>& bytes, size_t at)
{
    // Eleven set sync bits, then the version in bits 4-3 and the layer in bits 2-1 of byte 1, and
    // the bit rate index and rate index in byte 2; FF FB 90 64 gives version 3, layer 1, bit rate
    // 9, rate 0, and passes.
    if (bytes.size() < at + 4)
        return false;
    const uint8_t* p = bytes.data() + at;
    const unsigned version = p[1] >> 3 & 3;
    const unsigned layer = p[1] >> 1 & 3;
    const unsigned bitRate = p[2] >> 4;
    const unsigned rate = p[2] >> 2 & 3;
    return p[0] == 0xff && (p[1] & 0xe0) == 0xe0 && version != 1 && layer != 0 && bitRate != 15 && rate != 3;
}

// The tracker module kind of the bytes, "" for none.
std::string moduleKind(const std::vector<uint8_t>& bytes)
{
    // The XM signature is 17 characters long, and S3M's sits at offset 44. The MOD tag may also be
    // one digit followed by CHN, as in 6CHN, or two digits followed by CH, as in 10CH.
    if (beginsWith(bytes, 0, "Extended Module: ", 17))
        return "XM";
    if (beginsWith(bytes, 0, "IMPM"))
        return "IT";
    if (beginsWith(bytes, 44, "SCRM"))
        return "S3M";
    const size_t MOD_TAG_AT = 1080;  // after the title, 31 sample headers and the order list
    if (bytes.size() < MOD_TAG_AT + 4)
        return std::string();
    const char* tag = reinterpret_cast<const char*>(bytes.data() + MOD_TAG_AT);
    const bool digit0 = tag[0] >= '0' && tag[0] <= '9';
    const bool digit1 = tag[1] >= '0' && tag[1] <= '9';
    if (std::memcmp(tag, "M.K.", 4) == 0 || std::memcmp(tag, "M!K!", 4) == 0 || std::memcmp(tag, "FLT4", 4) == 0 ||
        std::memcmp(tag, "FLT8", 4) == 0 || (digit0 && std::memcmp(tag + 1, "CHN", 3) == 0) ||
        (digit0 && digit1 && std::memcmp(tag + 2, "CH", 2) == 0))
        return "MOD";
    return std::string();
}

std::string notPlayed(const std::string& what, SoundFile::Use use)
{
    return "the file is " + what + ", which is not played; " + SoundFile::playedFormats(use);
}
}

std::string SoundFile::read(const std::string& name, std::vector<uint8_t>& bytes)
{
    Result<ResourceFile> input = ResourceLoader::readResourceFile(name);
    if (!input)
        return "the file cannot be opened as a regular file";
    // errno is read right after the failing read, so strerror describes that read.
    if (!input->readToEnd(bytes))
        return std::string("reading the file failed: ") + std::strerror(errno);
    return std::string();
}

const char* SoundFile::playedFormats(Use use)
{
    return use == Use::sample ? SAMPLE_FORMATS : MUSIC_FORMATS;
}

const char* SoundFile::nameOf(Format format)
{
    switch (format) {
    case Format::wav:
        return "WAV";
    case Format::aiff:
        return "AIFF";
    case Format::ogg:
        return "Ogg";
    case Format::flac:
        return "FLAC";
    case Format::mpeg:
        return "MPEG audio";
    case Format::module:
        return "tracker module";
    case Format::midi:
        return "MIDI";
    case Format::voc:
        return "Creative VOC";
    case Format::unknown:
        break;
    }
    return "unknown";
}

// Checks run in a fixed order: RIFF or FORM containers, Ogg, FLAC, MIDI, VOC, MPEG, then tracker
// modules. Ogg and FLAC pass for both uses without further checks, and MPEG is refused only as a
// sample.
SoundFile::Verdict SoundFile::sniff(const std::vector<uint8_t>& bytes, Use use)
{
    Verdict verdict;
    std::string& refusal = verdict.refusal;
    if (bytes.empty()) {
        refusal = std::string("the file is empty; ") + playedFormats(use);
        return verdict;
    }
    const bool riff = beginsWith(bytes, 0, RIFF);
    if (riff || beginsWith(bytes, 0, FORM)) {
        // A 10-byte file starting with RIFF gets "the RIFF header is cut short at 10 bytes".
        if (bytes.size() < FORM_TYPE_AT + 4) {
            refusal = std::string("the ") + (riff ? "RIFF" : "FORM") + " header is cut short at " +
                      std::to_string(bytes.size()) + " bytes";
        } else if (riff && beginsWith(bytes, FORM_TYPE_AT, WAVE)) {
            verdict.format = Format::wav;
        } else if (!riff && (beginsWith(bytes, FORM_TYPE_AT, AIFF) || beginsWith(bytes, FORM_TYPE_AT, AIFC))) {
            verdict.format = Format::aiff;
        } else if (riff && beginsWith(bytes, FORM_TYPE_AT, RMID)) {
            verdict.format = Format::midi;
            refusal = notPlayed("a MIDI file in a RIFF", use);
        } else {
            refusal = notPlayed(std::string(riff ? "a RIFF" : "an IFF") + " file of form " +
                                    quoted(std::string(bytes.begin() + FORM_TYPE_AT, bytes.begin() + FORM_TYPE_AT + 4)),
                                use);
        }
        return verdict;
    }
    if (beginsWith(bytes, 0, OGG_PAGE)) {
        verdict.format = Format::ogg;
        return verdict;
    }
    if (beginsWith(bytes, 0, FLAC_STREAM)) {
        verdict.format = Format::flac;
        return verdict;
    }
    if (beginsWith(bytes, 0, MIDI_HEADER)) {
        verdict.format = Format::midi;
        refusal = notPlayed("a MIDI file", use);
        return verdict;
    }
    if (beginsWith(bytes, 0, VOC_HEADER, sizeof VOC_HEADER - 1)) {
        verdict.format = Format::voc;
        refusal = notPlayed("a Creative VOC file", use);
        return verdict;
    }
    if (beginsWith(bytes, 0, ID3V2_TAG, 3) || isMpegFrameHeader(bytes, 0)) {
        verdict.format = Format::mpeg;
        if (use == Use::sample)
            refusal = std::string("the file is MPEG audio (MP3 or MP2), which plays as music only; ") + SAMPLE_FORMATS;
        return verdict;
    }
    const std::string module = moduleKind(bytes);
    if (!module.empty()) {
        verdict.format = Format::module;
        refusal = notPlayed("a tracker module (" + module + ")", use);
        return verdict;
    }
    refusal = std::string("the file is of no sound format the engine knows; ") + playedFormats(use);
    return verdict;
}

// Starting one byte in skips the first page. The loop needs more than five bytes left, so that
// at[5], the flags byte, can be read; memchr jumps to each candidate 'O'. A page at offset 4000
// with bit 0x02 set in byte 4005 returns true.
bool SoundFile::isChainedOgg(const std::vector<uint8_t>& bytes)
{
    // Any page after the first that begins a stream. A search for the capture pattern, not a walk
    // of the pages: a stray match inside packet data costs no more than a warning.
    const uint8_t* begin = bytes.data();
    const uint8_t* end = begin + bytes.size();
    const uint8_t* at = begin + 1;
    while (end - at > static_cast<std::ptrdiff_t>(OGG_HEADER_TYPE_AT)) {
        const void* found = std::memchr(at, OGG_PAGE[0], static_cast<size_t>(end - at));
        if (!found)
            return false;
        at = static_cast<const uint8_t*>(found);
        if (end - at > static_cast<std::ptrdiff_t>(OGG_HEADER_TYPE_AT) && std::memcmp(at, OGG_PAGE, 4) == 0 &&
            (at[OGG_HEADER_TYPE_AT] & OGG_BEGINS_STREAM))
            return true;
        ++at;
    }
    return false;
}
