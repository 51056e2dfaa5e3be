/*
 * Loads a LightWave LWO2 object. loadObject reads the whole resource into memory, checks the FORM
 * header and the form type, and readChunks turns each known top-level chunk into an LWChunk;
 * unknown chunks are skipped. fillObject then walks that list in file order, letting each chunk
 * populate the Actor through this loader, and afterwards gives every triangle surface name that
 * lacks one a default surface. While filling, chunks query the loader through a cursor over the
 * list, the current layer's range, the last chunk filled for each identifier, the last UV map
 * applied and a running polygon number. Each lookup resets the cursor to the chunk being filled.
 */
#include "lwloader/LWLoader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <utility>

#include "Actor.h"
#include "Log.h"
#include "ResourceFile.h"
#include "ResourceLoader.h"
#include "StringUtil.h"
#include "Surface.h"
#include "lwloader/LWChunk.h"
#include "lwloader/LWClipChunk.h"
#include "lwloader/LWLayerChunk.h"
#include "lwloader/LWLoaderException.h"
#include "lwloader/LWPointsChunk.h"
#include "lwloader/LWPolygonsChunk.h"
#include "lwloader/LWPtagChunk.h"
#include "lwloader/LWReader.h"
#include "lwloader/LWSurfChunk.h"
#include "lwloader/LWTagsChunk.h"
#include "lwloader/LWVmadChunk.h"
#include "lwloader/LWVmapChunk.h"

static LogSourceRegistration logSourceRegistration(LOG_SOURCE);

namespace {
const char* const source = "LWLoader";

// The loader's exception for input that cannot be read as an LWO2 object: the code's text, then
// the file and what is wrong with it.
LWLoaderException fileFailure(int code, const std::string& name, const std::string& detail)
{
    LWLoaderException failure(source, code);
    failure.appendMessage(" File " + quoted(name) + ": " + detail + ".");
    return failure;
}

void logError(const std::string& text)
{
    KELVO_LOG(LogLevel::error) << text << logEnd;
}

// The object file, opened; the loader's exception when it cannot be.
ResourceFile openObject(const std::string& name)
{
    Result<ResourceFile> opened = ResourceLoader::readResourceFile(name);
    if (!opened) {
        const std::string text = "loadObject() - LightWave object loading failed. Unable to open the resource. ";
        KELVO_LOG(LogLevel::error) << text << formatExceptionMessage("ResourceLoaderException", opened.failure()) << logEnd;
        throw LWLoaderException(source, text);
    }
    return std::move(*opened);
}
}

LWLoader::LWLoader(Actor* actor, Environment* environment)
    : environment(environment), actor(actor), cursor(0), currentChunk(0), currentLayer(noLayer), boneLayer(false),
      filling(false), nextPolygonNumber(0)
{
}

LWLoader::~LWLoader() = default;

void LWLoader::loadObject(const std::string& name)
{
    KELVO_LOG(LogLevel::debug) << "loadObject() - Opening LightWave file: " << clipped(name) << logEnd;

    // The input is read whole inside the inner block, so the resource file goes out of scope
    // before any chunk is parsed; the reader then owns the bytes.
    std::vector<uint8_t> bytes;
    {
        ResourceFile input = openObject(name);
        if (!input.readToEnd(bytes)) {
            // errno is taken straight after the failed read, before logging runs.
            const std::string cause = std::strerror(errno);
            logError("loadObject() - Failed to read the LightWave file " + quoted(name) + ": " + cause);
            throw fileFailure(LWLoaderException::corruptedFile, name, "reading failed (" + cause + ")");
        }
    }
    LWReader reader(name, std::move(bytes));

    int number;
    std::string text;
    // The length check comes first, so a file shorter than four bytes is reported as corrupted
    // rather than as an unknown format.
    if (reader.remaining() < 4) {
        logError("loadObject() - Failed to read LWO file id (\"FORM\").");
        throw fileFailure(LWLoaderException::corruptedFile, name, "it is shorter than the \"FORM\" identifier");
    }
    // Four bytes that are not "FORM" (0xFF included) are another format, not a damaged LWO2 file.
    if (readChunkId(reader, number, text) != 4 || number != ID_FORM) {
        logError("loadObject() - Unknown file format (Not LWO/IFF?).");
        throw fileFailure(LWLoaderException::unknownFileFormat, name, "it does not begin with \"FORM\"");
    }
    uint32_t formLength;
    if (reader.readU4(formLength) != 4) {
        logError("loadObject() - Failed to read LWO file master length.");
        throw fileFailure(LWLoaderException::corruptedFile, name, "it ends inside the form length");
    }
    // A file that stops right after the form length is likewise reported as corrupted, not as a
    // wrong version.
    if (reader.remaining() < 4) {
        logError("loadObject() - Failed to read LWO file version.");
        throw fileFailure(LWLoaderException::corruptedFile, name, "it ends before the form type");
    }
    if (readChunkId(reader, number, text) != 4 || number != ID_LWO2) {
        logError("loadObject() - Unsupported file version.");
        // ID_END leaves the type out of the message; any other identifier is quoted.
        std::string type = number == ID_END ? "" : " " + quoted(text);
        throw fileFailure(LWLoaderException::unknownFileFormat, name, "its form type" + type + " is not \"LWO2\"");
    }
    // The form length counts the type field too; one too short to hold it cannot be right.
    if (formLength < 4) {
        logError("loadObject() - Invalid LWO file master length.");
        throw fileFailure(LWLoaderException::corruptedFile, name,
                          "the form length " + std::to_string(formLength) + " is shorter than its type field");
    }

    // The form type's four bytes are already consumed, so the chunks should fill the rest: a form
    // length of 1000 leaves 996.
    ChunkList read = readChunks(reader, formLength - 4);
    // State is replaced only after every chunk has been read, so a throw leaves the previously
    // loaded chunks and file name in place.
    chunks = std::move(read);
    fileName = name;
    cursor = currentChunk = 0;
    currentLayer = noLayer;
    boneLayer = false;
}

