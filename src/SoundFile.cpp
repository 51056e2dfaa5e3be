#include "SoundFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <unordered_set>

#include "ResourceFile.h"
#include "ResourceLoader.h"
#include "StringUtil.h"

namespace {
// Chunk ids of a RIFF WAVE file, as the four bytes read in file order.
namespace wavChunk {
const char RIFF[] = "RIFF";
const char WAVE[] = "WAVE";  // the form type after the RIFF size
const char RMID[] = "RMID";  // the form type of a MIDI file in a RIFF
// sub chunks of the WAVE form
const char FORMAT[] = "fmt ";
const char DATA[] = "data";
const char LIST[] = "LIST";
const char FACT[] = "fact";
}

// Chunk ids of an IFF file, as the four bytes read in file order.
namespace iffChunk {
const char FORM[] = "FORM";
const char AIFF[] = "AIFF";  // the form type after the FORM size
// sub chunks of the AIFF form
const char COMMON[] = "COMM";
const char SOUND_DATA[] = "SSND";
}

// The first bytes of the other formats the mixer reads.
const char OGG_PAGE[] = "OggS";
const char FLAC_STREAM[] = "fLaC";
const char MIDI_HEADER[] = "MThd";
const char VOC_HEADER[] = "Creative Voice File\x1a";
const char ID3V2_TAG[] = "ID3";
const char ID3V1_TAG[] = "TAG";

const uint16_t PCM_FORMAT_TAG = 1;
const uint32_t FORMAT_FIELDS_SIZE = 16;  // bytes: the tag, channels, rate, byte rate, block align, bits
const uint32_t MINIMUM_CHANNELS = 1;
const uint32_t MAXIMUM_CHANNELS = 2;
const uint32_t MINIMUM_RATE = 4000;    // Hz
const uint32_t MAXIMUM_RATE = 192000;  // Hz

const char SAMPLE_FORMATS[] = "voice samples play from WAV, AIFF, Ogg Vorbis and FLAC files";
const char MUSIC_FORMATS[] = "music plays from WAV, AIFF, Ogg Vorbis, FLAC and MP3 files";

// Reads over the bytes of one file, each checked against what is left; the first read that does
// not fit sets the failure and every later one reads zero. Little-endian unless said otherwise.
class SoundReader {
public:
    explicit SoundReader(const std::vector<uint8_t>& bytes, uint64_t start = 0)
        : bytes(bytes), position(start <= bytes.size() ? start : bytes.size()), failed(false)
    {
    }

    uint64_t getPosition() const { return position; }
    uint64_t remaining() const { return bytes.size() - position; }
    bool hasFailed() const { return failed; }

    uint8_t readU1()
    {
        if (!take(1))
            return 0;
        return bytes[position - 1];
    }

    uint16_t readU2()
    {
        const uint16_t low = readU1();
        return static_cast<uint16_t>(low | readU1() << 8);
    }

    uint32_t readU4()
    {
        const uint32_t low = readU2();
        const uint32_t high = readU2();
        return low | high << 16;
    }

    uint16_t readBigU2()
    {
        const uint16_t high = readU1();
        return static_cast<uint16_t>(high << 8 | readU1());
    }

    uint32_t readBigU3()
    {
        const uint32_t high = readBigU2();
        return high << 8 | readU1();
    }

    uint32_t readBigU4()
    {
        const uint32_t high = readBigU2();
        return high << 16 | readBigU2();
    }

    // The next four bytes as an id; "" when they are not there.
    std::string readId()
    {
        if (!take(4))
            return std::string();
        return std::string(reinterpret_cast<const char*>(bytes.data() + position - 4), 4);
    }

    // Moves to an absolute offset the caller has checked is no further than the end.
    void moveTo(uint64_t offset) { position = offset; }

    // Passes count bytes; a failure when fewer are left.
    void skip(uint64_t count) { take(count); }

private:
    bool take(uint64_t count)
    {
        if (failed || count > remaining()) {
            failed = true;
            return false;
        }
        position += count;
        return true;
    }

    const std::vector<uint8_t>& bytes;
    uint64_t position;  // bytes from the start of the file
    bool failed;
};

bool beginsWith(const std::vector<uint8_t>& bytes, uint64_t offset, const char* id, size_t length = 4)
{
    return bytes.size() >= offset + length && std::memcmp(bytes.data() + offset, id, length) == 0;
}

std::string number(uint64_t value)
{
    return std::to_string(value);
}

// Why channels, rate and bits (0 where the format does not state them) are not what the mixer
// converts soundly; "" when they are. where names the header that says so.
std::string whyOutOfBounds(const std::string& where, uint32_t channels, uint32_t rate, uint32_t bits)
{
    if (channels < MINIMUM_CHANNELS || channels > MAXIMUM_CHANNELS)
        return where + " says " + number(channels) + " channels; " + number(MINIMUM_CHANNELS) + " or " +
               number(MAXIMUM_CHANNELS) + " are played";
    if (rate < MINIMUM_RATE || rate > MAXIMUM_RATE)
        return where + " says " + number(rate) + " Hz; " + number(MINIMUM_RATE) + " to " + number(MAXIMUM_RATE) +
               " Hz are played";
    if (bits != 0 && bits != 8 && bits != 16)
        return where + " says " + number(bits) + " bits a sample; 8 or 16 are played";
    return std::string();
}

// Why the format chunk's fields, fieldsSize bytes of a chunk the reader is at, are not something
// the mixer converts soundly; "" when they are.
std::string whyFormatRefused(SoundReader& reader, uint32_t fieldsSize, uint32_t& frameBytes)
{
    if (fieldsSize < FORMAT_FIELDS_SIZE)
        return "the format chunk holds " + number(fieldsSize) + " bytes, fewer than the " +
               number(FORMAT_FIELDS_SIZE) + " of its fields";
    const uint16_t tag = reader.readU2();
    const uint16_t channels = reader.readU2();
    const uint32_t rate = reader.readU4();
    reader.readU4();  // bytes a second, which the mixer works out itself
    reader.readU2();  // block align, likewise
    const uint16_t bits = reader.readU2();
    if (tag != PCM_FORMAT_TAG)
        return "the format tag is " + number(tag) + ", not " + number(PCM_FORMAT_TAG) + " (PCM)";
    const std::string refusal = whyOutOfBounds("the header", channels, rate, bits == 0 ? 1 : bits);
    if (!refusal.empty())
        return refusal;
    frameBytes = static_cast<uint32_t>(channels) * bits / 8;
    return std::string();
}

// Writes value over the four bytes at offset, in the given byte order.
void patchU4(std::vector<uint8_t>& bytes, uint64_t offset, uint64_t value, bool bigEndian)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + (bigEndian ? 3 - i : i)] = static_cast<uint8_t>(value >> (8 * i));
}

