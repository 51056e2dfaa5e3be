#include "ResourceFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "PixelBuffer.h"
#include "ResourceLoader.h"
#include "StringUtil.h"

namespace {
// The room a read is given beyond the size the system told: a file that grows while it is read,
// or one whose size the system does not tell, is read on in blocks of this many bytes.
const size_t BLOCK = 65536;
}

ResourceFile::ResourceFile(const std::string& name)
    : ResourceFile(ResourceLoader::readResourceFile(name).orThrow<ResourceLoaderException>())
{
}

Result<ResourceFile> ResourceFile::atPath(const std::string& path)
{
    const int descriptor = ResourceLoader::openFileAt(path);
    if (descriptor < 0)
        return Failure{unreadable(path, errno)};
    return ResourceFile(descriptor);
}

std::string ResourceFile::unreadable(const std::string& path, int error)
{
    const std::string problem = ResourceLoader::describeUnreadable(path);
    return problem.empty() ? "File " + quoted(path) + ": " + std::strerror(error) + "." : problem;
}

ResourceFile::ResourceFile(ResourceFile&& other) noexcept : descriptor(other.descriptor)
{
    other.descriptor = -1;
}

ResourceFile::~ResourceFile()
{
    if (descriptor >= 0)
        close(descriptor);
}

uint64_t ResourceFile::bytesLeft() const
{
    struct stat status;
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
        return 0;
    const off_t at = lseek(descriptor, 0, SEEK_CUR);
    return at >= 0 && status.st_size > at ? static_cast<uint64_t>(status.st_size - at) : 0;
}

template <typename Bytes>
bool ResourceFile::readToEnd(Bytes& bytes)
{
    // Read straight into bytes, with room for what the system says is left and one byte more, so
    // that the end shows as a read that gives nothing without growing bytes. The size is only a
    // hint: reading goes on to the real end, and bytes keep only what was read.
    const uint64_t left = bytesLeft();
    const size_t room = left > 0 ? static_cast<size_t>(left) + 1 : BLOCK;
    size_t used = bytes.size();
    bytes.resize(used + room);
    for (;;) {
        if (used == bytes.size())
            bytes.resize(used + BLOCK);
        const ssize_t got = read(descriptor, bytes.data() + used, bytes.size() - used);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            bytes.resize(used);
            return false;
        }
        if (got == 0) {
            bytes.resize(used);
            return true;
        }
        // Less than was asked is not the end: a network or user-space file system, or a signal,
        // may give a short block in the middle. Only a read that gives nothing is.
        used += static_cast<size_t>(got);
    }
}

template bool ResourceFile::readToEnd(std::vector<uint8_t>& bytes);
template bool ResourceFile::readToEnd(SourcedBytes& bytes);
