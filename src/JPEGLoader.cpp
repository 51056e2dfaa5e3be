#include "JPEGLoader.h"

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>
// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>
#include <jerror.h>

#include "Log.h"
#include "ResourceFile.h"
#include "ResourceLoader.h"
#include "StringUtil.h"

static LogSourceRegistration logSourceRegistration(LOG_SOURCE);

JPEGLoaderException::JPEGLoaderException(const std::string& message)
{
    addSource("JPEGLoaderException");
    appendMessage(message);
}

namespace {
// The scans of a file and the 8 × 8 blocks they cover in all.
struct ScanWork {
    int scans;
    uint64_t blocks;
};

// Handed to the library as its error manager: the standard manager first, so the library sees an
// ordinary one, then where a fatal error jumps to and the text it leaves behind.
struct JPEGErrorManager {
    jpeg_error_mgr standard;
    jmp_buf jumpTarget;
    char message[JMSG_LENGTH_MAX];
    const std::atomic<bool>* stop;  // set by whoever no longer needs the picture; null: never
    bool stopped;                   // the decode ended because stop was set
    ScanWork work;                  // the scans the library has begun, and their blocks
};

// Rows asked of the library at a time: the most a group of blocks makes (two blocks of 8 rows
// high, where colour is kept at half the vertical resolution).
const JDIMENSION ROWS_PER_READ = 16;

// Scans a progressive file may have, as TurboJPEG allows. Each scan walks every block of the
// image again, so a file of thousands of tiny scans would take many seconds to decode.
const int MAXIMUM_SCANS = 500;
// Blocks of 8 × 8 pixels all the scans of a file may cover together: about twenty passes over the
// largest colour picture taken (maximumPixels, its colour kept at half resolution), where real
// progressive files have 6 to 20 scans.
const uint64_t MAXIMUM_SCANNED_BLOCKS = uint64_t{1} << 25;

ScanWork countScanWork(const SourcedBytes& bytes);
bool refuseScanWork(const ScanWork& work, char (&text)[JMSG_LENGTH_MAX]);

// Replaces the library's error_exit, which would end the process. Never returns to the library.
void jpegErrorExit(j_common_ptr info)
{
    JPEGErrorManager* manager = reinterpret_cast<JPEGErrorManager*>(info->err);
    manager->standard.format_message(info, manager->message);
    std::longjmp(manager->jumpTarget, 1);
}

// Replaces the library's output_message, which writes to standard error: its warnings (a file
// cut short, corrupt data) go to the engine log instead.
void jpegOutputMessage(j_common_ptr info)
{
    char text[JMSG_LENGTH_MAX];
    info->err->format_message(info, text);
    try {
        KELVO_LOG(LogLevel::warning) << "JPEGLoader() - " << text << "." << logEnd;
    } catch (...) {
        // Nothing may unwind through the library's C frames; the warning is lost.
    }
}

// Called by the library as it reads, at least once for every group of rows; stops a file whose
// scans, as the library reads them, go beyond the limits, and a decode whose picture is no longer
// wanted.
void jpegProgress(j_common_ptr info)
{
    if (!info->is_decompressor)
        return;
    JPEGErrorManager* errors = reinterpret_cast<JPEGErrorManager*>(info->err);
    if (errors->stop && errors->stop->load(std::memory_order_relaxed)) {
        errors->stopped = true;
        std::longjmp(errors->jumpTarget, 1);
    }
    const jpeg_decompress_struct* decompressor = reinterpret_cast<j_decompress_ptr>(info);
    if (decompressor->input_scan_number == errors->work.scans)
        return;
    // A scan begun since the last call.
    errors->work.scans = decompressor->input_scan_number;
    for (int c = 0; c < decompressor->comps_in_scan; ++c)
        errors->work.blocks += static_cast<uint64_t>(decompressor->cur_comp_info[c]->width_in_blocks) *
                               decompressor->cur_comp_info[c]->height_in_blocks;
    if (refuseScanWork(errors->work, errors->message))
        std::longjmp(errors->jumpTarget, 1);
}

// Fewest bits of Huffman-coded data that one 8 × 8 block of a complete file takes: in a
// sequential scan a DC difference and an end-of-block code of at least one bit each; in a
// progressive file at least the DC difference of its first DC scan.
const uint64_t SEQUENTIAL_BITS_PER_BLOCK = 2;
const uint64_t PROGRESSIVE_BITS_PER_BLOCK = 1;
// A file is refused only when its data is under this fraction of that least amount: the library
// pads a file cut short with grey, which is right for a cut file with much of its data, but a few
// bytes declaring a picture of millions of blocks would cost seconds and hundreds of MB.
const uint64_t SHORTFALL_FACTOR = 8;

// Whether the data left after the first scan header (bytes) is far too little for the blocks the
// header declares. Arithmetic-coded data can code a flat block in a fraction of a bit, so no such
// bound holds for it and it is never refused here.
bool farTooShort(const jpeg_decompress_struct& info, uint64_t bytes)
{
    if (info.arith_code)
        return false;
    uint64_t blocks = 0;
    for (int c = 0; c < info.num_components; ++c)
        blocks += static_cast<uint64_t>(info.comp_info[c].width_in_blocks) * info.comp_info[c].height_in_blocks;
    const uint64_t leastBits = blocks * (info.progressive_mode ? PROGRESSIVE_BITS_PER_BLOCK : SEQUENTIAL_BITS_PER_BLOCK);
    return bytes * 8 * SHORTFALL_FACTOR < leastBits;
}

enum StepResult { done, libraryError, tooLarge, tooShort, outOfMemory, stopped };

// Rows the library works on at once beyond the pixels it hands over, per component and pixel
// across: its sample rows for a group of blocks with the rows above and below it (a context for
// smoothing), and its colour conversion's. Generous: the figure bounds what a worker is admitted.
const uint64_t WORKING_ROWS = 64;
// The library's tables and its state as it reads the header.
const uint64_t LIBRARY_STATE_BYTES = 64 * 1024;
// Bytes of one 8 × 8 block of coefficients.
const uint64_t BLOCK_BYTES = 64 * sizeof(JCOEF);
}