// A RIFF WAVE file, or a file the mixer's WAVE reader takes for one, whose chunks start at
// chunksStart.
std::string whyWavRefused(std::vector<uint8_t>& bytes, uint64_t chunksStart, std::string& shortened)
{
    SoundReader reader(bytes, chunksStart);
    // The chunks follow one another without the pad byte after an odd size, the way the mixer
    // walks them, so that it reads exactly the chunk headers checked here.
    bool formatSeen = false;
    uint32_t frameBytes = 1;  // bytes of one sample of every channel, from the format chunk
    for (;;) {
        const uint64_t at = reader.getPosition();
        if (reader.remaining() == 0)
            return formatSeen ? "there is no data chunk" : "there is no format chunk";
        const std::string id = reader.readId();
        const uint32_t size = reader.readU4();
        if (reader.hasFailed())
            return "the chunk header at byte " + number(at) + " is cut short";
        if (id == wavChunk::DATA && formatSeen && size > reader.remaining()) {
            // A file cut short in its samples: the mixer is told of the whole frames there are, so
            // it plays them and allocates no more than the file holds.
            const uint64_t present = reader.remaining() / frameBytes * frameBytes;
            shortened = "the data chunk declares " + number(size) + " bytes, but only " +
                        number(reader.remaining()) + " follow; the first " + number(present) + " are played";
            patchU4(bytes, at + 4, present, false);
            return std::string();
        }
        if (size > reader.remaining())
            return "the " + quoted(id) + " chunk at byte " + number(at) + " declares " + number(size) +
                   " bytes, but only " + number(reader.remaining()) + " follow";
        if (id == wavChunk::DATA) {
            if (!formatSeen)
                return "the data chunk comes before any format chunk";
            return std::string();
        }
        // Both of SDL's WAVE readers pass over these alone on their way to the format chunk; for
        // any other the sample reader gives up, and the music reader frees its buffer twice.
        if (!formatSeen && id != wavChunk::FORMAT && id != wavChunk::LIST && id != wavChunk::FACT)
            return "the " + quoted(id) + " chunk at byte " + number(at) +
                   " comes before the format chunk, where only \"LIST\" and \"fact\" chunks are read";
        if (id == wavChunk::FORMAT && !formatSeen) {
            const uint64_t end = reader.getPosition() + size;
            const std::string refusal = whyFormatRefused(reader, size, frameBytes);
            if (!refusal.empty())
                return refusal;
            formatSeen = true;
            reader.skip(end - reader.getPosition());
        } else {
            reader.skip(size);
        }
    }
}

// The rate an AIFF header gives as an 80-bit extended float, in whole Hz as the mixer reads it:
// the integer part, 0 when it is below 1 or above 2^32 - 1 (or negative: the sign bit makes the
// exponent too large).
uint32_t aiffRate(const uint8_t* extended)
{
    const uint32_t exponent = static_cast<uint32_t>(extended[0]) << 8 | extended[1];
    uint32_t mantissa = 0;  // the top 32 bits of the 64-bit mantissa
    for (int i = 0; i < 4; ++i)
        mantissa = mantissa << 8 | extended[2 + i];
    const uint32_t ONE = 0x3fff;      // the biased exponent of 1.0
    const uint32_t LARGEST = 0x401e;  // that of 2^31, the largest power under 2^32
    if (exponent < ONE || exponent > LARGEST)
        return 0;
    return mantissa >> (LARGEST - exponent);
}

// An AIFF file whose chunks start at chunksStart, walked the way the mixer's two AIFF readers walk
// it: no pad byte after an odd size, a chunk of no bytes ends the walk, and the walk stops once it
// has both a COMM and an SSND chunk.
std::string whyAiffRefused(std::vector<uint8_t>& bytes, uint64_t chunksStart, std::string& shortened)
{
    const uint32_t COMMON_SIZE = 18;      // bytes: channels, frames, bits, the extended rate
    const uint32_t SOUND_HEADER_SIZE = 8;  // bytes: offset and block size before the samples
    SoundReader reader(bytes, chunksStart);
    uint64_t commonAt = 0;  // where the COMM chunk's fields are; 0 until it is seen
    uint32_t frames = 0;
    uint32_t frameBytes = 0;  // bytes of one sample of every channel
    bool soundSeen = false;
    uint64_t samplesBytes = 0;  // bytes from the SSND chunk's samples to its end or the file's
    while (commonAt == 0 || !soundSeen) {
        const uint64_t at = reader.getPosition();
        if (reader.remaining() == 0)
            return commonAt == 0 ? "there is no COMM chunk" : "there is no SSND chunk";
        const std::string id = reader.readId();
        const uint32_t size = reader.readBigU4();
        if (reader.hasFailed())
            return "the chunk header at byte " + number(at) + " is cut short";
        if (size == 0)
            return "the \"" + id + "\" chunk at byte " + number(at) + " declares no bytes";
        const bool lastNeeded = id == iffChunk::SOUND_DATA && commonAt != 0;
        if (size > reader.remaining() && !lastNeeded)
            return "the \"" + id + "\" chunk at byte " + number(at) + " declares " + number(size) +
                   " bytes, but only " + number(reader.remaining()) + " follow";
        const uint64_t end = reader.getPosition() + size;
        if (id == iffChunk::COMMON) {
            if (size < COMMON_SIZE)
                return "the COMM chunk holds " + number(size) + " bytes, fewer than the " + number(COMMON_SIZE) +
                       " of its fields";
            commonAt = reader.getPosition();
            const uint16_t channels = reader.readBigU2();
            frames = reader.readBigU4();
            const uint16_t bits = reader.readBigU2();
            const uint32_t rate = aiffRate(bytes.data() + reader.getPosition());
            const std::string refusal = whyOutOfBounds("the COMM chunk", channels, rate, bits == 0 ? 1 : bits);
            if (!refusal.empty())
                return refusal;
            frameBytes = static_cast<uint32_t>(channels) * bits / 8;
        } else if (id == iffChunk::SOUND_DATA) {
            if (size < SOUND_HEADER_SIZE || reader.remaining() < SOUND_HEADER_SIZE)
                return "the SSND chunk at byte " + number(at) + " is too short for its header";
            const uint32_t offset = reader.readBigU4();
            reader.readBigU4();  // the block size, which the mixer does not use
            const uint64_t chunkLeft = std::min<uint64_t>(end, bytes.size()) - reader.getPosition();
            if (offset > chunkLeft)
                return "the SSND chunk's samples start " + number(offset) + " bytes after its header, past its end";
            soundSeen = true;
            samplesBytes = chunkLeft - offset;
        }
        if (commonAt == 0 || !soundSeen) {
            reader.moveTo(end);
        }
    }
    const uint64_t declared = static_cast<uint64_t>(frames) * frameBytes;
    if (declared > samplesBytes) {
        // Cut short: the mixer is told of the whole frames there are, and allocates no more.
        const uint64_t present = samplesBytes / frameBytes;
        shortened = "the COMM chunk declares " + number(frames) + " frames, but only " + number(present) +
                    " follow in the SSND chunk; those are played";
        patchU4(bytes, commonAt + 2, present, true);
    }
    return std::string();
}

