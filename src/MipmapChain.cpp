#include "MipmapChain.h"

#include <cstdint>
#include <cstring>

namespace {
bool isPowerOfTwo(int value)
{
    return value > 0 && (value & (value - 1)) == 0;
}

// The level after a width × height level of RGBA pixels (both at least 2), each pixel the rounded
// mean of its 2 × 2 box. Two pixels are read as one 64-bit word and their bytes summed in 16-bit
// lanes, the even bytes (red, blue) apart from the odd ones (green, alpha): a lane holds at most
// 4 × 255 + 2, so nothing carries into the next.
void halveRGBA(const unsigned char* source, int width, int height, unsigned char* target)
{
    const size_t row = static_cast<size_t>(width) * 4;
    const uint64_t evenBytes = 0x00FF00FF00FF00FFull;
    const uint32_t lanes = 0x00FF00FFu;
    const uint32_t rounding = 0x00020002u;
    for (int y = 0; y < height / 2; ++y) {
        const unsigned char* top = source + 2 * y * row;
        const unsigned char* bottom = top + row;
        for (int x = 0; x < width / 2; ++x) {
            uint64_t above;
            uint64_t below;
            std::memcpy(&above, top + 8 * x, sizeof above);
            std::memcpy(&below, bottom + 8 * x, sizeof below);
            // Each lane of a column pair's sum, then the two pixels of the word added together.
            const uint64_t even = (above & evenBytes) + (below & evenBytes);
            const uint64_t odd = ((above >> 8) & evenBytes) + ((below >> 8) & evenBytes);
            const uint32_t evenMean = ((static_cast<uint32_t>(even) + static_cast<uint32_t>(even >> 32) + rounding) >> 2) & lanes;
            const uint32_t oddMean = ((static_cast<uint32_t>(odd) + static_cast<uint32_t>(odd >> 32) + rounding) >> 2) & lanes;
            const uint32_t mean = evenMean | oddMean << 8;
            std::memcpy(target + 4 * x, &mean, sizeof mean);
        }
        target += row / 2;
    }
}

// The next level of a mipmap chain of packed pixels of components bytes each, width × height
// (powers of two, not both 1), averaged as GLU averages: the rounded mean of a 2 × 2 box, or in a
// level one pixel wide or high the truncated mean of a pair.
void halve(const unsigned char* source, int width, int height, int components, unsigned char* target)
{
    if (width == 1 || height == 1) {
        const size_t pairs = static_cast<size_t>(width == 1 ? height : width) / 2;
        for (size_t i = 0; i < pairs; ++i) {
            const unsigned char* pair = source + i * 2 * components;
            for (int k = 0; k < components; ++k)
                *target++ = static_cast<unsigned char>((pair[k] + pair[k + components]) / 2);
        }
        return;
    }
    if (components == 4) {
        halveRGBA(source, width, height, target);
        return;
    }
    const size_t row = static_cast<size_t>(width) * components;
    for (int y = 0; y < height / 2; ++y) {
        const unsigned char* top = source + 2 * y * row;
        const unsigned char* bottom = top + row;
        for (int x = 0; x < width / 2; ++x) {
            for (int k = 0; k < components; ++k)
                *target++ = static_cast<unsigned char>(
                    (top[k] + top[k + components] + bottom[k] + bottom[k + components] + 2) / 4);
            top += 2 * components;
            bottom += 2 * components;
        }
    }
}
}

bool MipmapChain::covers(int width, int height)
{
    return isPowerOfTwo(width) && isPowerOfTwo(height);
}

namespace {
// The offset of each level after the first, one after the other, and their bytes in all.
size_t levelOffsets(int width, int height, int components, std::vector<size_t>* offsets)
{
    size_t total = 0;
    for (int w = width, h = height; w > 1 || h > 1;) {
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
        if (offsets)
            offsets->push_back(total);
        total += static_cast<size_t>(w) * h * components;
    }
    return total;
}
}

size_t MipmapChain::byteCountFor(int width, int height, int components)
{
    return levelOffsets(width, height, components, nullptr);
}

MipmapChain::MipmapChain(const unsigned char* pixels, int width, int height, int components,
                         PixelBuffer::Source source)
    : width(width), height(height), components(components)
{
    bytes = PixelBuffer(levelOffsets(width, height, components, &offsets), source);
    const unsigned char* above = pixels;  // the level each is halved from
    int w = width;
    int h = height;
    for (size_t level = 0; level < offsets.size(); ++level) {
        unsigned char* next = bytes.get() + offsets[level];
        halve(above, w, h, components, next);
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
        above = next;
    }
}
