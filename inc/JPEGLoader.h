#ifndef KELVO_JPEGLOADER_H
#define KELVO_JPEGLOADER_H

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Exception.h"
#include "PixelBuffer.h"
#include "ResourceFile.h"
#include "Result.h"

class JPEGLoaderException : public Exception {
public:
    explicit JPEGLoaderException(const std::string& message);
};

// One JPEG resource decoded into packed rows, top row first: four bytes R, G, B and an opaque alpha
// of 255 a pixel, the layout of an RGBA texture, or one byte of luminance when greyscale output was
// asked for. Lives as long as its caller needs the
// pixels; the file is closed again before the picture is returned.
class JPEGLoader {
public:
    // Images above this many pixels are refused before anything is allocated for them.
    static constexpr uint64_t maximumPixels = 64ull * 1024 * 1024;

    class Steps;

    // The picture in file (a resource name); for a file that cannot be opened or decoded, or a
    // picture there is no memory for, the message of the JPEGLoaderException the constructor throws,
    // logged as an error. Safe on any thread that keeps its log lines back (LogDeferral).
    static Result<JPEGLoader> load(const std::string& file, bool greyscale);
    // The same, throwing JPEGLoaderException.
    JPEGLoader(const std::string& file, bool greyscale);
    JPEGLoader(JPEGLoader&&) = default;
    JPEGLoader& operator=(JPEGLoader&&) = default;
    ~JPEGLoader();
    JPEGLoader(const JPEGLoader&) = delete;
    JPEGLoader& operator=(const JPEGLoader&) = delete;

    uint16_t getWidth() const { return width; }
    uint16_t getHeight() const { return height; }
    uint16_t getComponents() const { return components; }  // bytes a pixel: 4 or 1
    uint32_t getSize() const { return size; }               // width × height × components
    const unsigned char* getPixels() const { return pixels.get(); }
    unsigned char* getPixels() { return pixels.get(); }
    bool isGreyscale() const { return greyscale; }

private:
    JPEGLoader(PixelBuffer pixels, uint16_t width, uint16_t height, uint16_t components, bool greyscale);

    uint16_t width;
    uint16_t height;
    uint16_t components;
    uint32_t size;
    PixelBuffer pixels;  // size bytes
    bool greyscale;
};



// One picture's load in the steps that allocate, for a caller that weighs each step's memory
// before it runs it (JPEGBatch): the file opened, then read with its header, then decompressed.
// The two steps in the library each run inside a guard of their own against its fatal errors, and
// whatever the caller does between steps runs outside both. A step that fails ends the load:
// take() then gives the failure that JPEGLoader::load returns, logged as load logs it.
class JPEGLoader::Steps {
public:
    // The pixels are kept in memory from source (mapped pages on a worker thread).
    Steps(std::string file, bool greyscale, PixelBuffer::Source source = PixelBuffer::Source::heap);
    ~Steps();
    Steps(const Steps&) = delete;
    Steps& operator=(const Steps&) = delete;

    // Opens the file; false when it cannot be opened.
    bool open();
    // The most that reading the file and its header allocates: the file's bytes, held until the
    // picture is decompressed, and the library's tables. After open.
    uint64_t headerBytes() const;
    // Reads the file and its header and checks the picture against the loader's limits; false
    // when the file is refused or the library fails.
    bool readHeader();
    // The most that decompressing allocates beyond that, from the header: the library's working rows, its
    // coefficients of the whole picture for a file of several scans (a progressive one), and the
    // pixels. After readHeader.
    uint64_t decompressionBytes() const { return decompressionSize; }
    // Decompresses and gives back the file's bytes and the library's memory; false on a failure.
    // stop, once set, ends it at its next group of rows with a failure that is not logged.
    bool decompress(const std::atomic<bool>* stop = nullptr);
    // The picture once decompressed, or the failure of the step that failed. Called once.
    Result<JPEGLoader> take();

    struct State;  // the library's, in the loader's source alone

private:
    void fail(const std::string& why);

    const std::string file;
    const bool greyscale;
    const PixelBuffer::Source source;
    std::unique_ptr<State> state;        // the library's, set up by readHeader
    std::optional<ResourceFile> input;   // from open to readHeader
    SourcedBytes bytes;                  // the file, from readHeader to decompress
    uint64_t fileSize = 0;               // bytes
    uint64_t decompressionSize = 0;      // bytes
    std::optional<Failure> failure;      // of the step that failed
    bool decompressed = false;
};

#endif