// Ogg pages and the Vorbis identification header.
const uint64_t OGG_PAGE_HEADER_SIZE = 27;  // bytes before the segment table
const uint64_t OGG_VERSION_AT = 4;         // the stream structure version, 0
const uint64_t OGG_TYPE_AT = 5;            // the header type flags
const uint64_t OGG_SEGMENTS_AT = 26;       // the number of lacing values in the segment table
const uint8_t OGG_BEGINS_STREAM = 0x02;    // header type flag of a stream's first page
const char VORBIS_IDENTIFICATION[] = "\x01vorbis";
const char VORBIS_COMMENT[] = "\x03vorbis";
const char VORBIS_SETUP[] = "\x05vorbis";
const uint64_t VORBIS_IDENTIFICATION_SIZE = 30;  // bytes: the packet type and name, version,
                                                 // channels, rate, three bit rates, block sizes, framing

// A logical stream's format, as its identification header gives it.
struct StreamFormat {
    uint32_t channels;
    uint32_t rate;  // Hz
};

// Judges the page whose "OggS" is at byte at, when it begins a stream. first is the first page
// of the file, whose stream sets the format every later one must keep. A page a reader never
// takes (not of version 0, cut short by the end of the file, not the first of a Vorbis stream) is
// passed over, except the file's first, which must begin a Vorbis stream.
std::string whyOggPageRefused(const std::vector<uint8_t>& bytes, uint64_t at, bool first, StreamFormat& format)
{
    const std::string where = "the Ogg page at byte " + number(at);
    if (bytes.size() - at < OGG_PAGE_HEADER_SIZE)
        return first ? where + " is cut short" : std::string();
    const uint8_t* page = bytes.data() + at;
    if (page[OGG_VERSION_AT] != 0 || !(page[OGG_TYPE_AT] & OGG_BEGINS_STREAM))
        return first ? where + " does not begin a stream" : std::string();
    const uint64_t segments = page[OGG_SEGMENTS_AT];
    if (bytes.size() - at - OGG_PAGE_HEADER_SIZE < segments)
        return first ? where + " is cut short in its segment table" : std::string();
    // The first packet ends at the first lacing value under 255.
    uint64_t packetSize = 0;
    uint64_t lacing = 0;
    bool packetEnds = false;
    while (lacing < segments && !packetEnds) {
        const uint8_t value = page[OGG_PAGE_HEADER_SIZE + lacing++];
        packetSize += value;
        packetEnds = value < 255;
    }
    const uint64_t packetAt = at + OGG_PAGE_HEADER_SIZE + segments;
    const uint64_t present = std::min<uint64_t>(packetSize, bytes.size() - packetAt);
    const bool vorbis = present >= 7 && std::memcmp(bytes.data() + packetAt, VORBIS_IDENTIFICATION, 7) == 0;
    if (!vorbis)
        return first ? "the first stream (" + where + ") is not Vorbis" : std::string();
    if (!packetEnds || packetSize < VORBIS_IDENTIFICATION_SIZE || present < packetSize)
        return "the Vorbis identification header on " + where + " is cut short";
    SoundReader reader(bytes, packetAt + 7);
    const uint32_t version = reader.readU4();
    const uint32_t channels = reader.readU1();
    const uint32_t rate = reader.readU4();
    if (version != 0)
        return "the Vorbis identification header on " + where + " is of version " + number(version) + ", not 0";
    const std::string refusal = whyOutOfBounds("the stream that begins on " + where, channels, rate, 0);
    if (!refusal.empty())
        return refusal;
    if (first) {
        format = StreamFormat{channels, rate};
    } else if (channels != format.channels || rate != format.rate) {
        return "the stream that begins on " + where + " is of " + number(channels) + " channels at " + number(rate) +
               " Hz, the first of " + number(format.channels) + " at " + number(format.rate) + " Hz";
    }
    return std::string();
}

const uint64_t OGG_SERIAL_AT = 14;     // the stream's serial number
const uint64_t OGG_CHECKSUM_AT = 22;   // CRC-32 of the page with this field zero
const uint8_t OGG_ENDS_STREAM = 0x04;  // header type flag of a stream's last page

// The CRC-32 Ogg pages carry: polynomial 0x04c11db7, not reflected, starting from zero, over the
// page with its checksum field taken as zero.
uint32_t oggChecksum(const uint8_t* page, uint64_t size)
{
    static const std::vector<uint32_t> table = [] {
        std::vector<uint32_t> entries(256);
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t crc = i << 24;
            for (int bit = 0; bit < 8; ++bit)
                crc = crc & 0x80000000u ? crc << 1 ^ 0x04c11db7u : crc << 1;
            entries[i] = crc;
        }
        return entries;
    }();
    uint32_t crc = 0;
    for (uint64_t i = 0; i < size; ++i) {
        const uint8_t byte = i >= OGG_CHECKSUM_AT && i < OGG_CHECKSUM_AT + 4 ? 0 : page[i];
        crc = crc << 8 ^ table[(crc >> 24 ^ byte) & 0xff];
    }
    return crc;
}

// Reads a Vorbis header packet bit by bit, least significant bit of each byte first; the first
// read past the end sets the failure and every later one reads zero.
class VorbisBits {
public:
    explicit VorbisBits(const std::vector<uint8_t>& packet) : packet(packet), bit(0), failed(false) {}

    bool hasFailed() const { return failed; }
    uint64_t remaining() const { return packet.size() * 8 - bit; }

    uint32_t read(int count)
    {
        if (failed || static_cast<uint64_t>(count) > remaining()) {
            failed = true;
            return 0;
        }
        uint32_t value = 0;
        for (int i = 0; i < count; ++i, ++bit)
            value |= static_cast<uint32_t>(packet[bit / 8] >> (bit % 8) & 1) << i;
        return value;
    }

    // Passes count bits; a failure when fewer are left.
    void skip(uint64_t count)
    {
        if (failed || count > remaining())
            failed = true;
        else
            bit += count;
    }

private:
    const std::vector<uint8_t>& packet;
    uint64_t bit;  // bits read from the start of the packet
    bool failed;
};

