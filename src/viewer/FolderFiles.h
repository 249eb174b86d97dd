// The viewer's files in the temp folder: the compressed file a transfer names, the cached report
// text and its prefix file. Their names come from the server (the transferred file's name, the
// order number inside it), so every one of them is handled here and nowhere else, through the
// client's one helper for server-named files (ConfinedFolder): its name rule, and its whole-file
// reads, writes (a temporary file renamed over the name), sizes and removals, none of which
// follows a link. On top of its rule, a name here is one plain file name (no "/").
//
// Two things the helper does not offer are done here by the same rules: a file written piece by
// piece (the decompressed report, 90 MB and more, never held in memory whole), and an open
// descriptor of a file to read it in pieces and map it. Both open relative to the folder with
// O_NOFOLLOW; a written file appears under its name only by a rename at the end.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace rr::viewer {

class FolderFiles {
public:
    struct Result {
        bool ok = false;
        std::string reason; // for the log line when not ok
        explicit operator bool() const { return ok; }
    };

    // A file being written: bytes go to a temporary file, commit() puts it in place, a writer that
    // is not committed removes its temporary file.
    class Writer {
    public:
        Writer() = default;
        ~Writer();
        Writer(Writer&& other) noexcept;
        Writer& operator=(Writer&& other) noexcept;
        Writer(const Writer&) = delete;
        Writer& operator=(const Writer&) = delete;

        Result write(std::string_view bytes);
        Result commit();
        void abort();
        bool isOpen() const { return fd_ >= 0; }

    private:
        friend class FolderFiles;
        int dirFd_ = -1;
        int fd_ = -1;
        std::string tempName_;
        std::string name_;
    };

    explicit FolderFiles(std::filesystem::path folder);
    const std::filesystem::path& folder() const { return folder_; }

    // Why the name may not be used, or nullopt when it may: the helper's rule, and a plain name.
    static std::optional<std::string> checkName(std::string_view name);

    Result openForWrite(std::string_view name, Writer& writer, unsigned mode = 0600) const;
    Result writeFile(std::string_view name, std::string_view bytes) const;
    // An open descriptor of a regular file (the caller closes it), or -1 with a reason.
    int openForRead(std::string_view name, std::string& reason) const;
    Result readFile(std::string_view name, std::string& bytes) const;
    // A name that does not exist is no failure.
    Result remove(std::string_view name) const;
    bool exists(std::string_view name) const;
    // Size and last-write time (seconds since 1970, UTC) of a regular file.
    std::optional<std::uintmax_t> size(std::string_view name) const;
    std::optional<std::int64_t> modifiedUtc(std::string_view name) const;

private:
    int openFolder(std::string& reason) const;
    std::filesystem::path folder_;
};

} // namespace rr::viewer
