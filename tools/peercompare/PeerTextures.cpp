/*
 * Makes OpenGL textures in the current context, either from a JPEG file that libjpeg decodes or
 * from pixels a caller already holds, and deletes them all together. fromFile skips any path it
 * has seen, decodes the file to packed RGB rows and passes them to fromPixels. fromPixels records
 * every texture name it creates, so release can delete them in one call and then forget the paths.
 * pictureBeside turns a picture name that a model gives into a file in the model's own folder.
 */
#include "PeerTextures.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <csetjmp>
#include <cstdio>
#include <memory>

#include <jpeglib.h>

namespace {
struct JpegFailure {
    jpeg_error_mgr standard;
    std::jmp_buf back;
};

// libjpeg's default error exit ends the process, so this jumps back into decodeJpeg instead. The
// cast holds because JpegFailure begins with the jpeg_error_mgr that info->err points at.
void failJpeg(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegFailure*>(info->err)->back, 1);
}

// The RGB rows of the JPEG at path; empty when it cannot be decoded.
std::vector<unsigned char> decodeJpeg(const std::string& path, int& width, int& height)
{
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file)
        return {};
    jpeg_decompress_struct info;
    JpegFailure failure;
    info.err = jpeg_std_error(&failure.standard);
    failure.standard.error_exit = failJpeg;
    std::vector<unsigned char> pixels;
    // setjmp returns nonzero only when failJpeg jumps back here; the decompressor is then
    // destroyed and a bad or truncated file yields no pixels.
    if (setjmp(failure.back)) {
        jpeg_destroy_decompress(&info);
        return {};
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file.get());
    jpeg_read_header(&info, TRUE);
    // Requesting RGB converts greyscale or YCbCr input to the three bytes per pixel that the row
    // arithmetic below assumes.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    width = static_cast<int>(info.output_width);
    height = static_cast<int>(info.output_height);
    pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    while (info.output_scanline < info.output_height) {
        // For example, scanline 2 of a 128-wide picture starts 2 × 128 × 3 = 768 bytes in.
        JSAMPROW row = pixels.data() + static_cast<size_t>(info.output_scanline) * static_cast<size_t>(width) * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return pixels;
}
}

void PeerTextures::fromFile(const std::string& path)
{
    // A repeated path returns here even when its first decode failed, so a missing picture is
    // tried only once per release.
    if (!files.insert(path).second)
        return;
    int width = 0, height = 0;
    const std::vector<unsigned char> pixels = decodeJpeg(path, width, height);
    if (!pixels.empty())
        fromPixels(width, height, 3, pixels.data());
}

void PeerTextures::fromPixels(int width, int height, int components, const unsigned char* pixels)
{
    const GLenum format = components == 1 ? GL_LUMINANCE : components == 4 ? GL_RGBA : GL_RGB;
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    // The rows are packed with no padding, so a row of width 5 in RGB is 15 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA8, width, height, format, GL_UNSIGNED_BYTE, pixels);
    names.push_back(name);
}

void PeerTextures::release()
{
    if (!names.empty())
        glDeleteTextures(static_cast<GLsizei>(names.size()), names.data());
    names.clear();
    files.clear();
}

std::string pictureBeside(const std::string& model, const std::string& picture)
{
    const size_t folderEnd = model.find_last_of('/');
    const std::string folder = folderEnd == std::string::npos ? "" : model.substr(0, folderEnd + 1);
    // For example, model "data/crate.3ds" and picture "C:\tex\crate.jpg" give folder "data/" and
    // name "crate.jpg", so the result is "data/crate.jpg".
    const size_t nameStart = picture.find_last_of("/\\:");
    return folder + (nameStart == std::string::npos ? picture : picture.substr(nameStart + 1));
}