// The number of bits of value: 0 for 0.
int bitsOf(uint32_t value)
{
    int bits = 0;
    for (; value; value >>= 1)
        ++bits;
    return bits;
}

// The largest r whose dim-th power is no more than entries, as the lookup of type 1 has values:
// from the floating-point root, then made exact.
uint64_t lookupValues(uint32_t entries, uint32_t dim)
{
    const auto fits = [&](uint64_t r) {
        uint64_t power = 1;
        for (uint32_t i = 0; i < dim && power <= entries; ++i)
            power *= r;
        return power <= entries;
    };
    uint64_t r = static_cast<uint64_t>(std::pow(static_cast<double>(entries), 1.0 / dim));
    while (r > 0 && !fits(r))
        --r;
    while (fits(r + 1))
        ++r;
    return r;
}

const uint32_t VORBIS_CODEBOOK_SYNC = 0x564342;

// Why the codebooks of a Vorbis setup header (the packet, its type and name included) are refused;
// "" when they are sound. Every codebook must state at least one dimension and a size its reader
// takes: the decoder divides by a codebook's dimensions where it reads the residue.
std::string whyVorbisSetupRefused(const std::vector<uint8_t>& packet, const std::string& where)
{
    VorbisBits bits(packet);
    bits.skip(7 * 8);  // the packet type and "vorbis"
    const uint32_t books = bits.read(8) + 1;
    for (uint32_t book = 0; book < books && !bits.hasFailed(); ++book) {
        const std::string which = "codebook " + number(book) + " of the stream that begins on " + where;
        if (bits.read(24) != VORBIS_CODEBOOK_SYNC)
            return which + " does not begin with its sync pattern";
        const uint32_t dim = bits.read(16);
        const uint32_t entries = bits.read(24);
        if (dim == 0 || entries == 0)
            return which + " has " + number(dim) + " dimensions and " + number(entries) + " entries";
        if (bitsOf(dim) + bitsOf(entries) > 24)
            return which + " has more than 2^24 values";
        // The code lengths must make a whole prefix code (the sum over the codes of 2^-length is
        // one), unless there is a single code: the decoder refuses any other, and then goes on
        // with its codebooks half made.
        const uint64_t WHOLE = uint64_t(1) << 32;  // the sum of one, in units of 2^-32
        uint64_t sum = 0;
        uint64_t codes = 0;
        if (bits.read(1)) {  // ordered lengths, in runs
            uint32_t length = bits.read(5) + 1;
            for (uint32_t current = 0; current < entries && !bits.hasFailed(); ++length) {
                if (length > 32)
                    return which + " has codes longer than 32 bits";
                const uint32_t run = bits.read(bitsOf(entries - current));
                current += run;
                if (current > entries)
                    return which + " has more codes than entries";
                codes += run;
                sum += uint64_t(run) << (32 - length);
            }
        } else {
            const bool sparse = bits.read(1) != 0;
            for (uint32_t entry = 0; entry < entries && !bits.hasFailed(); ++entry) {
                if (sparse && !bits.read(1))
                    continue;
                ++codes;
                sum += uint64_t(1) << (32 - (bits.read(5) + 1));
            }
        }
        if (codes > 1 && sum != WHOLE && !bits.hasFailed())
            return "the code lengths of " + which + " make no whole prefix code";
        const uint32_t lookup = bits.read(4);
        if (lookup == 1 || lookup == 2) {
            bits.skip(64);  // the smallest value and the step, as floats
            const uint32_t valueBits = bits.read(4) + 1;
            bits.skip(1);  // whether values add up along a vector
            const uint64_t values = lookup == 1 ? lookupValues(entries, dim) : uint64_t(entries) * dim;
            if (values > bits.remaining() / valueBits)
                return which + " is cut short in its values";
            bits.skip(values * valueBits);
        } else if (lookup != 0) {
            return which + " has a lookup of type " + number(lookup);
        }
    }
    if (bits.hasFailed())
        return "the setup header of the stream that begins on " + where + " is cut short";
    return std::string();
}

// The pages one after the other from the first byte to the last, each whole, of version 0 and with
// its checksum right, so that the reader never loses its place and looks for a page elsewhere; the
// streams one after the other (chained), each from its first page to its last, none interleaved
// with another and none with the serial number of an earlier one. The reader's own handling of
// such oddities fails in ways that lose memory.
std::string whyOggPagesRefused(const std::vector<uint8_t>& bytes)
{
    std::unordered_set<uint32_t> serials;  // of the streams so far
    uint32_t current = 0;                  // the serial number of the last stream begun
    bool streamOpen = false;        // the last stream begun has not had its last page
    // The current stream's first three packets (identification, comment, setup) as they gather,
    // and the page it began on.
    std::vector<std::vector<uint8_t>> headers;
    bool packetOpen = false;  // the last packet gathered goes on in the next page
    std::string streamStart;
    for (uint64_t at = 0; at < bytes.size();) {
        const std::string where = "the Ogg page at byte " + number(at);
        SoundReader reader(bytes, at);
        const std::string id = reader.readId();
        const uint8_t version = reader.readU1();
        const uint8_t type = reader.readU1();
        reader.skip(OGG_SERIAL_AT - 6);
        const uint32_t serial = reader.readU4();
        reader.skip(OGG_SEGMENTS_AT - OGG_SERIAL_AT - 4);
        const uint64_t segments = reader.readU1();
        if (reader.hasFailed())
            return id == OGG_PAGE || id.empty() ? where + " is cut short" : "the bytes at " + number(at) + " are no Ogg page";
        if (id != OGG_PAGE)
            return "the bytes at " + number(at) + " are no Ogg page";
        if (version != 0)
            return where + " is of version " + number(version) + ", not 0";
        uint64_t size = OGG_PAGE_HEADER_SIZE + segments;
        for (uint64_t i = 0; i < segments; ++i)
            size += reader.readU1();
        if (reader.hasFailed() || size > bytes.size() - at)
            return where + " declares " + number(size) + " bytes, but only " + number(bytes.size() - at) + " follow";
        SoundReader checksum(bytes, at + OGG_CHECKSUM_AT);
        if (checksum.readU4() != oggChecksum(bytes.data() + at, size))
            return where + " fails its checksum";
        if (type & OGG_BEGINS_STREAM) {
            if (streamOpen)
                return where + " begins a stream before the one before it ends";
            if (!streamStart.empty() && headers.size() < 3)
                return "the stream that begins on " + streamStart + " ends before its three headers";
            if (!serials.insert(serial).second)
                return where + " begins a stream with the serial number of an earlier one";
            current = serial;
            streamOpen = true;
            headers.clear();
            packetOpen = false;
            streamStart = where;
        } else if (!streamOpen || serial != current) {
            return where + " belongs to no stream that is open";
        }
        // The header packets, up to the setup header, which is judged when it is whole.
        const uint8_t* lacing = bytes.data() + at + OGG_PAGE_HEADER_SIZE;
        uint64_t data = at + OGG_PAGE_HEADER_SIZE + segments;
        for (uint64_t i = 0; i < segments && headers.size() <= 3; ++i) {
            if (!packetOpen) {
                if (headers.size() == 3)
                    break;
                headers.emplace_back();
            }
            if (headers.size() <= 3)
                headers.back().insert(headers.back().end(), bytes.begin() + static_cast<std::ptrdiff_t>(data),
                                      bytes.begin() + static_cast<std::ptrdiff_t>(data + lacing[i]));
            data += lacing[i];
            packetOpen = lacing[i] == 255;
            if (!packetOpen && headers.size() == 3) {
                if (!beginsWith(headers[1], 0, VORBIS_COMMENT, 7) || !beginsWith(headers[2], 0, VORBIS_SETUP, 7))
                    return "the stream that begins on " + streamStart + " lacks its comment or setup header";
                const std::string refusal = whyVorbisSetupRefused(headers[2], streamStart);
                if (!refusal.empty())
                    return refusal;
            }
        }
        if (type & OGG_ENDS_STREAM)
            streamOpen = false;
        at += size;
    }
    if (headers.size() < 3 || packetOpen)
        return "the stream that begins on " + streamStart + " ends before its three headers";
    return std::string();
}

