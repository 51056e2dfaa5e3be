#ifndef KELVO_JPEGLOADER_H
#define KELVO_JPEGLOADER_H

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "Exception.h"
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

    // Asked for bytes before the loader allocates them, for the file's contents and then for the
    // picture's pixels; false stops the load.
    using MemoryAdmission = std::function<bool(uint64_t bytes)>;

    // The picture in file (a resource name); for a file that cannot be opened or decoded, or a
    // picture there is no memory for, the message of the JPEGLoaderException the constructor throws,
    // logged as an error. Safe on any thread that keeps its log lines back (LogDeferral); admit,
    // when given, may stop the load before the file is read or the pixels are allocated, and stop,
    // once set, stops the decode at its next group of rows: either with a failure that is not
    // logged.
    static Result<JPEGLoader> load(const std::string& file, bool greyscale, const MemoryAdmission& admit = nullptr,
                                   const std::atomic<bool>* stop = nullptr);
    // The same, throwing JPEGLoaderException.
    JPEGLoader(const std::string& file, bool greyscale);
    JPEGLoader(JPEGLoader&&) = default;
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
    struct FreeDeleter {
        void operator()(unsigned char* p) const { std::free(p); }
    };
    using Pixels = std::unique_ptr<unsigned char, FreeDeleter>;

    JPEGLoader(Pixels pixels, uint16_t width, uint16_t height, uint16_t components, bool greyscale);

    uint16_t width;
    uint16_t height;
    uint16_t components;
    uint32_t size;
    Pixels pixels;  // size bytes from the C allocator
    bool greyscale;
};

#endif