namespace {
// The library's coefficients of a whole picture (one array per component, for a file of several
// scans), kept in mapped pages instead of the library's heap blocks when the picture is decoded on a
// worker thread: the largest memory of a progressive decode, which a worker's heap arena would
// keep after the decode. The library reaches the arrays through its memory manager's methods
// alone, so these replace the methods for such arrays.
struct CoefficientArray {
    JBLOCKARRAY rows;      // into bytes, from the library's image pool
    unsigned char* bytes;  // from PixelBuffer::allocate, pages for large arrays
    size_t size;           // bytes
    JDIMENSION blocksPerRow;
    JDIMENSION rowCount;
};

struct MappedCoefficients {
    CoefficientArray arrays[MAX_COMPONENTS];
    int count;
    void (*libraryRealize)(j_common_ptr);
    void (*libraryFreePool)(j_common_ptr, int);
    void (*librarySelfDestruct)(j_common_ptr);
};

MappedCoefficients* mappedCoefficients(j_common_ptr info)
{
    return static_cast<MappedCoefficients*>(info->client_data);
}

void releaseCoefficients(MappedCoefficients* coefficients)
{
    for (int i = 0; i < coefficients->count; ++i)
        PixelBuffer::release(coefficients->arrays[i].bytes, coefficients->arrays[i].size,
                             PixelBuffer::Source::pagesWhenLarge);
    coefficients->count = 0;
}

jvirt_barray_ptr requestCoefficients(j_common_ptr info, int, boolean, JDIMENSION blocksPerRow, JDIMENSION rowCount,
                                     JDIMENSION)
{
    MappedCoefficients* coefficients = mappedCoefficients(info);
    if (coefficients->count == MAX_COMPONENTS) {
        info->err->msg_code = JERR_OUT_OF_MEMORY;
        (*info->err->error_exit)(info);
    }
    CoefficientArray& array = coefficients->arrays[coefficients->count++];
    array = CoefficientArray{nullptr, nullptr, 0, blocksPerRow, rowCount};
    return reinterpret_cast<jvirt_barray_ptr>(&array);
}

void realizeCoefficients(j_common_ptr info)
{
    MappedCoefficients* coefficients = mappedCoefficients(info);
    for (int i = 0; i < coefficients->count; ++i) {
        CoefficientArray& array = coefficients->arrays[i];
        if (array.bytes)
            continue;
        const size_t rowBytes = static_cast<size_t>(array.blocksPerRow) * sizeof(JBLOCK);
        array.size = rowBytes * array.rowCount;
        array.bytes = PixelBuffer::allocate(array.size, PixelBuffer::Source::pagesWhenLarge);
        if (!array.bytes) {
            info->err->msg_code = JERR_OUT_OF_MEMORY;
            (*info->err->error_exit)(info);
        }
        // The library expects them cleared; small arrays come from the heap.
        std::memset(array.bytes, 0, array.size);
        array.rows = static_cast<JBLOCKARRAY>(
            (*info->mem->alloc_small)(info, JPOOL_IMAGE, sizeof(JBLOCKROW) * std::max<JDIMENSION>(array.rowCount, 1)));
        for (JDIMENSION row = 0; row < array.rowCount; ++row)
            array.rows[row] = reinterpret_cast<JBLOCKROW>(array.bytes + rowBytes * row);
    }
    coefficients->libraryRealize(info);
}

JBLOCKARRAY accessCoefficients(j_common_ptr, jvirt_barray_ptr array, JDIMENSION firstRow, JDIMENSION, boolean)
{
    return reinterpret_cast<CoefficientArray*>(array)->rows + firstRow;
}

void freeCoefficientPool(j_common_ptr info, int pool)
{
    MappedCoefficients* coefficients = mappedCoefficients(info);
    if (pool == JPOOL_IMAGE)
        releaseCoefficients(coefficients);
    coefficients->libraryFreePool(info, pool);
}

void destroyWithCoefficients(j_common_ptr info)
{
    MappedCoefficients* coefficients = mappedCoefficients(info);
    releaseCoefficients(coefficients);
    coefficients->librarySelfDestruct(info);
}

// Puts the library's coefficient arrays of the decompressor info into mapped pages.
void mapCoefficients(jpeg_decompress_struct* info, MappedCoefficients* coefficients)
{
    jpeg_memory_mgr* memory = info->mem;
    coefficients->libraryRealize = memory->realize_virt_arrays;
    coefficients->libraryFreePool = memory->free_pool;
    coefficients->librarySelfDestruct = memory->self_destruct;
    info->client_data = coefficients;
    memory->request_virt_barray = requestCoefficients;
    memory->realize_virt_arrays = realizeCoefficients;
    memory->access_virt_barray = accessCoefficients;
    memory->free_pool = freeCoefficientPool;
    memory->self_destruct = destroyWithCoefficients;
}
}