// Besides the pages in file order, every place a reader of Ogg can take for a page is judged: one
// that seeks (to find the streams of a chained file) takes the next "OggS" it finds, wherever it
// is, inside another page's data too.
std::string whyOggRefused(const std::vector<uint8_t>& bytes)
{
    StreamFormat format{0, 0};
    const uint8_t* start = bytes.data();
    const uint8_t* end = start + bytes.size();
    for (const uint8_t* found = start; found < end;) {
        const void* next = memmem(found, static_cast<size_t>(end - found), OGG_PAGE, 4);
        if (!next)
            break;
        found = static_cast<const uint8_t*>(next);
        const std::string refusal =
            whyOggPageRefused(bytes, static_cast<uint64_t>(found - start), found == start, format);
        if (!refusal.empty())
            return refusal;
        ++found;
    }
    return whyOggPagesRefused(bytes);
}

// The FLAC stream's metadata blocks.
const uint8_t FLAC_LAST_BLOCK = 0x80;  // flag of the block header's first byte
const uint8_t FLAC_BLOCK_TYPE = 0x7f;  // the type in that byte
const uint8_t FLAC_STREAMINFO = 0;
const uint32_t FLAC_STREAMINFO_SIZE = 34;  // bytes
const uint32_t FLAC_SMALLEST_BLOCK = 16;   // sample frames in a block
const uint32_t FLAC_CHANNELS = 2;
const uint32_t FLAC_BITS = 16;

// Reads FLAC frames bit by bit, most significant bit of each byte first; the first read past the
// end sets the failure and every later one reads zero.
class FlacBits {
public:
    FlacBits(const std::vector<uint8_t>& bytes, uint64_t start) : bytes(bytes), bit(start * 8), failed(false) {}

    bool hasFailed() const { return failed; }
    uint64_t remaining() const { return bytes.size() * 8 - bit; }
    uint64_t getByte() const { return bit / 8; }
    bool atByte() const { return bit % 8 == 0; }

    uint32_t read(int count)
    {
        if (failed || static_cast<uint64_t>(count) > remaining()) {
            failed = true;
            return 0;
        }
        uint32_t value = 0;
        for (int i = 0; i < count; ++i, ++bit)
            value = value << 1 | (bytes[bit / 8] >> (7 - bit % 8) & 1);
        return value;
    }

    // The number of zero bits before the next one bit, which is passed too.
    uint64_t readUnary()
    {
        uint64_t zeros = 0;
        while (!failed && read(1) == 0)
            ++zeros;
        return zeros;
    }

    void skip(uint64_t count)
    {
        if (failed || count > remaining())
            failed = true;
        else
            bit += count;
    }

    void toByte() { skip((8 - bit % 8) % 8); }

private:
    const std::vector<uint8_t>& bytes;
    uint64_t bit;  // bits from the start of the file
    bool failed;
};