LWLoader::ChunkList LWLoader::readChunks(LWReader& reader, uint32_t expectedSize) const
{
    ChunkList read;
    uint64_t total = 0;
    for (;;) {
        const uint64_t start = reader.getPosition();
        int number;
        std::string text;
        const int64_t idBytes = readChunkId(reader, number, text);
        // Short identifier reads are counted too, since a partial identifier at the end is still
        // part of the byte total.
        total += static_cast<uint64_t>(idBytes);
        // Reading goes on to the end of the input, past the form length; only then is the count
        // compared with it. The last chunk's pad byte may be missing.
        if (idBytes < 4) {
            // The total is rounded up to even before the comparison, to allow for a missing final
            // pad byte. A total of 995 against 996 rounds to 996 and is accepted, while 994 stays
            // 994 and throws. A total past the form length is accepted.
            if (((total + 1) & ~static_cast<uint64_t>(1)) >= expectedSize)
                return read;
            LWLoaderException failure(source, "LWLoader::readChunks() - Bytecount (" + std::to_string(total) +
                                                  ") vs. filesize (" + std::to_string(expectedSize) +
                                                  ") mismatch, possibly corrupted file.");
            failure.appendMessage(" File " + quoted(reader.getName()) + ": it ends before its form length.");
            throw failure;
        }

        // Chunk kinds createChunk does not know are skipped by size, but their bytes still count
        // toward the total.
        std::unique_ptr<LWChunk> chunk = createChunk(number);
        int64_t bytes;
        if (chunk) {
            chunk->setIdString(text);
            bytes = chunk->read(reader);
        } else {
            bytes = readNullChunk(reader);
        }
        // A negative count is a failed read; the error names the chunk, the byte offset where its
        // identifier began and the reader's own failure text.
        if (bytes < 0) {
            logError("LWLoader::readChunks() - Possible silent error detected!");
            throw fileFailure(LWLoaderException::corruptedFile, reader.getName(),
                              "chunk " + quoted(text) + " at byte " + std::to_string(start) + ": " + reader.getFailure());
        }
        total += static_cast<uint64_t>(bytes);
        if (chunk)
            read.push_back(std::move(chunk));
    }
}

// Skips a chunk the loader does not keep: its U4 size, then that many bytes, then a pad byte after
// an odd size. It returns 4 + size plus whatever readPad reports, so a size of 7 gives 11 plus the
// pad.
int64_t LWLoader::readNullChunk(LWReader& reader) const
{
    uint32_t size;
    if (reader.readU4(size) != 4) {
        logError("readNullChunk() - Failed to chunk size.");
        return READ_FAILED;
    }
    if (reader.skip(size) != size) {
        logError("readNullChunk() - Seek error. Failed to skip the chunk.");
        return READ_FAILED;
    }
    int64_t count = 4 + static_cast<int64_t>(size);
    if (size % 2 == 1)
        count += reader.readPad();
    return count;
}