// Everything the library touches lives here, outside the frames that call setjmp, so nothing a
// jump skips needs destroying and no variable changed after setjmp is lost by it.
struct JPEGLoader::Steps::State {
    jpeg_decompress_struct info;
    JPEGErrorManager error;
    jpeg_progress_mgr progress;
    MappedCoefficients coefficients;  // used for pixels not from the heap
    bool created;           // the decompressor exists and is to be destroyed
    unsigned char* pixels;  // from PixelBuffer::allocate; handed to the loader, or released
    uint64_t pixelBytes;
    JDIMENSION width;
    JDIMENSION height;
    int components;
    bool greyscale;
};

namespace {
using State = JPEGLoader::Steps::State;

// Plain C from here to the end of the two steps: no object with a destructor, no exception. On
// any result but done the decompressor is destroyed and no pixel buffer remains.
void destroy(State* state, PixelBuffer::Source source)
{
    if (state->created)
        jpeg_destroy_decompress(&state->info);
    state->created = false;
    PixelBuffer::release(state->pixels, state->pixelBytes, source);
    state->pixels = nullptr;
}

// The header step: the decompressor made over file, its header read and the picture checked,
// with work, the file's scans counted from its bytes before this step.
StepResult readHeaderGuarded(State* state, const SourcedBytes& file, const ScanWork& work, bool greyscale,
                             PixelBuffer::Source source)
{
    state->info.err = jpeg_std_error(&state->error.standard);
    state->error.standard.error_exit = jpegErrorExit;
    state->error.standard.output_message = jpegOutputMessage;
    state->progress.progress_monitor = jpegProgress;
    if (setjmp(state->error.jumpTarget)) {
        destroy(state, PixelBuffer::Source::heap);
        return libraryError;
    }
    jpeg_create_decompress(&state->info);
    state->created = true;
    if (source != PixelBuffer::Source::heap)
        mapCoefficients(&state->info, &state->coefficients);
    state->info.progress = &state->progress;
    jpeg_mem_src(&state->info, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&state->info, TRUE);
    // Colour comes out with an opaque alpha byte: the layout a texture is stored in, so that the
    // upload copies rows as they are instead of widening every pixel.
    state->info.out_color_space = greyscale ? JCS_GRAYSCALE : JCS_EXT_RGBA;

    // Default scaling keeps the output the size the header declares.
    state->width = state->info.image_width;
    state->height = state->info.image_height;
    StepResult refusal = done;
    if (static_cast<uint64_t>(state->width) * state->height > JPEGLoader::maximumPixels)
        refusal = tooLarge;
    // Checked before the library allocates anything for the picture or decodes a scan.
    else if (farTooShort(state->info, state->info.src->bytes_in_buffer))
        refusal = tooShort;
    else if (refuseScanWork(work, state->error.message))
        refusal = libraryError;
    if (refusal != done)
        destroy(state, PixelBuffer::Source::heap);
    return refusal;
}

// What decompressing the picture whose header state holds allocates at most, in bytes.
uint64_t decompressionEstimate(const jpeg_decompress_struct& info, bool greyscale)
{
    const uint64_t components = greyscale ? 1 : 4;
    uint64_t bytes = static_cast<uint64_t>(info.image_width) * info.image_height * components +
                     static_cast<uint64_t>(info.image_width) * (info.num_components + components) * WORKING_ROWS;
    // A file of several scans is decoded into coefficients of the whole picture first, each
    // component's rounded up to whole groups of blocks, before a row comes out.
    if (info.progressive_mode || info.comps_in_scan < info.num_components)
        for (int c = 0; c < info.num_components; ++c) {
            const jpeg_component_info& component = info.comp_info[c];
            const uint64_t across = (component.width_in_blocks + component.h_samp_factor - 1) /
                                    component.h_samp_factor * component.h_samp_factor;
            const uint64_t down = (component.height_in_blocks + component.v_samp_factor - 1) /
                                  component.v_samp_factor * component.v_samp_factor;
            bytes += across * down * BLOCK_BYTES;
        }
    return bytes;
}

// The decompression step, after readHeaderGuarded: the pixels allocated from source and filled.
StepResult decompressGuarded(State* state, PixelBuffer::Source source, const std::atomic<bool>* stop)
{
    state->error.stop = stop;
    if (setjmp(state->error.jumpTarget)) {
        destroy(state, source);
        return state->error.stopped ? stopped : libraryError;
    }
    jpeg_start_decompress(&state->info);
    state->width = state->info.output_width;
    state->height = state->info.output_height;
    state->components = state->info.output_components;
    state->greyscale = state->info.out_color_space == JCS_GRAYSCALE;
    const uint64_t stride = static_cast<uint64_t>(state->width) * state->components;
    if (static_cast<uint64_t>(state->width) * state->height > JPEGLoader::maximumPixels) {
        destroy(state, source);
        return tooLarge;
    }
    state->pixelBytes = stride * state->height;
    state->pixels = PixelBuffer::allocate(state->pixelBytes, source);
    if (!state->pixels) {
        // Not jpeg_finish_decompress: it would complain about the rows never read.
        destroy(state, source);
        return outOfMemory;
    }
    // Several rows a call: the library then hands over all the rows of a group of blocks it has
    // decoded at once rather than one per pass through its stages.
    JSAMPROW rows[ROWS_PER_READ];
    while (state->info.output_scanline < state->info.output_height) {
        const JDIMENSION first = state->info.output_scanline;
        const JDIMENSION count = std::min<JDIMENSION>(ROWS_PER_READ, state->info.output_height - first);
        for (JDIMENSION i = 0; i < count; ++i)
            rows[i] = state->pixels + stride * (first + i);
        // A memory source never suspends; should it, finishing below reports the missing rows.
        if (jpeg_read_scanlines(&state->info, rows, count) == 0)
            break;
    }
    jpeg_finish_decompress(&state->info);
    jpeg_destroy_decompress(&state->info);
    state->created = false;
    return done;
}

bool isFrameHeader(unsigned char marker)
{
    // Start-of-frame markers: 0xC0 to 0xCF but for the Huffman and arithmetic table markers and
    // the reserved one.
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// The 8 × 8 blocks of each component of the frame whose header's contents lie in bytes from
// segment to end, by component id, sized as the library sizes them: a component sampled at h of
// the largest horizontal factor spans width × h / largest pixels across, rounded up.
std::map<int, uint64_t> frameComponentBlocks(const SourcedBytes& bytes, size_t segment, size_t end)
{
    std::map<int, uint64_t> blocks;
    if (segment + 6 > end)
        return blocks;
    const uint64_t height = static_cast<uint64_t>(bytes[segment + 1]) << 8 | bytes[segment + 2];
    const uint64_t width = static_cast<uint64_t>(bytes[segment + 3]) << 8 | bytes[segment + 4];
    const size_t count = bytes[segment + 5];
    const size_t first = segment + 6;
    if (first + 3 * count > end)
        return blocks;
    uint64_t largestH = 1;
    uint64_t largestV = 1;
    for (size_t c = 0; c < count; ++c) {
        largestH = std::max<uint64_t>(largestH, bytes[first + 3 * c + 1] >> 4);
        largestV = std::max<uint64_t>(largestV, bytes[first + 3 * c + 1] & 0x0F);
    }
    for (size_t c = 0; c < count; ++c) {
        const uint64_t h = bytes[first + 3 * c + 1] >> 4;
        const uint64_t v = bytes[first + 3 * c + 1] & 0x0F;
        blocks[bytes[first + 3 * c]] = (width * h + 8 * largestH - 1) / (8 * largestH) *
                                       ((height * v + 8 * largestV - 1) / (8 * largestV));
    }
    return blocks;
}

// What decoding the file costs, counted from its markers without decoding: its scans (each
// start-of-scan segment and the entropy-coded data after it, up to the end-of-image marker) and
// the 8 × 8 blocks they cover, each scan those of the components it names. Every scan walks its
// blocks again, so a file of many scans over a large picture is refused before the library spends
// seconds on it; the progress monitor above stops the library itself should its reading of a
// damaged file differ.
ScanWork countScanWork(const SourcedBytes& bytes)
{
    ScanWork work{};
    std::map<int, uint64_t> componentBlocks;  // of each component of the frame, by its id
    const size_t size = bytes.size();
    size_t at = 2;  // past the start-of-image marker
    while (at + 1 < size) {
        if (bytes[at] != 0xFF) {
            ++at;
            continue;
        }
        const unsigned char marker = bytes[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0xD9)  // end of image
            break;
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        if (at + 3 >= size)
            break;
        const size_t length = static_cast<size_t>(bytes[at + 2]) << 8 | bytes[at + 3];
        const size_t segment = at + 4;  // the segment's contents after its length
        const size_t end = std::min(size, at + 2 + length);
        at += 2 + length;
        if (isFrameHeader(marker))
            componentBlocks = frameComponentBlocks(bytes, segment, end);
        if (marker != 0xDA)
            continue;
        ++work.scans;
        if (segment < end)
            for (size_t c = 0; c < bytes[segment] && segment + 1 + 2 * c < end; ++c) {
                const auto component = componentBlocks.find(bytes[segment + 1 + 2 * c]);
                if (component != componentBlocks.end())
                    work.blocks += component->second;
            }
        // Entropy-coded data ends at the first marker that is no stuffed byte or restart.
        while (at + 1 < size && !(bytes[at] == 0xFF && bytes[at + 1] != 0x00 &&
                                  (bytes[at + 1] < 0xD0 || bytes[at + 1] > 0xD7)))
            ++at;
    }
    return work;
}

// Whether work goes beyond either limit; the refusal's text is then written to text. Safe inside
// the library's frames: it neither throws nor allocates.
bool refuseScanWork(const ScanWork& work, char (&text)[JMSG_LENGTH_MAX])
{
    if (work.scans > MAXIMUM_SCANS) {
        std::snprintf(text, sizeof text, "too many scans, more than %d", MAXIMUM_SCANS);
        return true;
    }
    if (work.blocks <= MAXIMUM_SCANNED_BLOCKS)
        return false;
    std::snprintf(text, sizeof text,
                  "too many scans for its size: %d scans cover %llu blocks of 8x8 pixels in all, more than %llu",
                  work.scans, static_cast<unsigned long long>(work.blocks),
                  static_cast<unsigned long long>(MAXIMUM_SCANNED_BLOCKS));
    return true;
}

std::string tooLargeText(JDIMENSION width, JDIMENSION height)
{
    return "Image of " + ::toString(static_cast<int>(width)) + "x" + ::toString(static_cast<int>(height)) +
           " pixels is larger than the limit of " + ::toString(static_cast<int>(JPEGLoader::maximumPixels)) + " pixels";
}

// Files of at least this many bytes that are read for pixels not from the heap are mapped: a
// worker's arena would keep the largest file it read, and a flip-book's small files cost more to
// map than to keep.
const uint64_t MAPPED_FILE_BYTES = 256 * 1024;

// Where a file of size bytes is read to, for pixels from source.
PixelBuffer::Source fileSource(PixelBuffer::Source source, uint64_t size)
{
    return source == PixelBuffer::Source::heap || size < MAPPED_FILE_BYTES ? PixelBuffer::Source::heap
                                                                            : PixelBuffer::Source::pages;
}

// The failure of a load that was stopped; never logged.
std::string stoppedFailure(const std::string& file)
{
    return "JPEGLoader() - Loading \"" + file + "\" was stopped.";
}

// The message of the loader's exception for an image that cannot be opened, logged with the
// resource loader's message (cause).
std::string openFailure(const std::string& file, const std::string& cause)
{
    // Where the file was looked for and why it cannot be read, as the timeline and scene readers
    // say it; a file that turned readable since it failed to open is named all the same.
    const std::string path = ResourceLoader::joinedPath(file);
    std::string where = ResourceLoader::describeUnreadable(path);
    if (where.empty())
        where = "File \"" + path + "\" could not be opened.";
    std::string message =
        "JPEGLoader() - Can't open jpeg resource \"" + file + "\". Failed to open the resource. " + where;
    KELVO_LOG(LogLevel::error) << message << " " << formatExceptionMessage("ResourceLoaderException", cause) << logEnd;
    return message;
}
}

JPEGLoader::Steps::Steps(std::string file, bool greyscale, PixelBuffer::Source source)
    : file(std::move(file)), greyscale(greyscale), source(source), state(new State())
{
    std::memset(state.get(), 0, sizeof(State));
}

JPEGLoader::Steps::~Steps()
{
    destroy(state.get(), source);
}

bool JPEGLoader::Steps::open()
{
    Result<ResourceFile> opened = ResourceLoader::readResourceFile(file);
    if (!opened) {
        failure = Failure{openFailure(file, opened.failure())};
        return false;
    }
    input.emplace(std::move(*opened));
    fileSize = input->bytesLeft();
    bytes = SourcedBytes(PixelBuffer::Allocator{fileSource(source, fileSize)});
    return true;
}

uint64_t JPEGLoader::Steps::headerBytes() const
{
    // The read's room is a byte more than the file, so that its end shows.
    return fileSize + 1 + LIBRARY_STATE_BYTES;
}

void JPEGLoader::Steps::fail(const std::string& why)
{
    std::string message = "JPEGLoader() - Error while loading \"" + file + "\": " + why + ".";
    KELVO_LOG(LogLevel::error) << message << logEnd;
    failure = Failure{std::move(message)};
}

bool JPEGLoader::Steps::readHeader()
{
    const bool read = input->readToEnd(bytes);
    input.reset();
    if (!read) {
        fail("reading the file failed");
        return false;
    }
    // Counted out here: the count builds a map, which may throw, and nothing with a destructor
    // may stand in a frame the library can jump over.
    const ScanWork work = countScanWork(bytes);
    switch (readHeaderGuarded(state.get(), bytes, work, greyscale, source)) {
    case done:
        decompressionSize = decompressionEstimate(state->info, greyscale);
        return true;
    case tooLarge:
        fail(tooLargeText(state->width, state->height));
        return false;
    case tooShort:
        fail("File of " + std::to_string(bytes.size()) + " bytes is far too short for an image of " +
             ::toString(static_cast<int>(state->width)) + "x" + ::toString(static_cast<int>(state->height)) +
             " pixels");
        return false;
    default:
        fail(state->error.message);
        return false;
    }
}

bool JPEGLoader::Steps::decompress(const std::atomic<bool>* stop)
{
    const StepResult result = decompressGuarded(state.get(), source, stop);
    SourcedBytes().swap(bytes);
    switch (result) {
    case done:
        decompressed = true;
        return true;
    case outOfMemory:
        failure = Failure{"JPEGLoader() - Out of memory while allocating texture data."};
        return false;
    case stopped:
        failure = Failure{stoppedFailure(file)};
        return false;
    case tooLarge:
        fail(tooLargeText(state->width, state->height));
        return false;
    default:
        fail(state->error.message);
        return false;
    }
}

Result<JPEGLoader> JPEGLoader::Steps::take()
{
    if (!decompressed)
        return std::move(*failure);
    PixelBuffer pixels(std::exchange(state->pixels, nullptr), state->pixelBytes, source);
    return JPEGLoader(std::move(pixels), static_cast<uint16_t>(state->width), static_cast<uint16_t>(state->height),
                      static_cast<uint16_t>(state->components), state->greyscale);
}

Result<JPEGLoader> JPEGLoader::load(const std::string& file, bool greyscale)
{
    Steps steps(file, greyscale);
    if (steps.open() && steps.readHeader())
        steps.decompress();
    return steps.take();
}

JPEGLoader::JPEGLoader(const std::string& file, bool greyscale)
    : JPEGLoader(load(file, greyscale).orThrow<JPEGLoaderException>())
{
}

JPEGLoader::JPEGLoader(PixelBuffer pixels, uint16_t width, uint16_t height, uint16_t components, bool greyscale)
    : width(width), height(height), components(components),
      size(static_cast<uint32_t>(static_cast<uint64_t>(width) * height * components)), pixels(std::move(pixels)),
      greyscale(greyscale)
{
}

JPEGLoader::~JPEGLoader() = default;