uint8_t flacHeaderChecksum(const uint8_t* header, uint64_t size)
{
    uint8_t crc = 0;
    for (uint64_t i = 0; i < size; ++i) {
        crc ^= header[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<uint8_t>(crc & 0x80 ? crc << 1 ^ 0x07 : crc << 1);
    }
    return crc;
}

const uint32_t FLAC_SYNC = 0x3ffe;  // the first 14 bits of a frame

// The CRC-16 a FLAC frame ends with: polynomial 0x8005, not reflected, from zero, over the frame
// up to the checksum.
uint16_t flacFrameChecksum(const uint8_t* frame, uint64_t size)
{
    static const std::vector<uint16_t> table = [] {
        std::vector<uint16_t> entries(256);
        for (uint32_t i = 0; i < 256; ++i) {
            uint16_t crc = static_cast<uint16_t>(i << 8);
            for (int bit = 0; bit < 8; ++bit)
                crc = static_cast<uint16_t>(crc & 0x8000 ? crc << 1 ^ 0x8005 : crc << 1);
            entries[i] = crc;
        }
        return entries;
    }();
    uint16_t crc = 0;
    for (uint64_t i = 0; i < size; ++i)
        crc = static_cast<uint16_t>(crc << 8 ^ table[(crc >> 8 ^ frame[i]) & 0xff]);
    return crc;
}

// Why the residual of a subframe of blockSize samples, order of them predicted, is refused.
std::string whyFlacResidualRefused(FlacBits& bits, uint32_t blockSize, uint32_t order)
{
    const uint32_t method = bits.read(2);
    if (method > 1)
        return "a residual of a reserved coding";
    const int parameterBits = method == 0 ? 4 : 5;
    const uint32_t escape = (1u << parameterBits) - 1;
    const uint32_t partitionOrder = bits.read(4);
    const uint32_t partitions = 1u << partitionOrder;
    if (blockSize % partitions != 0 || (blockSize >> partitionOrder) < order)
        return "a residual whose partitions do not fit its block";
    for (uint32_t partition = 0; partition < partitions && !bits.hasFailed(); ++partition) {
        const uint32_t samples = (blockSize >> partitionOrder) - (partition == 0 ? order : 0);
        const uint32_t parameter = bits.read(parameterBits);
        if (parameter == escape) {
            bits.skip(uint64_t(samples) * bits.read(5));
            continue;
        }
        for (uint32_t i = 0; i < samples && !bits.hasFailed(); ++i) {
            bits.readUnary();
            bits.skip(parameter);
        }
    }
    return std::string();
}

// Why a subframe of blockSize samples of sampleBits bits is refused.
std::string whyFlacSubframeRefused(FlacBits& bits, uint32_t blockSize, uint32_t sampleBits)
{
    if (bits.read(1) != 0)
        return "a subframe's padding bit is set";
    const uint32_t type = bits.read(6);
    if (bits.read(1)) {  // wasted bits, in unary
        const uint64_t wasted = bits.readUnary() + 1;
        if (wasted >= sampleBits)
            return "a subframe wastes all its bits";
        sampleBits -= static_cast<uint32_t>(wasted);
    }
    if (type == 0) {  // constant
        bits.skip(sampleBits);
    } else if (type == 1) {  // verbatim
        bits.skip(uint64_t(blockSize) * sampleBits);
    } else if (type >= 8 && type <= 12) {  // fixed predictor of order type - 8
        const uint32_t order = type - 8;
        bits.skip(uint64_t(order) * sampleBits);
        return whyFlacResidualRefused(bits, blockSize, order);
    } else if (type >= 32) {  // linear predictor of order type - 31
        const uint32_t order = type - 31;
        bits.skip(uint64_t(order) * sampleBits);
        const uint32_t precision = bits.read(4) + 1;
        if (precision == 16)
            return "a subframe's coefficients are of the reserved precision";
        bits.skip(5 + uint64_t(order) * precision);
        return whyFlacResidualRefused(bits, blockSize, order);
    } else {
        return "a subframe of a reserved type";
    }
    return std::string();
}

// Every frame after the metadata, one after the other to the end of the file: each header whole,
// with its checksum right, and of the stream's rate, channels and bits. The mixer's FLAC readers
// take the format from STREAMINFO and lose memory when a frame says otherwise; and the decoder
// looks for a frame anywhere once a header fails its checksum.
std::string whyFlacFramesRefused(const std::vector<uint8_t>& bytes, uint64_t start, uint32_t rate, uint64_t total)
{
    // The mixer's sample reader allocates the samples STREAMINFO counts when the first frame
    // arrives and writes every frame after it there: each frame must arrive (its checksum right),
    // in order from the first, and together they must hold no more than that count.
    uint64_t frames = 0;   // frames so far
    uint64_t samples = 0;  // sample frames so far
    bool firstVariable = false;
    static const uint32_t RATES[12] = {0, 88200, 176400, 192000, 8000, 16000, 22050, 24000, 32000, 44100, 48000, 96000};
    for (uint64_t at = start; at < bytes.size();) {
        const std::string where = "the frame at byte " + number(at);
        FlacBits bits(bytes, at);
        if (bits.read(14) != FLAC_SYNC || bits.read(1) != 0)
            return "the bytes at " + number(at) + " are no FLAC frame";
        const bool variable = bits.read(1) != 0;
        const uint32_t blockCode = bits.read(4);
        const uint32_t rateCode = bits.read(4);
        const uint32_t assignment = bits.read(4);
        const uint32_t sizeCode = bits.read(3);
        bits.read(1);
        // The frame's number, coded as UTF-8 codes characters.
        const uint32_t lead = bits.read(8);
        int ones = 0;  // leading one bits of the first byte: the bytes of the number, when more than one
        while (ones < 8 && (lead << ones & 0x80))
            ++ones;
        const int following = ones == 0 ? 0 : ones - 1;
        if (ones == 1 || following > (variable ? 6 : 5))
            return where + " has a malformed number";
        uint64_t numberValue = lead & (0x7fu >> ones);
        for (int i = 0; i < following; ++i) {
            const uint32_t next = bits.read(8);
            if ((next & 0xc0) != 0x80)
                return where + " has a malformed number";
            numberValue = numberValue << 6 | (next & 0x3f);
        }

        uint32_t blockSize = 0;  // sample frames
        if (blockCode == 1)
            blockSize = 192;
        else if (blockCode >= 2 && blockCode <= 5)
            blockSize = 576u << (blockCode - 2);
        else if (blockCode == 6)
            blockSize = bits.read(8) + 1;
        else if (blockCode == 7)
            blockSize = bits.read(16) + 1;
        else if (blockCode >= 8)
            blockSize = 256u << (blockCode - 8);
        uint32_t frameRate = rateCode < 12 ? RATES[rateCode] : 0;
        if (rateCode == 12)
            frameRate = bits.read(8) * 1000;
        else if (rateCode == 13)
            frameRate = bits.read(16);
        else if (rateCode == 14)
            frameRate = bits.read(16) * 10;
        const uint64_t headerSize = bits.getByte() - at;
        const uint32_t checksum = bits.read(8);
        if (bits.hasFailed())
            return where + " is cut short";
        if (checksum != flacHeaderChecksum(bytes.data() + at, headerSize))
            return where + " fails its header checksum";
        if (blockSize == 0 || rateCode == 15 || (frameRate != 0 && frameRate != rate))
            return where + " says another block size or rate than the stream";
        // Two channels: independent, or one of them the difference of the two (which has a bit more).
        if (assignment != 1 && (assignment < 8 || assignment > 10))
            return where + " says another number of channels than the stream";
        if (sizeCode != 0 && sizeCode != 4)
            return where + " says another sample size than the stream";
        if (frames == 0)
            firstVariable = variable;
        if (variable != firstVariable || numberValue != (variable ? samples : frames))
            return where + " is out of order";
        for (uint32_t channel = 0; channel < FLAC_CHANNELS; ++channel) {
            const bool side = (assignment == 8 && channel == 1) || (assignment == 9 && channel == 0) ||
                              (assignment == 10 && channel == 1);
            const std::string refusal = whyFlacSubframeRefused(bits, blockSize, FLAC_BITS + (side ? 1 : 0));
            if (!refusal.empty())
                return where + " holds " + refusal;
        }
        bits.toByte();
        const uint64_t frameSize = bits.getByte() - at;
        const uint32_t frameChecksum = bits.read(16);
        if (bits.hasFailed())
            return where + " is cut short";
        if (frameChecksum != flacFrameChecksum(bytes.data() + at, frameSize))
            return where + " fails its checksum";
        ++frames;
        samples += blockSize;
        if (samples > total)
            return "the frames hold more than the " + number(total) + " sample frames STREAMINFO counts";
        at = bits.getByte();
    }
    return std::string();
}


std::string whyFlacRefused(const std::vector<uint8_t>& bytes)
{
    SoundReader reader(bytes, 4);
    bool last = false;
    uint32_t rate = 0;   // Hz, from STREAMINFO
    uint64_t total = 0;  // sample frames, from STREAMINFO
    for (int block = 0; !last; ++block) {
        const uint64_t at = reader.getPosition();
        const uint8_t type = reader.readU1();
        const uint32_t size = reader.readBigU3();
        if (reader.hasFailed())
            return "the metadata block header at byte " + number(at) + " is cut short";
        last = (type & FLAC_LAST_BLOCK) != 0;
        if (size > reader.remaining())
            return "the metadata block at byte " + number(at) + " declares " + number(size) + " bytes, but only " +
                   number(reader.remaining()) + " follow";
        if (block == 0) {
            if ((type & FLAC_BLOCK_TYPE) != FLAC_STREAMINFO || size < FLAC_STREAMINFO_SIZE)
                return "the first metadata block is no STREAMINFO block";
            const uint32_t smallest = reader.readBigU2();
            const uint32_t largest = reader.readBigU2();
            reader.readBigU3();  // the smallest and largest frame in bytes, which may be unknown
            reader.readBigU3();
            const uint32_t packed = reader.readBigU4();  // rate: 20 bits, channels - 1: 3, bits - 1: 5, ...
            total = uint64_t(packed & 0xf) << 32 | reader.readBigU4();  // 36 bits in all
            rate = packed >> 12;
            const uint32_t channels = (packed >> 9 & 0x7) + 1;
            const uint32_t bits = (packed >> 4 & 0x1f) + 1;
            const std::string refusal = whyOutOfBounds("the STREAMINFO block", channels, rate, bits);
            if (!refusal.empty())
                return refusal;
            // The mixer's FLAC readers decode 16-bit stereo alone; the sample reader loses memory on
            // anything else.
            if (channels != FLAC_CHANNELS || bits != FLAC_BITS)
                return "the STREAMINFO block says " + number(channels) + " channels of " + number(bits) +
                       " bits; FLAC files play in 16-bit stereo only";
            if (total == 0)
                return "the STREAMINFO block does not count its sample frames";
            if (smallest < FLAC_SMALLEST_BLOCK || largest < smallest)
                return "the STREAMINFO block says blocks of " + number(smallest) + " to " + number(largest) +
                       " sample frames";
            reader.moveTo(at + 4);
        }
        reader.skip(size);
    }
    if (reader.remaining() == 0)
        return "there are no audio frames after the metadata";
    return whyFlacFramesRefused(bytes, reader.getPosition(), rate, total);
}

// An MPEG audio frame header.
struct MpegFrame {
    uint32_t version;  // 3 for MPEG-1, 2 for MPEG-2, 0 for MPEG-2.5
    uint32_t layer;    // 1, 2 or 3
    uint32_t rate;     // Hz
    uint32_t channels;
    uint32_t size;  // bytes of the whole frame, header included
};

const uint64_t MPEG_HEADER_SIZE = 4;  // bytes
const uint64_t ID3V1_SIZE = 128;      // bytes of the tag at the end
const uint64_t ID3V2_HEADER_SIZE = 10;  // bytes of the tag's header, and of its footer when there is one
const uint8_t ID3V2_FOOTER = 0x10;      // flag of the header

// The frame whose header is at p (4 bytes); false when they are no frame header the reader decodes
// (free format bit rates are refused too: their frames' sizes are not in their headers).
bool readMpegHeader(const uint8_t* p, MpegFrame& frame)
{
    static const uint16_t BIT_RATES[2][3][15] = {  // kbit/s: MPEG-1, then MPEG-2 and 2.5; Layer I, II, III
        {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
        {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
    static const uint32_t RATES[4][3] = {{11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};
    if (p[0] != 0xff || (p[1] & 0xe0) != 0xe0)
        return false;
    frame.version = p[1] >> 3 & 3;
    const uint32_t layerBits = p[1] >> 1 & 3;
    const uint32_t bitRateIndex = p[2] >> 4;
    const uint32_t rateIndex = p[2] >> 2 & 3;
    const uint32_t padding = p[2] >> 1 & 1;
    const uint32_t emphasis = p[3] & 3;
    if (frame.version == 1 || layerBits == 0 || bitRateIndex == 0 || bitRateIndex == 15 || rateIndex == 3 ||
        emphasis == 2)
        return false;
    frame.layer = 4 - layerBits;
    frame.rate = RATES[frame.version][rateIndex];
    frame.channels = (p[3] >> 6) == 3 ? 1 : 2;
    const uint32_t bitRate = BIT_RATES[frame.version == 3 ? 0 : 1][frame.layer - 1][bitRateIndex] * 1000u;
    if (frame.layer == 1)
        frame.size = (12 * bitRate / frame.rate + padding) * 4;
    else if (frame.layer == 3 && frame.version != 3)
        frame.size = 72 * bitRate / frame.rate + padding;
    else
        frame.size = 144 * bitRate / frame.rate + padding;
    return true;
}

// "Layer III at 22050 Hz in mono", say.
std::string describe(const MpegFrame& frame)
{
    static const char* const LAYERS[] = {"", "I", "II", "III"};
    return std::string("MPEG-") + (frame.version == 3 ? "1" : frame.version == 2 ? "2" : "2.5") + " Layer " +
           LAYERS[frame.layer] + " at " + number(frame.rate) + " Hz in " + (frame.channels == 1 ? "mono" : "stereo");
}

// The bytes of an ID3 version 2 tag at the start, 0 when there is none; refusal set when it is
// malformed.
uint64_t id3v2Size(const std::vector<uint8_t>& bytes, std::string& refusal)
{
    if (!beginsWith(bytes, 0, ID3V2_TAG, 3))
        return 0;
    if (bytes.size() < ID3V2_HEADER_SIZE) {
        refusal = "the ID3 tag's header is cut short";
        return 0;
    }
    uint64_t size = 0;
    for (int i = 6; i < 10; ++i) {
        if (bytes[i] & 0x80) {
            refusal = "the ID3 tag's size is malformed";
            return 0;
        }
        size = size << 7 | bytes[i];
    }
    size += ID3V2_HEADER_SIZE;
    if (bytes[5] & ID3V2_FOOTER)
        size += ID3V2_HEADER_SIZE;
    if (size > bytes.size()) {
        refusal = "the ID3 tag declares " + number(size) + " bytes, but the file holds " + number(bytes.size());
        return 0;
    }
    return size;
}

// MPEG audio frames, one after the other from the first byte to the last, after taking off the
// tags at either end: the mixer's MP3 reader sets its converter from the first frame it decodes,
// and a reader that loses its place looks for the next frame anywhere, in a tag too.
std::string whyMp3Refused(std::vector<uint8_t>& bytes, std::string& shortened)
{
    std::string refusal;
    const uint64_t tag = id3v2Size(bytes, refusal);
    if (!refusal.empty())
        return refusal;
    bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(tag));
    if (bytes.size() >= ID3V1_SIZE && beginsWith(bytes, bytes.size() - ID3V1_SIZE, ID3V1_TAG, 3))
        bytes.resize(bytes.size() - ID3V1_SIZE);
    MpegFrame first{};
    uint64_t at = 0;
    while (bytes.size() - at >= MPEG_HEADER_SIZE) {
        MpegFrame frame{};
        if (!readMpegHeader(bytes.data() + at, frame))
            return "the bytes at " + number(at + tag) + " are no MPEG audio frame header";
        if (at == 0) {
            first = frame;
        } else if (frame.version != first.version || frame.layer != first.layer || frame.rate != first.rate ||
                   frame.channels != first.channels) {
            return "the frame at byte " + number(at + tag) + " is " + describe(frame) + ", the first " + describe(first);
        }
        if (frame.size > bytes.size() - at)
            break;
        at += frame.size;
    }
    if (at == 0)
        return "there is no whole MPEG audio frame";
    if (at < bytes.size()) {
        shortened = "the frame at byte " + number(at + tag) + " is cut short; the frames before it are played";
        bytes.resize(at);
    }
    return std::string();
}

// The tracker module kind of the bytes, "" for none.
std::string moduleKind(const std::vector<uint8_t>& bytes)
{
    if (beginsWith(bytes, 0, "Extended Module: ", 17))
        return "XM";
    if (beginsWith(bytes, 0, "IMPM"))
        return "IT";
    if (beginsWith(bytes, 44, "SCRM"))
        return "S3M";
    const uint64_t MOD_TAG_AT = 1080;  // after the title, 31 sample headers and the order list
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

const char* playedFormats(SoundFile::Use use)
{
    return use == SoundFile::Use::sample ? SAMPLE_FORMATS : MUSIC_FORMATS;
}

std::string notPlayed(const std::string& what, SoundFile::Use use)
{
    return "the file is " + what + ", which is not played; " + playedFormats(use);
}

std::string musicOnly(const std::string& what)
{
    return "the file is " + what + ", which plays as music only; " + SAMPLE_FORMATS;
}

std::string quotedId(const std::vector<uint8_t>& bytes, uint64_t offset)
{
    std::string id;
    for (uint64_t i = offset; i < offset + 4 && i < bytes.size(); ++i)
        id += bytes[i] >= 0x20 && bytes[i] < 0x7f ? static_cast<char>(bytes[i]) : '?';
    return "\"" + id + "\"";
}
}

std::string SoundFile::read(const std::string& name, std::vector<uint8_t>& bytes)
{
    Result<ResourceFile> input = ResourceLoader::readResourceFile(name);
    if (!input)
        return "the file cannot be opened as a regular file";
    if (!input->readToEnd(bytes))
        return std::string("reading the file failed: ") + std::strerror(errno);
    // The mixer's memory streams are sized in int.
    if (bytes.size() > static_cast<size_t>(INT_MAX))
        return "the file is larger than " + number(INT_MAX) + " bytes";
    return std::string();
}

const char* SoundFile::nameOf(Format format)
{
    switch (format) {
    case Format::wav:
        return "WAV";
    case Format::aiff:
        return "AIFF";
    case Format::oggVorbis:
        return "Ogg Vorbis";
    case Format::flac:
        return "FLAC";
    case Format::mp3:
        return "MP3";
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

SoundFile::Verdict SoundFile::check(std::vector<uint8_t>& bytes, Use use)
{
    Verdict verdict;
    std::string& refusal = verdict.refusal;
    if (bytes.empty()) {
        refusal = std::string("the file is empty; ") + playedFormats(use);
        return verdict;
    }
    // The mixer's sample reader takes every file that begins with "RIFF" or "WAVE" for a WAVE file,
    // and also one whose "WAVE" follows the first four bytes at once (no RIFF size), whose chunks
    // it then reads from byte 8, allocating what each declares; such a file is judged the same way.
    // Its two AIFF readers do the same with "FORM" and "AIFF".
    const bool riff = beginsWith(bytes, 0, wavChunk::RIFF);
    const bool form = beginsWith(bytes, 0, iffChunk::FORM);
    if (riff || form || beginsWith(bytes, 0, wavChunk::WAVE)) {
        const char* type = form ? iffChunk::AIFF : wavChunk::WAVE;
        verdict.format = form ? Format::aiff : Format::wav;
        uint64_t chunksStart = 12;  // after the form's size, which the chunks do not need: the file bounds them
        if (beginsWith(bytes, 4, type)) {
            chunksStart = 8;
        } else if (bytes.size() < 12) {
            refusal = std::string("the ") + (form ? "FORM" : "RIFF") + " header is cut short at " +
                      number(bytes.size()) + " bytes";
            return verdict;
        } else if (riff && beginsWith(bytes, 8, wavChunk::RMID)) {
            verdict.format = Format::midi;
            refusal = notPlayed("a MIDI file in a RIFF", use);
            return verdict;
        } else if (!beginsWith(bytes, 8, type) || !(riff || form)) {
            verdict.format = Format::unknown;
            refusal = notPlayed(std::string("a") + (form ? "n IFF" : " RIFF") + " file of form " + quotedId(bytes, 8),
                                use);
            return verdict;
        }
        refusal = form ? whyAiffRefused(bytes, chunksStart, verdict.shortened)
                       : whyWavRefused(bytes, chunksStart, verdict.shortened);
        return verdict;
    }
    if (beginsWith(bytes, 0, OGG_PAGE)) {
        verdict.format = Format::oggVorbis;
        refusal = whyOggRefused(bytes);
        return verdict;
    }
    if (beginsWith(bytes, 0, FLAC_STREAM)) {
        verdict.format = Format::flac;
        refusal = whyFlacRefused(bytes);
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
    MpegFrame frame{};
    if (beginsWith(bytes, 0, ID3V2_TAG, 3) || (bytes.size() >= MPEG_HEADER_SIZE && readMpegHeader(bytes.data(), frame))) {
        verdict.format = Format::mp3;
        if (use == Use::sample)
            refusal = musicOnly("an MP3 file");
        else
            refusal = whyMp3Refused(bytes, verdict.shortened);
        return verdict;
    }
    const std::string module = moduleKind(bytes);
    if (!module.empty()) {
        // Not played: the mixer's module reader picks one of some twenty loaders by its own tests
        // of the content, so a file recognised here as one kind may be read as another.
        verdict.format = Format::module;
        refusal = notPlayed("a tracker module (" + module + ")", use);
        return verdict;
    }
    refusal = std::string("the file is of no sound format the engine knows; ") + playedFormats(use);
    return verdict;
}
