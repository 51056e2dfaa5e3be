#ifndef KELVO_HOSTILEFILES_H
#define KELVO_HOSTILEFILES_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Files far beyond what a real file holds, each made to stall, crash or exhaust a reader that
// trusts its input: the regression inputs of the fuzz targets, written at test time because most
// are a few hundred KB.
struct HostileFile {
    std::string target;    // the fuzz target that reads it: "lwo", "3ds", "jpeg", "timeline", ...
    std::string name;      // a file name for the case
    std::string refusal;   // a piece of the reader's exception message; "" when the file loads
    std::string (*make)();  // the file's bytes
    // With an empty refusal: the file may load or be refused with a cause, as the reader judges.
    bool loadsOrIsRefused = false;
};

const std::vector<HostileFile>& hostileFiles();

// The makers, with their sizes as parameters for tests that want other ones.
// A .3ds file of levels Main chunks, each nested in the one before.
std::string nestedMainChunks3ds(int levels);
// A .3ds file of a one-triangle mesh "Box", a camera "Cam" looking at it and nodes keyframer nodes
// chained parent to child: node i has id i and node i - 1 as its parent, the last one drives Box.
std::string chainedNodes3ds(int nodes);
// A .3ds file of one mesh "Fan" and a camera "Cam" looking at it. Without rim: faces faces over the
// same three points. Otherwise a cone: faces triangles around its first point (the apex) over
// faces + 1 points of its rim. Every face is of smoothing group 1, or with groupPerFace face f of
// the group f + 1.
std::string sharedPointFaces3ds(int faces, bool rim, bool groupPerFace = false);
// An .lwo file of one layer whose BONE chunk holds count two-corner bones over points points:
// bone i runs from point i % points to point (i + 1) % points.
std::string boneChunkLwo(int count, int points);
// An .lwo file of one layer with count POLS chunks of one triangle each.
std::string polygonChunksLwo(int count);
// An .lwo file of points points in two rows joined by quads of one surface, and a texture-
// coordinate map of them (per point, or per corner of every quad when perCorner) that lists the
// points in descending order and that the surface's UV image map names.
std::string descendingUvLwo(int points, bool perCorner);
// An .lwo file of count polygons, each the same star of corners corners (an odd count leaves two
// outer corners side by side).
std::string starPolygonsLwo(int corners, int count);
// An .lwo file of count polygons of corners corners each, drawn round a hub: every third corner
// is the one hub point at the centre, the others lie in order on a circle around it, so the
// polygon is a ring of wedges that all meet at the hub.
std::string hubPolygonsLwo(int corners, int count);
// A .3ds file of one mesh "Moved" of points points in one vertex list, then matrices mesh-matrix
// chunks, each a turn about its own axis and a step, and a camera "Cam". With lists above 1 the
// points come in that many vertex lists spread among the matrix chunks instead.
std::string meshMatrices3ds(int points, int matrices, int lists = 1);
// A .3ds file of a one-triangle mesh "Box", a camera "Cam" and one keyframer node for Box whose
// position track (or rotation track, when rotation) holds keys keys, all on frame 0, in chunks of
// at most 65,535 keys.
std::string keysOnOneFrame3ds(int keys, bool rotation);
// A .3ds file of a one-triangle mesh "Box" drawn with the first of materials materials, and a camera
// "Cam"; material i is textured with the picture "missing-<i>.JPG", which is not there.
std::string missingPictures3ds(int materials);
// An XML file of root element root whose internal entity of length characters is referenced
// references times in the root's text.
std::string entityXml(const std::string& root, int length, int references);
// An XML file of root element root with two levels of internal entities: "a" of length
// characters, "b" of width references to "a", and references references to "b" in the root's text.
std::string nestedEntityXml(const std::string& root, int length, int width, int references);
// Documents of root element root (its start tag given attributes, the whole after head) that reach
// outside their file for "extra.xml": as an external entity in the root's text ("external entity")
// and as an external DTD ("external DTD"); each with its case name.
std::vector<std::pair<std::string, std::string>> externalReferenceXml(const std::string& head, const std::string& root,
                                                                      const std::string& attributes);
// The declarations of the classic entity bomb, for a DOCTYPE's internal subset: entity a of ten
// characters, and b to j each ten references to the one before, so that &j; stands for 10^9.
std::string laughingEntities();
// A progressive greyscale JPEG of width × height pixels: one DC scan, then scans copies of one
// AC scan that codes every block as empty.
std::string manyScansJpeg(int width, int height, int scans);
// A valid progressive greyscale JPEG of width × height pixels in scans scans (at most 505): one DC
// scan, then for each AC coefficient in turn a first scan and refinement scans of its lower bits.
std::string refinedScansJpeg(int width, int height, int scans);
// A JPEG that declares width × height pixels but holds the data of one 8 × 8 picture: baseline
// RGB, or progressive greyscale in libjpeg's simple progression of scans.
std::string shortDataJpeg(int width, int height, bool progressive);

// wavFile's 22050 Hz mono clip of 64 frames with the width bytes at offset replaced by value,
// little-endian.
std::string patchedWav(size_t offset, uint32_t value, size_t width);

// The first pages of the bundled show's Ogg Vorbis music (about 6 KB), the last of them ending the
// stream, every page's checksum right.
std::string smallOgg();
// ogg with the width bytes at offset of its page-th page replaced by value, little-endian, and that
// page's checksum made right again.
std::string patchedOgg(const std::string& ogg, size_t page, size_t offset, uint32_t value, size_t width);
// first, then second as a stream of another serial number: a chained Ogg file.
std::string chainedOgg(const std::string& first, const std::string& second);
// streams copies of smallOgg one after another, each of its own serial number.
std::string oggChain(int streams);
// A standard MIDI file of one track that starts notes notes at time 0 and ends them a beat later;
// 34 bytes for one note.
std::string midiFile(int notes);
// A small file the engine recognises as a tracker module of the kind ("MOD", "XM", "S3M", "IT"):
// one pattern, the MOD's playing a short square wave (a module the mixer's reader loads).
std::string trackerModule(const std::string& kind);
// A valid FLAC file of seconds of sound in frames of 65,535 constant samples (the last shorter): some
// 18 bytes a frame, so an hour at 44,100 Hz is 44 KB.
std::string constantFlac(int frequency, int channels, double seconds);
// A valid WAV file of seconds of a 440 Hz square wave, 8-bit mono.
std::string longEightBitWav(int frequency, double seconds);
// bytes with the width bytes at offset replaced by value, in the given byte order.
std::string patchedSound(std::string bytes, size_t offset, uint64_t value, size_t width, bool bigEndian);

#endif
