/*
 * Owns one OpenGL texture object and lets a library find it by the identity of the files it was
 * made from. A Key names a picture, an optional alpha file and the mipmapping choice. Each file is
 * identified by device, inode, size and modification time, so an edited or replaced file gives a
 * new key. The library holds raw pointers to uploads that their textures own through shared
 * pointers, and each entered upload holds the library and its key; leaveLibrary, run by the
 * destructor, removes the entry.
 */
#include "TextureUpload.h"

#include <GL/gl.h>
#include <sys/stat.h>

#include <ctime>
#include <tuple>

#include "ResourceLoader.h"

namespace {
long long nanoseconds(const timespec& time)
{
    // Converts a timestamp to nanoseconds: 2 s and 5 ns give 2000000005.
    return static_cast<long long>(time.tv_sec) * 1000000000LL + time.tv_nsec;
}

std::optional<TextureUpload::Key::File> identify(const std::string& file)
{
    struct stat status;
    // A missing path, or anything that is not a regular file, gets no identity and so no key.
    if (stat(ResourceLoader::joinedPath(file).c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return TextureUpload::Key::File{status.st_dev, status.st_ino, status.st_size, nanoseconds(status.st_mtim)};
}
}

bool TextureUpload::Key::File::operator<(const File& other) const
{
    return std::tie(device, inode, size, modified) < std::tie(other.device, other.inode, other.size, other.modified);
}

bool TextureUpload::Key::operator<(const Key& other) const
{
    return std::tie(picture, alpha, mipmapping) < std::tie(other.picture, other.alpha, other.mipmapping);
}

// Without an identity for both the picture and any alpha file named, there is no key, and the load
// neither shares nor enters.
std::optional<TextureUpload::Key> TextureUpload::Key::of(const std::string& file, const std::string* alphaFile,
                                                         bool mipmapping)
{
    const std::optional<File> picture = identify(file);
    if (!picture)
        return std::nullopt;
    std::optional<File> alpha;
    if (alphaFile) {
        alpha = identify(*alphaFile);
        if (!alpha)
            return std::nullopt;
    }
    return Key{*picture, alpha, mipmapping};
}

// Only files unchanged for SETTLED_SECONDS count as settled. A file modified within that time may
// still change, so its upload is not entered.
bool TextureUpload::Key::isSettled() const
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const long long settledBefore = nanoseconds(now) - SETTLED_SECONDS * 1000000000LL;
    return picture.modified < settledBefore && (!alpha || alpha->modified < settledBefore);
}

std::shared_ptr<TextureUpload> TextureUpload::Library::find(const Key& key) const
{
    const auto it = uploads.find(key);
    // Entered uploads are owned by shared pointers: their textures.
    return it == uploads.end() ? nullptr : it->second->shared_from_this();
}

void TextureUpload::Library::enter(const std::shared_ptr<Library>& library, const Key& key,
                                   const std::shared_ptr<TextureUpload>& upload)
{
    // The upload first leaves any entry it holds, so it is never listed under two keys.
    upload->leaveLibrary();
    if (!key.isSettled())
        return;
    TextureUpload*& entry = library->uploads[key];
    // Another upload of the same key (one made while this one loaded) is found no more.
    if (entry && entry != upload.get()) {
        entry->library.reset();
        entry->key.reset();
    }
    entry = upload.get();
    upload->library = library;
    upload->key = key;
}

// Each upload generates its own texture name when constructed, so a current OpenGL context is
// needed.
TextureUpload::TextureUpload() : id(0)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    id = name;
}

TextureUpload::~TextureUpload()
{
    leaveLibrary();
    // The object is deleted only if OpenGL still knows it as a texture.
    if (id != 0 && glIsTexture(id)) {
        GLuint name = id;
        glDeleteTextures(1, &name);
    }
}

void TextureUpload::leaveLibrary()
{
    if (library && key) {
        const auto it = library->uploads.find(*key);
        // The entry is erased only if it still points at this upload; an entry that enter has
        // since taken over is kept.
        if (it != library->uploads.end() && it->second == this)
            library->uploads.erase(it);
    }
    library.reset();
    key.reset();
}