// Nine chunk kinds are kept; every other identifier yields null, and readChunks then skips that
// chunk.
std::unique_ptr<LWChunk> LWLoader::createChunk(int number) const
{
    switch (number) {
    case ID_PNTS: return std::make_unique<LWPointsChunk>();
    case ID_POLS: return std::make_unique<LWPolygonsChunk>();
    case ID_TAGS: return std::make_unique<LWTagsChunk>();
    case ID_LAYR: return std::make_unique<LWLayerChunk>();
    case ID_PTAG: return std::make_unique<LWPtagChunk>();
    case ID_VMAP: return std::make_unique<LWVmapChunk>();
    case ID_VMAD: return std::make_unique<LWVmadChunk>();
    case ID_CLIP: return std::make_unique<LWClipChunk>();
    case ID_SURF: return std::make_unique<LWSurfChunk>();
    default:
        return nullptr;
    }
}

void LWLoader::fillObject(Actor* target)
{
    // Cleared on every way out, so lookups outside a fill walk the list.
    struct FillScope {
        LWLoader& loader;
        explicit FillScope(LWLoader& loader) : loader(loader)
        {
            // Every fill starts with no chunks recorded as applied, no UV map noted and polygon
            // numbering from 0.
            loader.lastApplied.clear();
            loader.lastUVMap.reset();
            loader.filling = true;
            loader.nextPolygonNumber = 0;
        }
        ~FillScope()
        {
            loader.filling = false;
            loader.lastApplied.clear();
            loader.lastUVMap.reset();
        }
    } scope(*this);
    // Chunks before the first LAYR chunk form an unnamed layer that starts at index 0.
    enterLayer(noLayer);
    std::string id;
    try {
        for (size_t p = 0; p < chunks.size(); ++p) {
            LWChunk& chunk = *chunks[p];
            id = chunk.getIdString();
            // The layer is entered before its LAYR chunk is filled, so that chunk already sees
            // itself as the current layer.
            if (chunk.getId() == ID_LAYR)
                enterLayer(p);
            // Any chunk but a SURF chunk may add what a map applies to.
            if (chunk.getId() != ID_SURF)
                lastUVMap.reset();
            // Cursor lookups made by the chunk start from its own position.
            cursor = currentChunk = p;
            KELVO_LOG(LogLevel::debug) << "fillObject() - Populating Actor with " << quoted(id)
                         << " chunk." << logEnd;
            chunk.fillObject(target, this);
            // Recorded only after the chunk is filled, so a chunk asking previousChunkWithId for
            // its own identifier gets the previous one, not itself.
            lastApplied[chunk.getId()] = p;
        }
    } catch (const LWLoaderException& e) {
        throw LWLoaderException(source, "LWLoader::FillObject() - Unable to populate Actor with Chunk " + quoted(id) +
                                            ".  Cause: " + e.getMessage());
    } catch (const std::exception& e) {
        throw LWLoaderException(source, "LWLoader::FillObject() - Unable to populate Actor with Chunk " + quoted(id) +
                                            ".  Cause: " + e.what());
    } catch (...) {
        throw LWLoaderException(source, "LWLoader::FillObject() - Unable to populate Actor with Chunk " + quoted(id) +
                                            ". Unknown Cause!");
    }
    // Polygons no SURF tag names, and polygons tagged with a surface no SURF chunk describes, draw
    // with a default surface, as LightWave draws them: without one, the actor could not be drawn at
    // all. Triangles of one tag share one name, so a run of them is looked up once.
    if (!target)
        return;
    Factory<Surface>& surfaces = target->getSurfaces();
    const std::string* previous = nullptr;
    // previous points at the last name checked, so only a change of name leads to a lookup. Tags
    // A, A, B, A look up A, B, A; the second A already exists by then.
    for (const auto& entry : target->getTriangles()) {
        const std::string& name = entry.second.getSurfaceName();
        if (previous && name == *previous)
            continue;
        previous = &name;
        if (surfaces.exists(name))
            continue;
        // Untagged polygons get a default surface without a warning.
        if (!name.empty())
            KELVO_LOG(LogLevel::warning) << "fillObject() - File " << quoted(fileName)
                                         << ": polygons are tagged with the surface " << quoted(name)
                                         << ", which no SURF chunk describes; they draw with a default surface." << logEnd;
        surfaces.create(name, target->getEnvironment());
    }
}

