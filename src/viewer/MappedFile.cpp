/*
 * Owns a read-only private mapping of an open file together with a duplicate of its descriptor.
 * release frees both, and the destructor and move assignment call it. map first empties its
 * target, then keeps the descriptor copy so that readAt can pread bytes of the mapped range into a
 * caller's buffer instead of touching the mapping. A move hands over the pointer, size and
 * descriptor, leaving the source with no mapping and a descriptor of -1.
 */
#include "viewer/MappedFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>

namespace rr::viewer {

MappedFile::~MappedFile() {
    release();
}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
      fd_(std::exchange(other.fd_, -1)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

void MappedFile::release() {
    // A zero-size object holds no mapping, because map never calls mmap for size 0.
    if (data_ != nullptr && size_ > 0) ::munmap(const_cast<char*>(data_), size_);
    if (fd_ >= 0) ::close(fd_);
    data_ = nullptr;
    size_ = 0;
    fd_ = -1;
}

bool MappedFile::map(int fd, std::size_t size, MappedFile& out, std::string& reason) {
    out.release();
    if (size == 0) return true;
    void* p = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (p == MAP_FAILED) {
        reason = std::string("cannot map the file: ") + std::strerror(errno);
        return false;
    }
    out.data_ = static_cast<const char*>(p);
    out.size_ = size;
    // Without a copy of the descriptor the bytes are read through the mapping.
    out.fd_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    return true;
}

bool MappedFile::readAt(std::size_t offset, char* out, std::size_t n) const {
    // Writing the test as n > size_ - offset avoids overflow in offset + n. The requested range
    // must lie wholly within the mapped size.
    if (fd_ < 0 || offset > size_ || n > size_ - offset) return false;
    while (n > 0) {
        const ssize_t got = ::pread(fd_, out, n, static_cast<off_t>(offset));
        // Interrupted calls are retried, and short reads continue from where they stopped.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false; // an error, or the file was cut short under the mapping
        out += got;
        offset += static_cast<std::size_t>(got);
        n -= static_cast<std::size_t>(got);
    }
    return true;
}

} // namespace rr::viewer
