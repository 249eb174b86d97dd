#include "viewer/MappedFile.h"

#include <cerrno>
#include <cstring>
#include <sys/mman.h>
#include <utility>

namespace rr::viewer {

MappedFile::~MappedFile() {
    release();
}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

void MappedFile::release() {
    if (data_ != nullptr && size_ > 0) ::munmap(const_cast<char*>(data_), size_);
    data_ = nullptr;
    size_ = 0;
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
    return true;
}

} // namespace rr::viewer
