#ifndef KELVO_TEXTUREUPLOAD_H
#define KELVO_TEXTUREUPLOAD_H

#include <sys/types.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "Log.h"

// One OpenGL texture object and the picture uploaded into it. Textures of one scene that show the
// same file, of the same kind (a picture alone, or with its alpha companion) and with the same
// mipmapping choice share one upload, so a picture shown by many sprites is decoded and stored
// once; the texture object is deleted with its last user. Lives on the main thread, as OpenGL does.
class TextureUpload : public std::enable_shared_from_this<TextureUpload> {
public:
    // What an upload holds: the files' identities, so that a file written anew is a new picture.
    struct Key {
        struct File {
            dev_t device;
            ino_t inode;
            off_t size;          // bytes
            long long modified;  // nanoseconds since the epoch, of the contents
            bool operator<(const File& other) const;
        };
        File picture;
        std::optional<File> alpha;  // the alpha companion of a blendable texture's picture
        bool mipmapping;
        bool operator<(const Key& other) const;

        // The key of file (a resource name), with alphaFile's alpha when given; none when a file
        // is not a regular file at its joined path (a picture found only by ignoring case, or
        // one that is missing), which then is decoded for each texture as it always was.
        static std::optional<Key> of(const std::string& file, const std::string* alphaFile, bool mipmapping);
        // Whether the files were last written so long ago (SETTLED_SECONDS) that a later write
        // shows in their modification time: a file's clock ticks coarsely, and one written again
        // within the same tick keeps its time. Only a settled key is shared.
        bool isSettled() const;
        static constexpr long long SETTLED_SECONDS = 2;
    };

    // A scene's uploads by key, held by its texture manager and by every upload entered in it.
    class Library {
    public:
        // The upload of key, or null.
        std::shared_ptr<TextureUpload> find(const Key& key) const;
        // upload, now holding the picture of key, found under key until it goes or changes; when
        // the key is settled (else it is found under none).
        static void enter(const std::shared_ptr<Library>& library, const Key& key,
                          const std::shared_ptr<TextureUpload>& upload);

    private:
        friend class TextureUpload;
        std::map<Key, TextureUpload*> uploads;  // not owned: each leaves as it goes
    };

    // Generates the texture object; needs a current OpenGL context.
    TextureUpload();
    // Leaves its library and deletes the texture object.
    ~TextureUpload();
    TextureUpload(const TextureUpload&) = delete;
    TextureUpload& operator=(const TextureUpload&) = delete;

    // Its picture is about to change: no texture finds it by its key any more.
    void leaveLibrary();

    unsigned int getId() const { return id; }

    int width = 0;  // pixels of the image as uploaded
    int height = 0;
    // What decoding and uploading the picture logged, logged again for each texture that takes
    // the upload instead of loading the picture itself.
    DeferredLogLines lines;

private:
    unsigned int id;                   // OpenGL texture name
    std::shared_ptr<Library> library;  // where it is entered, with key; null when nowhere
    std::optional<Key> key;
};

#endif
