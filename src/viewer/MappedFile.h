// A file's bytes mapped read-only into memory. The report text of a cached report is read from
// here: the kernel brings in the pages that are drawn, found or printed, and the text is never
// copied into the program's own memory. The cache replaces a file by writing a new one and
// renaming it over the old name, so a mapped file is never changed under the mapping.
//
// The file stays open beside its mapping, so that a pass over all of it (find) can read the same
// bytes into a buffer instead: a mapped page once read stays in the process's memory for as long
// as the mapping, a buffer is reused.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace rr::viewer {

class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // Maps size bytes of the open file fd (the caller keeps and closes fd; the mapping keeps a
    // copy of it). An empty file maps to an empty view. Returns false and a reason when the
    // system refuses.
    static bool map(int fd, std::size_t size, MappedFile& out, std::string& reason);

    std::string_view bytes() const { return {data_, size_}; }
    bool empty() const { return size_ == 0; }
    // Reads n mapped bytes from offset into out without touching the mapping; false when the
    // range is not mapped or the file cannot be read.
    bool readAt(std::size_t offset, char* out, std::size_t n) const;

private:
    void release();
    const char* data_ = nullptr;
    std::size_t size_ = 0;
    int fd_ = -1;
};

} // namespace rr::viewer
