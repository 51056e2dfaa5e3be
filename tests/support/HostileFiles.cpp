#include "HostileFiles.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "3dsChunkIds.h"
#include "JpegCompressor.h"
#include "LwoWriter.h"
#include "ThreeDSWriter.h"
#include "WavWriter.h"
#include "AiffWriter.h"
#include "FlacWriter.h"
#include "Mp3Writer.h"
#include "SndfileEncoder.h"
#include "VocWriter.h"

#include <sndfile.h>

std::string nestedMainChunks3ds(int levels)
{
    ThreeDSWriter writer;
    for (int i = 0; i < levels; ++i)
        writer.chunk(_3dsChunk::MAIN);
    for (int i = 0; i < levels; ++i)
        writer.end();
    return writer.bytes();
}

namespace {
// An object block of a camera named Cam ten units before the origin, looking at it.
void cameraObject(ThreeDSWriter& writer)
{
    writer.chunk(_3dsChunk::OBJECT_BLOCK).str("Cam");
    writer.chunk(_3dsChunk::CAMERA).vec(0.0f, -10.0f, 0.0f).vec(0.0f, 0.0f, 0.0f).f32(0.0f).f32(35.0f).end();
    writer.end();
}
}

std::string chainedNodes3ds(int nodes)
{
    ThreeDSWriter writer;
    writer.chunk(_3dsChunk::MAIN).chunk(_3dsChunk::OBJECT_MESH);
    writer.chunk(_3dsChunk::OBJECT_BLOCK).str("Box").chunk(_3dsChunk::TRI_MESH);
    writer.chunk(_3dsChunk::VERTEX_LIST).u16(3).vec(-1.0f, 0.0f, -1.0f).vec(1.0f, 0.0f, -1.0f).vec(0.0f, 0.0f, 1.0f).end();
    writer.chunk(_3dsChunk::FACE_LIST).u16(1).u16(0).u16(1).u16(2).u16(0).end();
    writer.end().end();
    cameraObject(writer);
    writer.end();
    writer.chunk(_3dsChunk::KEYFRAMER_DATA);
    for (int i = 0; i < nodes; ++i) {
        const uint16_t parent = i == 0 ? 0xFFFF : static_cast<uint16_t>(i - 1);
        writer.chunk(_3dsChunk::OBJECT_TRACK);
        writer.chunk(_3dsChunk::NODE_ORDER_ID).u16(static_cast<uint16_t>(i)).end();
        writer.chunk(_3dsChunk::TRACK_OBJECT_NAME).str(i + 1 == nodes ? "Box" : "$$$DUMMY").u16(0).u16(0).u16(parent);
        writer.end();
        writer.end();
    }
    writer.end().end();
    return writer.bytes();
}

std::string sharedPointFaces3ds(int faces, bool rim, bool groupPerFace)
{
    ThreeDSWriter writer;
    writer.chunk(_3dsChunk::MAIN).chunk(_3dsChunk::OBJECT_MESH);
    writer.chunk(_3dsChunk::OBJECT_BLOCK).str("Fan").chunk(_3dsChunk::TRI_MESH);
    const int points = rim ? faces + 2 : 3;
    writer.chunk(_3dsChunk::VERTEX_LIST).u16(static_cast<uint16_t>(points)).vec(0.0f, 0.0f, 1.0f);
    for (int p = 1; p < points; ++p) {
        const float angle = static_cast<float>(p) * 6.2831853f / static_cast<float>(points - 1);
        writer.vec(std::cos(angle), std::sin(angle), 0.0f);
    }
    writer.end();
    writer.chunk(_3dsChunk::FACE_LIST).u16(static_cast<uint16_t>(faces));
    for (int f = 0; f < faces; ++f) {
        const uint16_t b = rim ? static_cast<uint16_t>(f + 1) : 1;
        writer.u16(0).u16(b).u16(static_cast<uint16_t>(b + 1)).u16(0);
    }
    writer.chunk(_3dsChunk::SMOOTHINGS);
    for (int f = 0; f < faces; ++f)
        writer.u32(groupPerFace ? static_cast<uint32_t>(f + 1) : 1u);
    writer.end();
    writer.end();
    writer.end().end();
    cameraObject(writer);
    writer.end().end();
    return writer.bytes();
}

namespace {
LwoWriter& layer(LwoWriter& writer)
{
    return writer.chunk("LAYR").u2(0).u2(0).vec12(0.0f, 0.0f, 0.0f).s0("layer").end();
}
}

std::string boneChunkLwo(int count, int points)
{
    LwoWriter writer;
    layer(writer);
    writer.chunk("PNTS");
    for (int p = 0; p < points; ++p)
        writer.vec12(static_cast<float>(p), static_cast<float>(p % 7), 0.0f);
    writer.end();
    writer.chunk("POLS").id("BONE");
    for (int i = 0; i < count; ++i)
        writer.u2(2).vx(static_cast<uint32_t>(i % points)).vx(static_cast<uint32_t>((i + 1) % points));
    writer.end();
    return writer.file();
}

std::string polygonChunksLwo(int count)
{
    LwoWriter writer;
    layer(writer);
    writer.chunk("PNTS").vec12(0.0f, 0.0f, 0.0f).vec12(1.0f, 0.0f, 0.0f).vec12(0.0f, 1.0f, 0.0f).end();
    for (int i = 0; i < count; ++i)
        writer.chunk("POLS").id("FACE").u2(3).vx(0).vx(1).vx(2).end();
    return writer.file();
}

std::string descendingUvLwo(int points, bool perCorner)
{
    // Two rows of points joined by quads: points 2c and 2c + 1 are the lower and upper corner of
    // column c.
    const int columns = points / 2;
    LwoWriter writer;
    writer.chunk("TAGS").s0("uv-mapped").end();
    layer(writer);
    writer.chunk("PNTS");
    for (int c = 0; c < columns; ++c)
        writer.vec12(static_cast<float>(c), 0.0f, 0.0f).vec12(static_cast<float>(c), 1.0f, 0.0f);
    writer.end();
    writer.chunk("POLS").id("FACE");
    for (int c = 0; c + 1 < columns; ++c) {
        const uint32_t p = static_cast<uint32_t>(2 * c);
        writer.u2(4).vx(p).vx(p + 2).vx(p + 3).vx(p + 1);
    }
    writer.end();
    writer.chunk("PTAG").id("SURF");
    for (int c = 0; c + 1 < columns; ++c)
        writer.vx(static_cast<uint32_t>(c)).u2(0);
    writer.end();
    // The map lists the points from the last to the first; a corner map names each point with
    // each quad that has it, the later quad first.
    writer.chunk(perCorner ? "VMAD" : "VMAP").id("TXUV").u2(2).s0("uv");
    for (int p = 2 * columns - 1; p >= 0; --p) {
        const float u = static_cast<float>(p / 2) / static_cast<float>(columns), v = static_cast<float>(p % 2);
        if (!perCorner) {
            writer.vx(static_cast<uint32_t>(p)).f4(u).f4(v);
            continue;
        }
        for (int quad = p / 2; quad >= p / 2 - 1; --quad)
            if (quad >= 0 && quad + 1 < columns)
                writer.vx(static_cast<uint32_t>(p)).vx(static_cast<uint32_t>(quad)).f4(u).f4(v);
    }
    writer.end();
    writer.chunk("SURF").s0("uv-mapped").s0("");
    writer.subChunk("BLOK").subChunk("IMAP").s0("\x80").end();
    writer.subChunk("PROJ").u2(5).end().subChunk("IMAG").vx(1).end().subChunk("VMAP").s0("uv").end();
    writer.end().end();
    return writer.file();
}

std::string starPolygonsLwo(int corners, int count)
{
    LwoWriter writer;
    layer(writer);
    writer.chunk("PNTS");
    for (int i = 0; i < corners; ++i) {
        const double angle = 6.283185307179586 * i / corners;
        const double radius = i % 2 == 0 ? 1.0 : 0.4;
        writer.vec12(static_cast<float>(radius * std::cos(angle)), static_cast<float>(radius * std::sin(angle)), 0.0f);
    }
    writer.end();
    writer.chunk("POLS").id("FACE");
    for (int p = 0; p < count; ++p) {
        writer.u2(static_cast<uint16_t>(corners));
        for (int i = 0; i < corners; ++i)
            writer.vx(static_cast<uint32_t>(i));
    }
    writer.end();
    return writer.file();
}

std::string hubPolygonsLwo(int corners, int count)
{
    // Point 0 is the hub; the rim has the two corners of every wedge.
    const int rim = corners - corners / 3;
    LwoWriter writer;
    layer(writer);
    writer.chunk("PNTS").vec12(0.0f, 0.0f, 0.0f);
    for (int i = 0; i < rim; ++i) {
        const double angle = 6.283185307179586 * i / rim;
        writer.vec12(static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle)), 0.0f);
    }
    writer.end();
    writer.chunk("POLS").id("FACE");
    for (int p = 0; p < count; ++p) {
        writer.u2(static_cast<uint16_t>(corners));
        for (int i = 0, next = 1; i < corners; ++i)
            writer.vx(i % 3 == 2 ? 0u : static_cast<uint32_t>(next++));
    }
    writer.end();
    return writer.file();
}