// Returns false, recording nothing, when the name matches the map noted last. fillObject clears
// the note at every non-SURF chunk, so two SURF chunks in a row naming uv1 apply it once, while a
// chunk between them makes it apply again.
bool LWLoader::noteUVMapApplied(const std::string& name)
{
    // Only the map applied last is certain to hold: another map applied since may have set the
    // same points' coordinates over it.
    if (lastUVMap == name)
        return false;
    lastUVMap = name;
    return true;
}

// Hands out consecutive polygon numbers across chunks: with the counter at 10, a count of 5
// returns 10 and leaves 15 for the next caller.
int LWLoader::takePolygonNumbers(int count)
{
    const int first = nextPolygonNumber;
    nextPolygonNumber += count;
    return first;
}

void LWLoader::resetCursor()
{
    cursor = currentChunk;
}

// Steps the cursor back one chunk; at the first chunk it returns null and leaves the cursor where
// it is.
LWChunk* LWLoader::previousChunk()
{
    if (chunks.empty() || cursor == 0)
        return nullptr;
    --cursor;
    return chunks[cursor].get();
}

// The check also covers an empty list. At the last chunk it returns null with the cursor
// unchanged.
LWChunk* LWLoader::nextChunk()
{
    if (cursor + 1 >= chunks.size())
        return nullptr;
    ++cursor;
    return chunks[cursor].get();
}

// The range runs from the chunk after the current LAYR chunk, or from 0 with no layer, up to the
// next LAYR chunk or the end. For LAYR, PNTS, POLS, LAYR, PNTS with layer 0 current, it gives
// first 1 and last 3.
void LWLoader::layerRange(size_t& first, size_t& last) const
{
    first = currentLayer == noLayer ? 0 : currentLayer + 1;
    last = first;
    while (last < chunks.size() && chunks[last]->getId() != ID_LAYR)
        ++last;
}

// Any POLS chunk of bone type in the layer's range marks the layer as bones. The warning about a
// mesh beside bones is given only during a fill.
void LWLoader::enterLayer(size_t layer)
{
    currentLayer = layer;
    size_t first, last;
    layerRange(first, last);
    boneLayer = false;
    bool otherPolygons = false;
    for (size_t p = first; p < last; ++p) {
        if (chunks[p]->getId() != ID_POLS)
            continue;
        if (chunks[p]->getPolygonType() == ID_BONE)
            boneLayer = true;
        else
            otherPolygons = true;
    }
    // A layer with bones is read as a skeleton only: a mesh sharing it is not drawn, and its
    // points are not even added, which would otherwise pass without a word.
    if (filling && boneLayer && otherPolygons)
        KELVO_LOG(LogLevel::warning) << "fillObject() - LightWave object " << quoted(fileName) << ": layer "
                                     << toString(getLayerNumber())
                                     << " holds bone polygons beside its mesh's polygons, so the whole layer is read "
                                        "as bones and its mesh is not drawn: bones need a layer of their own."
                                     << logEnd;
}

bool LWLoader::isBoneLayer()
{
    resetCursor();
    return boneLayer;
}

// During a fill, the answer is the chunk last filled with that identifier, in any layer. Outside a
// fill, it walks back from the current chunk, excluding that chunk itself. Either way the cursor
// ends at the current chunk.
LWChunk* LWLoader::previousChunkWithId(int number)
{
    resetCursor();
    if (filling) {
        const auto found = lastApplied.find(number);
        return found == lastApplied.end() ? nullptr : chunks[found->second].get();
    }
    for (LWChunk* chunk = previousChunk(); chunk; chunk = previousChunk()) {
        if (chunk->getId() == number) {
            resetCursor();
            return chunk;
        }
    }
    resetCursor();
    return nullptr;
}

// With no layer entered, the number is 0.
int LWLoader::getLayerNumber() const
{
    return currentLayer == noLayer ? 0 : chunks[currentLayer]->getLayerNumber();
}

// Searches the whole list, or only the current layer's range when fromLayer is set, returning
// matches in file order.
std::vector<LWChunk*> LWLoader::findChunks(int number, bool fromLayer)
{
    size_t first = 0, last = chunks.size();
    if (fromLayer)
        layerRange(first, last);
    std::vector<LWChunk*> found;
    for (size_t p = first; p < last; ++p) {
        if (chunks[p]->getId() == number)
            found.push_back(chunks[p].get());
    }
    resetCursor();
    return found;
}