namespace {
// A mesh object of the one triangle the first three points of the mesh make; body: the mesh's
// chunks after its vertex list.
void triangleObject(ThreeDSWriter& writer, const std::string& name, const std::string& body = "")
{
    writer.chunk(_3dsChunk::OBJECT_BLOCK).str(name).chunk(_3dsChunk::TRI_MESH);
    writer.chunk(_3dsChunk::VERTEX_LIST).u16(3).vec(-1.0f, 0.0f, -1.0f).vec(1.0f, 0.0f, -1.0f).vec(0.0f, 0.0f, 1.0f).end();
    writer.chunk(_3dsChunk::FACE_LIST).u16(1).u16(0).u16(1).u16(2).u16(0).raw(body).end();
    writer.end().end();
}
}

std::string meshMatrices3ds(int points, int matrices, int lists)
{
    ThreeDSWriter writer;
    writer.chunk(_3dsChunk::MAIN).chunk(_3dsChunk::OBJECT_MESH);
    writer.chunk(_3dsChunk::OBJECT_BLOCK).str("Moved").chunk(_3dsChunk::TRI_MESH);
    int written = 0;
    const auto vertexList = [&](int count) {
        writer.chunk(_3dsChunk::VERTEX_LIST).u16(static_cast<uint16_t>(count));
        for (int i = 0; i < count; ++i, ++written) {
            const float angle = 0.001f * static_cast<float>(written);
            writer.vec(std::cos(angle), std::sin(angle), 0.0001f * static_cast<float>(written));
        }
        writer.end();
    };
    for (int m = 0, list = 0; m < matrices || list < lists; ++m) {
        // List l goes before matrix l * matrices / lists.
        while (list < lists && static_cast<long>(list) * matrices <= static_cast<long>(m) * lists) {
            vertexList(points * (list + 1) / lists - written);
            ++list;
        }
        if (m >= matrices)
            break;
        // A turn by a small angle about an axis of its own: unit axes, so the points stay in place
        // in size, and a step.
        const float a = 0.01f + 0.0001f * static_cast<float>(m % 97);
        const float c = std::cos(a), s = std::sin(a);
        const int axis = m % 3;
        float r[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        r[3 * u + u] = c;
        r[3 * u + v] = s;
        r[3 * v + u] = -s;
        r[3 * v + v] = c;
        writer.chunk(_3dsChunk::MESH_MATRIX);
        for (float value : r)
            writer.f32(value);
        writer.vec(0.001f * static_cast<float>(m % 5), -0.002f, 0.0005f * static_cast<float>(m % 3)).end();
    }
    writer.chunk(_3dsChunk::FACE_LIST).u16(1).u16(0).u16(1).u16(2).u16(0).end();
    writer.end().end();
    cameraObject(writer);
    writer.end().end();
    return writer.bytes();
}

std::string keysOnOneFrame3ds(int keys, bool rotation)
{
    ThreeDSWriter writer;
    writer.chunk(_3dsChunk::MAIN).chunk(_3dsChunk::OBJECT_MESH);
    triangleObject(writer, "Box");
    cameraObject(writer);
    writer.end();
    writer.chunk(_3dsChunk::KEYFRAMER_DATA);
    writer.chunk(_3dsChunk::FRAMES).u32(0).u32(100).end();
    writer.chunk(_3dsChunk::OBJECT_TRACK);
    writer.chunk(_3dsChunk::NODE_ORDER_ID).u16(0).end();
    writer.chunk(_3dsChunk::TRACK_OBJECT_NAME).str("Box").u16(0).u16(0).u16(0xFFFF).end();
    for (int first = 0; first < keys; first += 65535) {
        const int inChunk = std::min(keys - first, 65535);
        writer.chunk(rotation ? _3dsChunk::ROTATION_KEYS : _3dsChunk::POSITION_KEYS).trackHeader(static_cast<uint32_t>(inChunk));
        for (int i = 0; i < inChunk; ++i) {
            const float value = 0.001f * static_cast<float>(first + i);
            writer.keyHeader(0);
            if (rotation)
                writer.f32(value).vec(0.0f, 0.0f, 1.0f);
            else
                writer.vec(value, 0.0f, 0.0f);
        }
        writer.end();
    }
    writer.end().end().end();
    return writer.bytes();
}

std::string missingPictures3ds(int materials)
{
    ThreeDSWriter writer;
    writer.chunk(_3dsChunk::MAIN).chunk(_3dsChunk::OBJECT_MESH);
    for (int i = 0; i < materials; ++i) {
        writer.chunk(_3dsChunk::MATERIAL).chunk(_3dsChunk::MATERIAL_NAME).str("m" + std::to_string(i)).end();
        writer.chunk(_3dsChunk::TEXTURE_MAP).chunk(_3dsChunk::MAP_FILENAME).str("missing-" + std::to_string(i) + ".JPG");
        writer.end().end().end();
    }
    triangleObject(writer, "Box", ThreeDSWriter().chunk(_3dsChunk::FACE_MATERIAL).str("m0").u16(1).u16(0).end().bytes());
    cameraObject(writer);
    writer.end().end();
    return writer.bytes();
}

std::vector<std::pair<std::string, std::string>> externalReferenceXml(const std::string& head, const std::string& root,
                                                                      const std::string& attributes)
{
    const std::string start = "<" + root + attributes;
    return {{"external entity", head + "<!DOCTYPE " + root + " [ <!ENTITY extra SYSTEM \"extra.xml\"> ]>\n" + start +
                                    ">&extra;</" + root + ">\n"},
            {"external DTD", head + "<!DOCTYPE " + root + " SYSTEM \"extra.xml\">\n" + start + "/>\n"}};
}

std::string laughingEntities()
{
    std::string declarations = "<!ENTITY a \"aaaaaaaaaa\">\n";
    for (char level = 'b'; level <= 'j'; ++level) {
        const std::string previous = std::string("&") + static_cast<char>(level - 1) + ";";
        std::string repeated;
        for (int i = 0; i < 10; ++i)
            repeated += previous;
        declarations += std::string("<!ENTITY ") + level + " \"" + repeated + "\">\n";
    }
    return declarations;
}

std::string entityXml(const std::string& root, int length, int references)
{
    std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE " + root + " [\n<!ENTITY e \"" +
                       std::string(static_cast<size_t>(length), 'x') + "\">\n]>\n<" + root + ">";
    for (int i = 0; i < references; ++i)
        text += "&e;";
    return text + "</" + root + ">\n";
}

std::string nestedEntityXml(const std::string& root, int length, int width, int references)
{
    std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE " + root + " [\n<!ENTITY a \"" +
                       std::string(static_cast<size_t>(length), 'x') + "\">\n<!ENTITY b \"";
    for (int i = 0; i < width; ++i)
        text += "&a;";
    text += "\">\n]>\n<" + root + ">";
    for (int i = 0; i < references; ++i)
        text += "&b;";
    return text + "</" + root + ">\n";
}

std::string manyScansJpeg(int width, int height, int scans)
{
    JpegCompressor compressor(width, height, 1);
    jpeg_compress_struct& info = compressor.settings();
    // The DC coefficients first, then all AC coefficients of every block in one scan.
    jpeg_scan_info script[2] = {{1, {0, 0, 0, 0}, 0, 0, 0, 0}, {1, {0, 0, 0, 0}, 1, 63, 0, 0}};
    info.scan_info = script;
    info.num_scans = 2;
    const std::vector<unsigned char> row(static_cast<size_t>(width), 128);
    const std::string bytes = compressor.compress([&](size_t) { return row.data(); });

    // The AC scan with the tables written ahead of it runs from the first marker after the DC
    // scan's data to the end-of-image marker.
    const std::string sos("\xFF\xDA", 2);
    const size_t dcScan = bytes.find(sos);
    if (dcScan == std::string::npos || bytes.size() < 2)
        throw std::runtime_error("manyScansJpeg: no scan in the compressed image");
    size_t acStart = dcScan + 2;
    for (;; ++acStart) {
        if (acStart + 1 >= bytes.size())
            throw std::runtime_error("manyScansJpeg: the DC scan has no end");
        const unsigned char next = static_cast<unsigned char>(bytes[acStart + 1]);
        if (static_cast<unsigned char>(bytes[acStart]) == 0xFF && next != 0x00 && (next < 0xD0 || next > 0xD7) &&
            acStart > dcScan + 2 + static_cast<unsigned char>(bytes[dcScan + 3]))
            break;
    }
    const size_t end = bytes.size() - 2;  // the end-of-image marker
    const std::string acScan = bytes.substr(acStart, end - acStart);
    std::string file = bytes.substr(0, acStart);
    for (int i = 0; i < scans; ++i)
        file += acScan;
    return file + bytes.substr(end);
}

namespace {
// Where the entropy-coded data that starts at from ends: at the first marker that is no stuffed
// byte or restart.
size_t entropyDataEnd(const std::string& bytes, size_t from)
{
    size_t at = from;
    while (at + 1 < bytes.size()) {
        const unsigned char next = static_cast<unsigned char>(bytes[at + 1]);
        if (static_cast<unsigned char>(bytes[at]) == 0xFF && next != 0x00 && (next < 0xD0 || next > 0xD7))
            return at;
        ++at;
    }
    throw std::runtime_error("a scan of the compressed image has no end");
}
}

std::string refinedScansJpeg(int width, int height, int scans)
{
    // One flat picture compressed with a DC scan, a first scan of one AC coefficient's top bits and
    // one refinement of it. Every coefficient is zero, so every such scan holds the same data
    // whatever its coefficient and bit: the file is those two scans' segments (their tables and
    // scan header) repeated, each header set to its coefficient and bits. Compressing the whole
    // progression instead would walk every block once a scan.
    const int REFINED_BIT = 7;
    jpeg_scan_info script[3] = {{1, {0, 0, 0, 0}, 0, 0, 0, 0},
                                {1, {0, 0, 0, 0}, 1, 1, 0, REFINED_BIT},
                                {1, {0, 0, 0, 0}, 1, 1, REFINED_BIT, REFINED_BIT - 1}};
    JpegCompressor compressor(width, height, 1);
    compressor.settings().scan_info = script;
    compressor.settings().num_scans = 3;
    const std::vector<unsigned char> row(static_cast<size_t>(width), 128);
    const std::string bytes = compressor.compress([&](size_t) { return row.data(); });

    const std::string sos("\xFF\xDA", 2);
    // Each segment runs from the end of the scan data before it to the end of its own.
    size_t ends[3];
    size_t from = 0;
    for (size_t& end : ends) {
        const size_t header = bytes.find(sos, from);
        if (header == std::string::npos || header + 4 >= bytes.size())
            throw std::runtime_error("refinedScansJpeg: a scan is missing from the compressed image");
        const size_t length = static_cast<size_t>(static_cast<unsigned char>(bytes[header + 2])) << 8 |
                              static_cast<unsigned char>(bytes[header + 3]);
        end = entropyDataEnd(bytes, header + 2 + length);
        from = end;
    }
    const std::string first = bytes.substr(ends[0], ends[1] - ends[0]);
    const std::string refinement = bytes.substr(ends[1], ends[2] - ends[1]);
    // The spectral selection and bit positions: the last three bytes of a one-component scan header.
    const auto scan = [&](const std::string& segment, int coefficient, int high, int low) {
        std::string copy = segment;
        const size_t header = copy.find(sos);
        copy[header + 7] = copy[header + 8] = static_cast<char>(coefficient);
        copy[header + 9] = static_cast<char>(high << 4 | low);
        return copy;
    };
    std::string file = bytes.substr(0, ends[0]);
    int made = 1;
    for (int k = 1; k <= 63 && made < scans; ++k) {
        file += scan(first, k, 0, REFINED_BIT);
        ++made;
        for (int bit = REFINED_BIT - 1; bit >= 0 && made < scans; --bit, ++made)
            file += scan(refinement, k, bit + 1, bit);
    }
    if (made != scans)
        throw std::runtime_error("refinedScansJpeg: more scans than a greyscale progression has");
    return file + bytes.substr(bytes.size() - 2);
}

std::string shortDataJpeg(int width, int height, bool progressive)
{
    // A small picture's file, with all its tables and the data of its few blocks, then declared
    // larger: the data ends after the first blocks of the declared picture.
    JpegCompressor compressor(8, 8, progressive ? 1 : 3);
    if (progressive)
        jpeg_simple_progression(&compressor.settings());
    const std::vector<unsigned char> row(8 * 3, 128);
    std::string bytes = compressor.compress([&](size_t) { return row.data(); });

    // The frame header: marker, length (2), precision (1), then height and width, big-endian.
    const unsigned char frame = progressive ? 0xC2 : 0xC0;
    size_t at = 2;  // past the start-of-image marker
    while (at + 8 < bytes.size() && static_cast<unsigned char>(bytes[at + 1]) != frame)
        at += 2 + (static_cast<size_t>(static_cast<unsigned char>(bytes[at + 2])) << 8 |
                   static_cast<unsigned char>(bytes[at + 3]));
    if (at + 8 >= bytes.size() || static_cast<unsigned char>(bytes[at]) != 0xFF)
        throw std::runtime_error("shortDataJpeg: no frame header in the compressed image");
    bytes[at + 5] = static_cast<char>(height >> 8);
    bytes[at + 6] = static_cast<char>(height & 0xFF);
    bytes[at + 7] = static_cast<char>(width >> 8);
    bytes[at + 8] = static_cast<char>(width & 0xFF);
    return bytes;
}

std::string patchedWav(size_t offset, uint32_t value, size_t width)
{
    std::string file = wavFile(22050, 1, squareWave(64, 1, 3000));
    if (offset + width > file.size())
        throw std::runtime_error("patchedWav: offset past the file");
    for (size_t i = 0; i < width; ++i)
        file[offset + i] = static_cast<char>(value >> (8 * i) & 0xff);
    return file;
}

namespace {
void putBigEndian(std::string& bytes, size_t offset, uint64_t value, size_t width)
{
    if (offset + width > bytes.size())
        throw std::runtime_error("putBigEndian: offset past the file");
    for (size_t i = 0; i < width; ++i)
        bytes[offset + width - 1 - i] = static_cast<char>(value >> (8 * i) & 0xff);
}

void putLittleEndian(std::string& bytes, size_t offset, uint64_t value, size_t width)
{
    if (offset + width > bytes.size())
        throw std::runtime_error("putLittleEndian: offset past the file");
    for (size_t i = 0; i < width; ++i)
        bytes[offset + i] = static_cast<char>(value >> (8 * i) & 0xff);
}

// Offsets within an Ogg page.
const size_t OGG_TYPE = 5;
const size_t OGG_SERIAL = 14;
const size_t OGG_CHECKSUM = 22;
const size_t OGG_SEGMENTS = 26;
const size_t OGG_HEADER = 27;
const char OGG_ENDS_STREAM = 0x04;

// The size of the Ogg page at offset, header and body.
size_t oggPageSize(const std::string& bytes, size_t at)
{
    if (bytes.compare(at, 4, "OggS") != 0 || at + OGG_HEADER > bytes.size())
        throw std::runtime_error("oggPageSize: no Ogg page at byte " + std::to_string(at));
    const size_t segments = static_cast<unsigned char>(bytes[at + OGG_SEGMENTS]);
    size_t size = OGG_HEADER + segments;
    for (size_t i = 0; i < segments; ++i)
        size += static_cast<unsigned char>(bytes[at + OGG_HEADER + i]);
    return size;
}

// Sets the checksum of the Ogg page at offset: CRC-32 of polynomial 0x04c11db7, not reflected,
// over the page with its checksum field zero.
void setOggChecksum(std::string& bytes, size_t at)
{
    const size_t size = oggPageSize(bytes, at);
    putLittleEndian(bytes, at + OGG_CHECKSUM, 0, 4);
    uint32_t crc = 0;
    for (size_t i = at; i < at + size; ++i) {
        crc ^= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 0x80000000u ? crc << 1 ^ 0x04c11db7u : crc << 1;
    }
    putLittleEndian(bytes, at + OGG_CHECKSUM, crc, 4);
}

// The offsets of the pages of an Ogg file, one after the other.
std::vector<size_t> oggPages(const std::string& bytes)
{
    std::vector<size_t> pages;
    for (size_t at = 0; at < bytes.size(); at += oggPageSize(bytes, at))
        pages.push_back(at);
    return pages;
}
}

std::string smallOgg()
{
    const std::string path = std::string(KELVO_SOURCE_DIR) + "/show/intro/intro1.ogg";
    std::ifstream in(path, std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (whole.empty())
        throw std::runtime_error("smallOgg: cannot read " + path);
    // The header pages and the first audio pages, up to about 6 KB; the last one kept ends the
    // stream.
    std::string bytes;
    size_t last = 0;
    for (size_t at : oggPages(whole)) {
        const size_t size = oggPageSize(whole, at);
        if (bytes.size() > 6000)
            break;
        last = bytes.size();
        bytes += whole.substr(at, size);
    }
    bytes[last + OGG_TYPE] = static_cast<char>(bytes[last + OGG_TYPE] | OGG_ENDS_STREAM);
    setOggChecksum(bytes, last);
    return bytes;
}

std::string patchedOgg(const std::string& ogg, size_t page, size_t offset, uint32_t value, size_t width)
{
    std::string bytes = ogg;
    const std::vector<size_t> pages = oggPages(bytes);
    if (page >= pages.size())
        throw std::runtime_error("patchedOgg: no page " + std::to_string(page));
    const size_t at = pages[page];
    putLittleEndian(bytes, at + offset, value, width);
    setOggChecksum(bytes, at);
    return bytes;
}

std::string chainedOgg(const std::string& first, const std::string& second)
{
    std::string bytes = first;
    std::string next = second;
    for (size_t at : oggPages(next)) {
        putLittleEndian(next, at + OGG_SERIAL, 0x5eca1d, 4);
        setOggChecksum(next, at);
    }
    return bytes + next;
}

std::string oggChain(int streams)
{
    const std::string one = smallOgg();
    const std::vector<size_t> pages = oggPages(one);
    std::string bytes;
    for (int stream = 0; stream < streams; ++stream) {
        std::string next = one;
        for (size_t at : pages) {
            putLittleEndian(next, at + OGG_SERIAL, 0x10000 + static_cast<uint32_t>(stream), 4);
            setOggChecksum(next, at);
        }
        bytes += next;
    }
    return bytes;
}

std::string midiFile(int notes)
{
    std::string track;
    for (int i = 0; i < notes; ++i)
        track += std::string("\x00\x90\x3c\x40", 4);
    for (int i = 0; i < notes; ++i)
        track += std::string(i == 0 ? "\x60\x80\x3c\x40" : "\x00\x80\x3c\x40", 4);
    track += std::string("\x00\xff\x2f\x00", 4);
    std::string bytes("MThd\0\0\0\x06\0\0\0\x01\0\x60MTrk\0\0\0\0", 22);
    putBigEndian(bytes, 18, track.size(), 4);
    return bytes + track;
}

std::string trackerModule(const std::string& kind)
{
    std::string bytes;
    if (kind == "MOD") {
        // A title, 31 sample headers (the first of 32 words of a square wave), one order, the tag,
        // one pattern whose first row plays the sample, then the sample.
        bytes.assign(20, 'm');
        for (int sample = 0; sample < 31; ++sample) {
            std::string header(30, '\0');
            if (sample == 0) {
                putBigEndian(header, 22, 32, 2);  // length in words
                header[25] = 64;                  // volume
            }
            putBigEndian(header, 28, 1, 2);  // no loop
            bytes += header;
        }
        bytes += std::string("\x01\x7f", 2) + std::string(128, '\0') + "M.K.";
        std::string pattern(1024, '\0');
        pattern[0] = 0x01;  // sample 1, period 428
        pattern[1] = static_cast<char>(0xac);
        pattern[2] = 0x10;
        bytes += pattern;
        for (int i = 0; i < 64; ++i)
            bytes.push_back(static_cast<char>(i % 16 < 8 ? 60 : -60));
    } else if (kind == "XM") {
        bytes = "Extended Module: " + std::string(20, 'x') + "\x1a" + std::string(20, ' ');
        std::string header(2 + 4 + 16 + 256, '\0');
        putLittleEndian(header, 0, 0x0104, 2);
        putLittleEndian(header, 2, 276, 4);
        putLittleEndian(header, 6, 1, 2);    // song length
        putLittleEndian(header, 10, 4, 2);   // channels
        putLittleEndian(header, 12, 1, 2);   // patterns
        putLittleEndian(header, 16, 1, 2);   // linear frequencies
        putLittleEndian(header, 18, 6, 2);   // tempo
        putLittleEndian(header, 20, 125, 2); // beats a minute
        bytes += header;
        std::string pattern(9, '\0');
        putLittleEndian(pattern, 0, 9, 4);
        putLittleEndian(pattern, 5, 64, 2);  // rows, none of them packed
        bytes += pattern + std::string(16, '\0');  // the reader wants bytes after the pattern
    } else if (kind == "S3M") {
        bytes.assign(0x60, '\0');
        bytes.replace(0, 4, "s3m ");
        bytes[28] = 0x1a;
        bytes[29] = 16;
        putLittleEndian(bytes, 32, 2, 2);  // orders
        putLittleEndian(bytes, 36, 1, 2);  // patterns
        putLittleEndian(bytes, 40, 0x1320, 2);
        putLittleEndian(bytes, 42, 2, 2);
        bytes.replace(44, 4, "SCRM");
        bytes[48] = 64;
        bytes[49] = 6;
        bytes[50] = 125;
        bytes[51] = static_cast<char>(0xb0);
        for (int channel = 0; channel < 32; ++channel)
            bytes[64 + channel] = static_cast<char>(channel < 4 ? channel : 255);
        bytes += std::string("\x00\xff", 2);
        bytes += std::string("\x07\x00", 2);  // the pattern at paragraph 7
        bytes.resize(112, '\0');
        std::string pattern(66, '\0');
        putLittleEndian(pattern, 0, 66, 2);
        bytes += pattern;
    } else if (kind == "IT") {
        bytes.assign(0xc0, '\0');
        bytes.replace(0, 4, "IMPM");
        putLittleEndian(bytes, 0x20, 2, 2);  // orders
        putLittleEndian(bytes, 0x26, 1, 2);  // patterns
        putLittleEndian(bytes, 0x28, 0x0214, 2);
        putLittleEndian(bytes, 0x2a, 0x0214, 2);
        putLittleEndian(bytes, 0x2c, 1, 2);
        bytes[0x30] = static_cast<char>(128);
        bytes[0x31] = 48;
        bytes[0x32] = 6;
        bytes[0x33] = 125;
        bytes[0x34] = static_cast<char>(128);
        for (int channel = 0; channel < 64; ++channel) {
            bytes[0x40 + channel] = 32;
            bytes[0x80 + channel] = 64;
        }
        bytes += std::string("\x00\xff", 2);
        std::string offset(4, '\0');
        putLittleEndian(offset, 0, 0xc6, 4);
        bytes += offset;
        std::string pattern(8 + 64, '\0');
        putLittleEndian(pattern, 0, 64, 2);
        putLittleEndian(pattern, 2, 64, 2);
        bytes += pattern;
    } else {
        throw std::invalid_argument("trackerModule: no kind " + kind);
    }
    return bytes;
}

std::string constantFlac(int frequency, int channels, double seconds)
{
    FlacStream stream(frequency, channels, 16);
    const uint64_t total = static_cast<uint64_t>(std::llround(seconds * frequency));
    for (uint64_t done = 0; done < total;) {
        const int count = static_cast<int>(std::min<uint64_t>(65535, total - done));
        stream.constantFrame(count, 1000);
        done += static_cast<uint64_t>(count);
    }
    return stream.bytes();
}

std::string longEightBitWav(int frequency, double seconds)
{
    const size_t frames = static_cast<size_t>(std::llround(seconds * frequency));
    std::vector<int32_t> samples(frames);
    const size_t period = static_cast<size_t>(frequency / 440);
    for (size_t i = 0; i < frames; ++i)
        samples[i] = i % period < period / 2 ? 60 : -60;
    return pcmWavFile(frequency, 1, 8, samples, false);
}

namespace {
// A tone of frames sample frames at frequency in channels, at the given depth.
std::vector<int32_t> toneAtDepth(int frames, int channels, int frequency, int bits)
{
    std::vector<int32_t> samples;
    for (int16_t sample : sineWave(frames, channels, frequency, 440.0, 8000))
        samples.push_back(sampleAtDepth(sample, bits));
    return samples;
}

// A FLAC stream of frames sample frames of a tone at the given depth, in verbatim frames of 256.
FlacStream toneFlac(int frequency, int channels, int bits, int frames)
{
    FlacStream stream(frequency, channels, bits);
    const std::vector<int32_t> samples = toneAtDepth(frames, channels, frequency, bits);
    const size_t block = 256 * static_cast<size_t>(channels);
    for (size_t first = 0; first < samples.size(); first += block)
        stream.verbatimFrame(std::vector<int32_t>(samples.begin() + static_cast<long>(first),
                                                  samples.begin() + static_cast<long>(std::min(samples.size(), first + block))));
    return stream;
}

// A FLAC file of one frame of 16 stereo sample frames whose STREAMINFO counts frames.
std::string lyingCountFlac(uint64_t frames)
{
    return FlacStream(44100, 2, 16).constantFrame(16, 1000).declareFrames(frames).bytes();
}

// The starts of the frames of a FLAC file: each a frame sync code whose header's CRC-8 is right,
// after the metadata blocks; the file's end last.
std::vector<size_t> flacFrameStarts(const std::string& bytes)
{
    size_t at = 4;
    for (bool last = false; !last && at + 4 <= bytes.size();) {
        last = static_cast<uint8_t>(bytes[at]) & 0x80;
        at += 4 + (static_cast<size_t>(static_cast<uint8_t>(bytes[at + 1])) << 16 |
                   static_cast<size_t>(static_cast<uint8_t>(bytes[at + 2])) << 8 | static_cast<uint8_t>(bytes[at + 3]));
    }
    std::vector<size_t> starts;
    for (size_t i = at; i + 16 < bytes.size(); ++i) {
        if (static_cast<uint8_t>(bytes[i]) != 0xff || (static_cast<uint8_t>(bytes[i + 1]) & 0xfe) != 0xf8)
            continue;
        // The header runs to its CRC-8: four fixed bytes, the coded number, then the block size in
        // 0, 1 or 2 bytes (codes 6 and 7), the rate in 0, 1 or 2 (codes 12 to 14).
        size_t length = 4 + 1;
        const uint8_t lead = static_cast<uint8_t>(bytes[i + 4]);
        for (uint8_t mask = 0x80; (lead & mask) && mask > 0x01; mask >>= 1)
            length += mask == 0x80 ? 0 : 1;
        const int sizeCode = static_cast<uint8_t>(bytes[i + 2]) >> 4, rateCode = bytes[i + 2] & 0x0f;
        length += sizeCode == 6 ? 1 : sizeCode == 7 ? 2 : 0;
        length += rateCode == 12 ? 1 : rateCode == 13 || rateCode == 14 ? 2 : 0;
        uint8_t crc = 0;
        for (size_t j = i; j < i + length && j < bytes.size(); ++j) {
            crc ^= static_cast<uint8_t>(bytes[j]);
            for (int bit = 0; bit < 8; ++bit)
                crc = static_cast<uint8_t>(crc & 0x80 ? crc << 1 ^ 0x07 : crc << 1);
        }
        if (i + length < bytes.size() && crc == static_cast<uint8_t>(bytes[i + length]))
            starts.push_back(i);
    }
    starts.push_back(bytes.size());
    return starts;
}

// 31 KB of FLAC as libFLAC compresses a tone under noise, one bit of its second frame's residual
// changed near the frame's end and that frame's CRC-16 made right again: every checksum passes,
// and the decoder drops the frame.
std::string changedResidualFlac()
{
    std::vector<int16_t> samples = sineWave(19000, 2, 44100, 440.0, 8000);
    addNoise(samples, 32);
    std::string bytes = encodedSound(SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 2, samples);
    const std::vector<size_t> frames = flacFrameStarts(bytes);
    if (frames.size() < 3 || frames[2] - frames[1] < 16)
        throw std::runtime_error("changedResidualFlac: libFLAC wrote fewer than two frames");
    // The third byte before the CRC-16 holds the last residuals of the second channel.
    const size_t changed = frames[2] - 5;
    bytes[changed] = static_cast<char>(bytes[changed] ^ 0x04);
    setFlacFrameCrc(bytes, frames[1], frames[2]);
    return bytes;
}

// Frames of 1,152 sample frames of a tone, then frames no decoder takes (their coefficient shift
// negative), then the tone again: each frame passes its checksums, and the decoder drops the middle
// ones. The mixer's FLAC music reader wrote past its buffer on them.
std::string droppedFramesFlac()
{
    const std::vector<int32_t> tone = toneAtDepth(1152, 2, 44100, 16);
    FlacStream stream(44100, 2, 16);
    for (int i = 0; i < 4; ++i)
        stream.verbatimFrame(tone);
    for (int i = 0; i < 4; ++i)
        stream.negativeShiftFrame(1152);
    for (int i = 0; i < 4; ++i)
        stream.verbatimFrame(tone);
    return stream.bytes();
}

// Frames of 1,152 sample frames of a tone, as STREAMINFO's block sizes say, and one of 16,384 among
// them.
std::string oversizedFrameFlac()
{
    const std::vector<int32_t> tone = toneAtDepth(1152, 2, 44100, 16);
    FlacStream stream(44100, 2, 16);
    stream.verbatimFrame(tone).verbatimFrame(tone).verbatimFrame(toneAtDepth(16384, 2, 44100, 16)).verbatimFrame(tone);
    return stream.declareBlockSizes(1152, 1152).bytes();
}

// A FORM AIFF whose first chunk holds 1 byte with no pad byte after it, then the COMM and SSND
// chunks of 16 mono samples: 95 bytes.
std::string oddChunkAiff()
{
    const std::string plain = aiffFile(22050, 1, squareWave(16, 1, 3000, 8));
    std::string bytes = "FORM" + std::string(4, '\0') + "AIFFAPPL" + std::string("\0\0\0\x01x", 5) + plain.substr(12);
    return patchedSound(bytes, 4, bytes.size() - 8, 4, true);
}

// Silent MPEG frames of a layer at a low rate: about a second.
std::string lowRateMpeg(int version, int layer, int rate, bool mono)
{
    const MpegFrameFormat format{version, layer, 32, rate, mono};
    return mpegFrames(format, std::max(2, rate / (layer == 1 ? 384 : 1152)));
}

// A tenth of a second of a 440 Hz stereo tone at rate, as libsndfile encodes it in format.
std::string encodedTenth(int format, int rate = 22050)
{
    return encodedSound(format, rate, 2, sineWave(rate / 10, 2, rate, 440.0, 8000));
}

// A second of a 440 Hz tone as lame encodes it through libsndfile at rate: MPEG-2.5 Layer III at
// 8,000 to 12,000 Hz.
std::string lameMp3(int rate, int channels)
{
    return encodedSound(SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, rate, channels, sineWave(rate, channels, rate, 440.0, 8000));
}
}

std::string patchedSound(std::string bytes, size_t offset, uint64_t value, size_t width, bool bigEndian)
{
    if (bigEndian)
        putBigEndian(bytes, offset, value, width);
    else
        putLittleEndian(bytes, offset, value, width);
    return bytes;
}

namespace {
// Offsets of the fields of wavFile's header.
const size_t WAV_FORMAT_SIZE = 16;
const size_t WAV_FORMAT_TAG = 20;
const size_t WAV_CHANNELS = 22;
const size_t WAV_RATE = 24;
const size_t WAV_BITS = 34;
const size_t WAV_DATA_ID = 36;
const size_t WAV_DATA_SIZE = 40;

std::string wavPrefix(size_t length) { return patchedWav(0, 'R', 1).substr(0, length); }

// A tenth of a second of a square wave at rate, mono.
std::vector<int16_t> tenth(int rate, int channels = 1) { return squareWave(rate / 10, channels, 3000, 50); }
std::string aiff(int rate) { return aiffFile(rate, 1, tenth(22050)); }
std::string patchedAiff(size_t offset, uint64_t value, size_t width)
{
    return patchedSound(aiff(22050), offset, value, width, true);
}
// The Vorbis identification header's fields on an Ogg file's first page, from the page's start.
const size_t VORBIS_VERSION = 28 + 7;
const size_t VORBIS_CHANNELS = 28 + 11;
const size_t VORBIS_RATE = 28 + 12;
std::string oggPatched(size_t offset, uint32_t value, size_t width) { return patchedOgg(smallOgg(), 0, offset, value, width); }
std::string flac(int rate, int channels, int bits) { return flacFile(rate, channels, bits, tenth(rate, channels)); }
// A 16-bit stereo FLAC file whose STREAMINFO says rate, channels and bits instead.
std::string flacInfo(uint32_t rate, uint32_t channels, uint32_t bits)
{
    const uint64_t frames = 2205;
    return patchedSound(flac(22050, 2, 16), flacField::RATE,
                        uint64_t(rate) << 44 | uint64_t(channels - 1) << 41 | uint64_t(bits - 1) << 36 | frames, 8, true);
}
const MpegFrameFormat MPEG2_LAYER3_MONO{2, 3, 32, 22050, true};
const MpegFrameFormat MPEG1_LAYER1_STEREO{1, 1, 192, 48000, false};
const MpegFrameFormat MPEG1_LAYER3_STEREO{1, 3, 128, 44100, false};
std::vector<uint8_t> vocSamples(size_t count) { return std::vector<uint8_t>(count, 0x80); }

std::string nested3ds() { return nestedMainChunks3ds(20000); }
std::string chainedNodes() { return chainedNodes3ds(60000); }
std::string sharedPointFaces() { return sharedPointFaces3ds(65535, false); }
std::string fanFaces() { return sharedPointFaces3ds(65533, true); }
std::string groupPerSharedPointFace() { return sharedPointFaces3ds(65535, false, true); }
std::string manyBones() { return boneChunkLwo(65535, 3); }
std::string manyPolygonChunks() { return polygonChunksLwo(50000); }
// 100,000 points: a store that moves what it holds for each entry takes seconds, while the replay's
// first frame of the 100,000 triangles stays inside its limit under the sanitizers too; the loader
// test loads 200,000 and measures the growth.
std::string descendingUvMap() { return descendingUvLwo(100000, false); }
std::string descendingUvCorners() { return descendingUvLwo(100000, true); }
// 250 stars: with the first frame drawn (display lists of 255,000 triangles) this stays well inside
// the replay's second on a busy machine; the loader test cuts 500 and measures the growth.
std::string starPolygons() { return starPolygonsLwo(1023, 250); }
std::string positionKeysOnOneFrame() { return keysOnOneFrame3ds(131070, false); }
std::string meshMatrices() { return meshMatrices3ds(40000, 9000); }
// Its folder is the replay's own, of few files; the loader test fills one with 10,000.
std::string missingPictures() { return missingPictures3ds(5000); }
std::string rotationKeysOnOneFrame() { return keysOnOneFrame3ds(65535, true); }
// 250 polygons of 1,023 corners, every third one the hub: the cut of each meets its work limit.
// Half the 500 that took seconds before the limit, as for the stars: the work up to each polygon's
// limit and the first frame of 255,000 triangles stay well inside the replay's second on a busy
// machine (500 came to the second itself there).
std::string hubPolygons() { return hubPolygonsLwo(1023, 250); }
std::string timelineEntities() { return entityXml("timeline", 40000, 45000); }
std::string sceneEntities() { return entityXml("scene", 40000, 45000); }
std::string fontsetEntities() { return entityXml("fontset", 40000, 45000); }
// About 50 MB of text from 2.5 KB, in fewer expansions than Xerces' own limit used to allow.
std::string timelineNestedEntities() { return nestedEntityXml("timeline", 1020, 300, 165); }
std::string sceneNestedEntities() { return nestedEntityXml("scene", 1020, 300, 165); }
std::string fontsetNestedEntities() { return nestedEntityXml("fontset", 1020, 300, 165); }
std::string manyScans() { return manyScansJpeg(8192, 8192, 2000); }
std::string refinedScans() { return refinedScansJpeg(8192, 8192, 498); }
std::string shortBaseline() { return shortDataJpeg(8192, 8192, false); }
std::string shortProgressive() { return shortDataJpeg(8192, 8192, true); }
}

const std::vector<HostileFile>& hostileFiles()
{
    static const std::vector<HostileFile> files = {
        {"sound", "zero-channels.wav", "Channel count is zero", [] { return patchedWav(WAV_CHANNELS, 0, 2); }},
        {"sound", "three-channels.wav", "the file has 3 channels; 1 or 2 are played", [] { return patchedWav(WAV_CHANNELS, 3, 2); }},
        {"sound", "zero-hertz.wav", "Internal error : SF_INFO struct incomplete", [] { return patchedWav(WAV_RATE, 0, 4); }},
        {"sound", "one-hertz.wav", "the file is of 1 Hz; 4000 to 192000 Hz are played", [] { return patchedWav(WAV_RATE, 1, 4); }},
        {"sound", "too-slow.wav", "the file is of 3999 Hz; 4000 to 192000 Hz are played", [] { return patchedWav(WAV_RATE, 3999, 4); }},
        {"sound", "too-fast.wav", "the file is of 192001 Hz; 4000 to 192000 Hz are played", [] { return patchedWav(WAV_RATE, 192001, 4); }},
        {"sound", "24-bits.wav", "", [] { return patchedWav(WAV_BITS, 24, 2); }},
        {"sound", "32-bits.wav", "", [] { return patchedWav(WAV_BITS, 32, 2); }},
        {"sound", "float-samples.wav", "Unspecified internal error", [] { return patchedWav(WAV_FORMAT_TAG, 3, 2); }},
        {"sound", "adpcm-samples.wav", "Error in ADPCM WAV file. Invalid bit width", [] { return patchedWav(WAV_FORMAT_TAG, 2, 2); }},
        {"sound", "short-format-chunk.wav", "Error in WAV/W64/RF64 file. Short 'fmt ' chunk",
         [] { return patchedWav(WAV_FORMAT_SIZE, 14, 4); }},
        {"sound", "truncated-format-chunk.wav", "Error in WAV file. No 'data' chunk marker",
         [] { return wavPrefix(30); }},
        {"sound", "format-chunk-past-the-end.wav", "Error in WAV/W64/RF64 file. Short 'fmt ' chunk",
         [] { return patchedWav(WAV_FORMAT_SIZE, 0xffffffff, 4); }},
        {"sound", "no-data-chunk.wav", "Error in WAV file. No 'data' chunk marker", [] { return wavPrefix(WAV_DATA_ID); }},
        {"sound", "cut-chunk-header.wav", "", [] { return wavPrefix(WAV_DATA_ID + 6); }},
        {"sound", "riff-header-only.wav", "the RIFF header is cut short at 10 bytes", [] { return wavPrefix(10); }},
        {"sound", "data-before-format.wav", "Error in WAV file. No 'data' chunk marker",
         [] { return std::string("RIFF\x10\0\0\0WAVEdata\x04\0\0\0\0\0\0\0", 24); }},
        // "WAVE" straight after "RIFF", which SDL's reader takes as a header without a size, then a
        // format chunk that declares 3.9 GB.
        {"sound", "wave-after-riff.wav", "the file is a RIFF file of form \"fmt \", which is not played; ",
         [] { return std::string("RIFFWAVEfmt \x10\x52\xa5\xe7G\xff\x7f\0\0\0\0\0\x01\0\0\0", 28); }},
        // A chunk of another kind before the format chunk: the mixer's music reader freed its buffer
        // twice for it.
        {"sound", "chunk-before-format.wav",
         "",
         [] {
             std::string file = patchedWav(0, 'R', 1);
             file.insert(12, std::string("JUNK\x04\0\0\0abcd", 12));
             return file;
         }},
        // A claim of 400 MB of samples over the 128 bytes there are.
        // The mixer is told of the 128 there are: the file loads, and nothing is allocated for the rest.
        {"sound", "huge-data-claim.wav", "",
         [] { return patchedWav(WAV_DATA_SIZE, 400u << 20, 4); }},
        {"sound", "riff-of-another-form.wav", "the file is a RIFF file of form \"AVI \", which is not played; ",
         [] { return patchedSound(patchedWav(0, 'R', 1), 8, 0x20495641, 4, false); }},
        {"sound", "plain.aiff", "", [] { return aiff(22050); }},
        {"sound", "twenty-hertz.aiff", "the file is of 20 Hz; 4000 to 192000 Hz are played",
         [] { return aiffFile(20, 1, squareWave(8, 1, 3000)); }},
        {"sound", "two-hertz.aiff", "the file is of 2 Hz; 4000 to 192000 Hz are played", [] { return aiff(2); }},
        {"sound", "800-megahertz.aiff", "the file is of 800000000 Hz; 4000 to 192000 Hz are played", [] { return aiff(800000000); }},
        {"sound", "zero-channels.aiff", "Bad channel count", [] { return patchedAiff(aiffField::CHANNELS, 0, 2); }},
        {"sound", "three-channels.aiff", "the file has 3 channels; 1 or 2 are played", [] { return patchedAiff(aiffField::CHANNELS, 3, 2); }},
        {"sound", "24-bits.aiff", "", [] { return patchedAiff(aiffField::BITS, 24, 2); }},
        // A claim of 0x3fffffff stereo frames over the 2205 there are: the mixer is told of those.
        {"sound", "huge-frame-claim.aiff", "",
         [] { return patchedSound(aiffFile(22050, 2, tenth(22050, 2)), aiffField::FRAMES, 0x3fffffff, 4, true); }},
        {"sound", "short-comm.aiff", "File contains data in an unimplemented format",
         [] { return patchedAiff(aiffField::COMMON_SIZE, 16, 4); }},
        {"sound", "samples-past-the-end.aiff", "",
         [] { return patchedAiff(aiffField::SOUND_OFFSET, 0xfffffff0u, 4); }},
        {"sound", "no-ssnd.aiff", "Unspecified internal error", [] { return aiff(22050).substr(0, 38); }},
        {"sound", "8svx.aiff", "the file is an IFF file of form \"8SVX\", which is not played; ",
         [] { return patchedSound(aiff(22050), 8, 0x38535658, 4, true); }},
        {"sound", "zero-channels.voc", "the file is a Creative VOC file, which is not played; ",
         [] { return vocFileOfRate(22050, 8, 0, vocSamples(16)); }},
        {"sound", "twenty-hertz.voc", "the file is a Creative VOC file, which is not played; ",
         [] { return vocFileOfRate(20, 8, 1, vocSamples(16)); }},
        {"sound", "plain.voc", "the file is a Creative VOC file, which is not played; ", [] { return vocFile(210, vocSamples(2000)); }},
        {"sound", "small.ogg", "", smallOgg},
        {"sound", "one-hertz.ogg", "the file is of 1 Hz; 4000 to 192000 Hz are played",
         [] { return oggPatched(VORBIS_RATE, 1, 4); }},
        {"sound", "twenty-hertz.ogg", "the file is of 20 Hz; 4000 to 192000 Hz are played", [] { return oggPatched(VORBIS_RATE, 20, 4); }},
        {"sound", "two-gigahertz.ogg", "the file is of 2000000000 Hz; 4000 to 192000 Hz are played", [] { return oggPatched(VORBIS_RATE, 2000000000, 4); }},
        {"sound", "zero-channels.ogg", "Supported file format but file is malformed", [] { return oggPatched(VORBIS_CHANNELS, 0, 1); }},
        {"sound", "three-channels.ogg", "Internal error : SF_INFO struct incomplete", [] { return oggPatched(VORBIS_CHANNELS, 3, 1); }},
        {"sound", "vorbis-version-1.ogg", "Supported file format but file is malformed",
         [] { return oggPatched(VORBIS_VERSION, 1, 4); }},
        {"sound", "not-vorbis.ogg", "File contains data in an unimplemented format",
         [] { return oggPatched(28 + 1, 'V', 1); }},
        {"sound", "chained.ogg", "", [] { return chainedOgg(smallOgg(), smallOgg()); }},
        {"sound", "identification-only.ogg", "Supported file format but file is malformed",
         [] { return smallOgg().substr(0, 58); }},
        {"sound", "chained-rate-change.ogg",
         "",
         [] { return chainedOgg(smallOgg(), oggPatched(VORBIS_RATE, 48000, 4)); }},
        {"sound", "chained-channel-change.ogg",
         "",
         [] { return chainedOgg(smallOgg(), oggPatched(VORBIS_CHANNELS, 1, 1)); }},
        {"sound", "chained-one-hertz.ogg", "",
         [] { return chainedOgg(smallOgg(), oggPatched(VORBIS_RATE, 1, 4)); }},
        {"sound", "stereo.flac", "", [] { return flac(44100, 2, 16); }},
        {"sound", "mono-8-bits.flac", "",
         [] { return flac(22050, 1, 8); }},
        {"sound", "cut-last-frame.flac", "",
         [] { const std::string file = flac(22050, 2, 16); return file.substr(0, file.size() - 100); }},
        // A sample changed under the frame's checksum: the decoder passed the frame over, and the
        // mixer's sample reader then wrote the next one through a pointer it never set.
        {"sound", "frame-checksum.flac", "",
         [] { return patchedSound(flac(44100, 2, 16), 1000, 0x1234, 2, true); }},
        {"sound", "more-frames-than-counted.flac", "",
         [] { return patchedSound(flac(44100, 2, 16), flacField::RATE + 4, 100, 4, true); }},
        {"sound", "mono.flac", "", [] { return flac(22050, 1, 16); }},
        {"sound", "twenty-hertz.flac", "the file is of 20 Hz; 4000 to 192000 Hz are played", [] { return flacInfo(20, 2, 16); }},
        {"sound", "three-channels.flac", "the file has 3 channels; 1 or 2 are played", [] { return flacInfo(22050, 3, 16); }},
        {"sound", "24-bits.flac", "", [] { return flacInfo(22050, 2, 24); }},
        {"sound", "metadata-past-the-end.flac", "File contains data in an unimplemented format",
         [] { return patchedSound(flac(22050, 2, 16), 5, 0xffffff, 3, true); }},
        // Frames of a mono 8-bit stream after those of a stereo 16-bit one: the mixer's sample reader
        // lost memory on them.
        {"sound", "frames-change.flac", "",
         [] { return flac(44100, 2, 16) + flac(22050, 1, 8).substr(flacField::FIRST_FRAME); }},
        {"sound", "layer3-mono.mp3", "",
         [] { return mpegFrames(MPEG2_LAYER3_MONO, 40); }},
        {"sound", "layer1-stereo.mp3", "", [] { return mpegFrames(MPEG1_LAYER1_STEREO, 40); }},
        {"sound", "layer3-stereo.mp3", "", [] { return mpegFrames(MPEG1_LAYER3_STEREO, 40); }},
        // Each frame valid alone: MPEG-2 Layer III at 22 kHz in mono, then MPEG-1 Layer I at 48 kHz in
        // stereo.
        {"sound", "frames-change.mp3",
         "",
         [] { return mpegFrames(MPEG2_LAYER3_MONO, 20) + mpegFrames(MPEG1_LAYER1_STEREO, 20); }},
        {"sound", "tagged.mp3", "", [] { return id3v2Tag(300) + mpegFrames(MPEG1_LAYER3_STEREO, 20) + "TAG" + std::string(125, ' '); }},
        {"sound", "tag-past-the-end.mp3", "Format not recognised",
         [] { return patchedSound(id3v2Tag(30) + mpegFrames(MPEG1_LAYER3_STEREO, 4), 8, 0x7f7f, 2, true); }},
        {"sound", "cut-last-frame.mp3", "",
         [] { const std::string frames = mpegFrames(MPEG1_LAYER3_STEREO, 20); return frames.substr(0, frames.size() - 100); }},
        {"sound", "junk-between-frames.mp3", "",
         [] { return mpegFrames(MPEG1_LAYER3_STEREO, 5) + "junk" + mpegFrames(MPEG1_LAYER3_STEREO, 5); }},
        {"sound", "short.mid", "the file is a MIDI file, which is not played; ",
         [] { return midiFile(1); }},
        {"sound", "many-notes.mid", "the file is a MIDI file, which is not played; ", [] { return midiFile(100000); }},
        {"sound", "plain.mod", "the file is a tracker module (MOD), which is not played; ", [] { return trackerModule("MOD"); }},
        {"sound", "plain.xm", "the file is a tracker module (XM), which is not played; ", [] { return trackerModule("XM"); }},
        {"sound", "plain.s3m", "the file is a tracker module (S3M), which is not played; ", [] { return trackerModule("S3M"); }},
        {"sound", "plain.it", "the file is a tracker module (IT), which is not played; ", [] { return trackerModule("IT"); }},
        {"sound", "text.txt", "the file is of no sound format the engine knows; ",
         [] { return std::string("these words are no sound\n"); }},
        // Valid MPEG audio at the low rates of MPEG-2 and MPEG-2.5: the mixer's MP3 reader overflowed
        // its output buffer playing them.
        {"sound", "mpeg25-layer3-8000-mono.mp3", "", [] { return lameMp3(8000, 1); }},
        {"sound", "mpeg25-layer3-8000-stereo.mp3", "", [] { return lameMp3(8000, 2); }},
        {"sound", "mpeg25-layer3-11025-mono.mp3", "", [] { return lameMp3(11025, 1); }},
        {"sound", "mpeg25-layer3-11025-stereo.mp3", "", [] { return lameMp3(11025, 2); }},
        {"sound", "mpeg2-layer2-16000-mono.mp3", "", [] { return lowRateMpeg(2, 2, 16000, true); }},
        {"sound", "mpeg2-layer2-16000-stereo.mp3", "", [] { return lowRateMpeg(2, 2, 16000, false); }},
        {"sound", "mpeg2-layer2-22050-mono.mp3", "", [] { return lowRateMpeg(2, 2, 22050, true); }},
        {"sound", "mpeg2-layer2-22050-stereo.mp3", "", [] { return lowRateMpeg(2, 2, 22050, false); }},
        {"sound", "mpeg25-layer2-8000-mono.mp3", "", [] { return lowRateMpeg(25, 2, 8000, true); }},
        {"sound", "mpeg25-layer2-8000-stereo.mp3", "", [] { return lowRateMpeg(25, 2, 8000, false); }},
        {"sound", "mpeg25-layer2-11025-mono.mp3", "", [] { return lowRateMpeg(25, 2, 11025, true); }},
        {"sound", "mpeg25-layer2-11025-stereo.mp3", "", [] { return lowRateMpeg(25, 2, 11025, false); }},
        {"sound", "mpeg25-layer2-12000-mono.mp3", "", [] { return lowRateMpeg(25, 2, 12000, true); }},
        {"sound", "mpeg25-layer2-12000-stereo.mp3", "", [] { return lowRateMpeg(25, 2, 12000, false); }},
        {"sound", "mpeg25-layer1-8000-mono.mp3", "", [] { return lowRateMpeg(25, 1, 8000, true); }},
        {"sound", "two-frames.mp3", "", [] { return mpegFrames(MPEG1_LAYER3_STEREO, 2); }},
        // One frame alone: libsndfile, reading from memory, says it is no regular file.
        {"sound", "one-frame.mp3",
         "libsndfile finds no second MPEG audio frame right after the first; MPEG audio plays from two frames up",
         [] { return mpegFrames(MPEG1_LAYER3_STEREO, 1); }},
        // A chunk of 1 byte with no pad byte before COMM: the mixer's AIFF reader spun for ever.
        // libsndfile reads the COMM chunk a byte late and finds no channels in it.
        {"sound", "unpadded-chunk.aiff", "Channel count is zero", oddChunkAiff},
        // STREAMINFO counting far more sample frames than the one frame of 16 present: the mixer
        // allocated what the count said (1.16 GB, 2.2 GB), or, for 2^30 + 16 over 4 KB of frames,
        // sized its buffer in 32 bits and wrote past it.
        {"sound", "count-2-28.flac", "", [] { return lyingCountFlac(1ull << 28); }},
        {"sound", "count-2-29.flac", "", [] { return lyingCountFlac((1ull << 29) - 1); }},
        {"sound", "count-2-30-and-16.flac", "",
         [] { return toneFlac(44100, 2, 16, 1000).declareFrames((1ull << 30) + 16).bytes(); }},
        // 6.8 hours in 71 KB, its count right: converted to the device's rate as a sample, its size
        // passed 2^32.
        {"sound", "hours-at-11025.flac", "", [] { return constantFlac(11025, 2, 4119.0 * 65535 / 11025); }},
        {"sound", "changed-residual.flac", "", changedResidualFlac},
        {"sound", "dropped-frames.flac", "", droppedFramesFlac},
        {"sound", "oversized-frame.flac", "", oversizedFrameFlac},
        // Valid files of the depths and channels the mixer's readers could not convert.
        {"sound", "stereo-8-bits.flac", "", [] { return toneFlac(22050, 2, 8, 2205).bytes(); }},
        {"sound", "mono-24-bits.flac", "", [] { return toneFlac(44100, 1, 24, 4410).bytes(); }},
        {"sound", "stereo-24-bits.flac", "", [] { return toneFlac(48000, 2, 24, 4800).bytes(); }},
        // Depths libsndfile 1.2.0 does not decode: 8, 16 and 24 bits are all it reads of FLAC.
        {"sound", "12-bits.flac", "File contains data in an unimplemented format",
         [] { return toneFlac(22050, 2, 12, 2205).bytes(); }},
        {"sound", "20-bits.flac", "File contains data in an unimplemented format",
         [] { return toneFlac(22050, 2, 20, 2205).bytes(); }},
        {"sound", "32-bits.flac", "File contains data in an unimplemented format",
         [] { return toneFlac(22050, 1, 32, 2205).bytes(); }},
        {"sound", "compressed.flac", "",
         [] { return encodedSound(SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 22050, 1, sineWave(11025, 1, 22050, 440.0, 8000)); }},
        {"sound", "24-bits-extensible.wav", "",
         [] { return pcmWavFile(44100, 2, 24, toneAtDepth(4410, 2, 44100, 24), true); }},
        {"sound", "24-bits-pcm.wav", "", [] { return pcmWavFile(44100, 1, 24, toneAtDepth(4410, 1, 44100, 24), false); }},
        {"sound", "8-bits.wav", "", [] { return pcmWavFile(11025, 2, 8, toneAtDepth(1102, 2, 11025, 8), false); }},
        {"sound", "ten-minutes-at-4000.wav", "", [] { return longEightBitWav(4000, 600.0); }},
        {"sound", "an-hour.flac", "", [] { return constantFlac(44100, 2, 3600.0); }},
        {"sound", "three-streams.ogg", "", [] { return oggChain(3); }},
        // The encodings inside WAV and AIFF beyond 16-bit PCM, as libsndfile writes them.
        {"sound", "float.wav", "", [] { return encodedTenth(SF_FORMAT_WAV | SF_FORMAT_FLOAT); }},
        {"sound", "double.wav", "", [] { return encodedTenth(SF_FORMAT_WAV | SF_FORMAT_DOUBLE); }},
        {"sound", "32-bits-pcm.wav", "", [] { return encodedTenth(SF_FORMAT_WAV | SF_FORMAT_PCM_32); }},
        {"sound", "mu-law.wav", "", [] { return encodedTenth(SF_FORMAT_WAV | SF_FORMAT_ULAW); }},
        {"sound", "a-law.wav", "", [] { return encodedTenth(SF_FORMAT_WAV | SF_FORMAT_ALAW); }},
        {"sound", "ima-adpcm.wav", "", [] { return encodedTenth(SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM); }},
        {"sound", "ms-adpcm.wav", "", [] { return encodedTenth(SF_FORMAT_WAV | SF_FORMAT_MS_ADPCM); }},
        {"sound", "float.aiff", "", [] { return encodedTenth(SF_FORMAT_AIFF | SF_FORMAT_FLOAT); }},
        {"sound", "8-bits.aiff", "", [] { return encodedTenth(SF_FORMAT_AIFF | SF_FORMAT_PCM_S8); }},
        {"sound", "24-bits-pcm.aiff", "", [] { return encodedTenth(SF_FORMAT_AIFF | SF_FORMAT_PCM_24); }},
        {"sound", "mu-law.aiff", "", [] { return encodedTenth(SF_FORMAT_AIFF | SF_FORMAT_ULAW); }},
        {"sound", "a-law.aiff", "", [] { return encodedTenth(SF_FORMAT_AIFF | SF_FORMAT_ALAW); }},
        {"sound", "ima-adpcm.aiff", "", [] { return encodedTenth(SF_FORMAT_AIFF | SF_FORMAT_IMA_ADPCM); }},
        {"sound", "lame-44100.mp3", "", [] { return encodedTenth(SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 44100); }},
        // Ogg of another codec than Vorbis.
        {"sound", "opus.ogg", "the Ogg stream is Opus; only Ogg Vorbis is played",
         [] { return encodedTenth(SF_FORMAT_OGG | SF_FORMAT_OPUS, 48000); }},
        {"sound", "vorbis.ogg", "",
         [] { return encodedSound(SF_FORMAT_OGG | SF_FORMAT_VORBIS, 11025, 1, sineWave(11025, 1, 11025, 440.0, 8000)); }},
        {"3ds", "nested-main-chunks.3ds", "levels of nested chunks", nested3ds},
        {"3ds", "chained-nodes.3ds", "would hold more than 128 keyframers", chainedNodes},
        {"3ds", "shared-point-faces.3ds", "", sharedPointFaces},
        {"3ds", "fan-faces.3ds", "", fanFaces},
        {"3ds", "group-per-shared-point-face.3ds", "", groupPerSharedPointFace},
        {"lwo", "many-bones.lwo", "", manyBones},
        {"lwo", "many-polygon-chunks.lwo", "", manyPolygonChunks},
        {"lwo", "descending-uv-map.lwo", "", descendingUvMap},
        {"lwo", "descending-uv-corners.lwo", "", descendingUvCorners},
        {"lwo", "star-polygons.lwo", "", starPolygons},
        {"lwo", "hub-polygons.lwo", "", hubPolygons},
        {"3ds", "mesh-matrices.3ds", "", meshMatrices},
        {"3ds", "missing-pictures.3ds", "", missingPictures},
        {"3ds", "position-keys-on-one-frame.3ds", "", positionKeysOnOneFrame},
        {"3ds", "rotation-keys-on-one-frame.3ds", "", rotationKeysOnOneFrame},
        {"timeline", "entity-timeline.xml", "the entity \"e\" stands for 40000 characters", timelineEntities},
        {"scene", "entity-scene.xml", "the entity \"e\" stands for 40000 characters", sceneEntities},
        {"fontset", "entity-fontset.xml", "the entity \"e\" stands for 40000 characters", fontsetEntities},
        {"timeline", "nested-entities-timeline.xml", "the entity expansion budget was exceeded",
         timelineNestedEntities},
        {"scene", "nested-entities-scene.xml", "the entity expansion budget was exceeded", sceneNestedEntities},
        {"fontset", "nested-entities-fontset.xml", "the entity expansion budget was exceeded", fontsetNestedEntities},
        // A parameter of 4 MiB: Xerces took ten times a value's size before the reader saw it.
        {"timeline", "long-parameter-timeline.xml", "bytes go by without a '<'",
         [] {
             return "<?xml version=\"1.0\"?>\n<timeline>\n  <action name=\"note\" type=\"string\" time=\"0\" param=\"" +
                    std::string(4 << 20, 'p') + "\"/>\n</timeline>\n";
         }},
        {"jpeg", "many-scans.jpg", "too many scans", manyScans},
        // Within the scan limit, but each of its scans walks the million blocks of the picture.
        {"jpeg", "refined-scans.jpg", "too many scans for its size: 498 scans cover 522190848 blocks", refinedScans},
        {"jpeg", "short-baseline.jpg", "far too short for an image of 8192x8192 pixels", shortBaseline},
        {"jpeg", "short-progressive.jpg", "far too short for an image of 8192x8192 pixels", shortProgressive},
    };
    return files;
}
