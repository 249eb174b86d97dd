/*
 * Keeps every operation on server-named files inside one folder. Names pass checkName first;
 * whole-file reads, writes, sizes and removals go to ConfinedFolder; piecewise writes and read
 * descriptors open relative to a descriptor of the folder with O_NOFOLLOW. A Writer owns that
 * folder descriptor and a temporary file named ".<name>.<8 random characters>.part", created with
 * O_EXCL. write appends to that file, commit closes it and renames it over the name, and abort or
 * the destructor removes it. A move hands both descriptors over and leaves -1 behind, so only one
 * Writer closes them.
 */
#include "viewer/FolderFiles.h"

#include "common/ConfinedFolder.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace rr::viewer {

namespace {

std::string systemError(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

std::string randomSuffix() {
    // thread_local gives each calling thread its own generator, so no lock is needed.
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string s(8, 'x');
    for (char& c : s)
        c = kChars[rng() % (sizeof kChars - 1)];
    return s;
}

} // namespace

FolderFiles::Writer::~Writer() {
    abort();
}

FolderFiles::Writer::Writer(Writer&& other) noexcept
    : dirFd_(std::exchange(other.dirFd_, -1)), fd_(std::exchange(other.fd_, -1)),
      tempName_(std::move(other.tempName_)), name_(std::move(other.name_)) {}

FolderFiles::Writer& FolderFiles::Writer::operator=(Writer&& other) noexcept {
    if (this != &other) {
        // The temporary file this writer still holds is removed before the other writer's file is
        // taken over.
        abort();
        dirFd_ = std::exchange(other.dirFd_, -1);
        fd_ = std::exchange(other.fd_, -1);
        tempName_ = std::move(other.tempName_);
        name_ = std::move(other.name_);
    }
    return *this;
}

FolderFiles::Result FolderFiles::Writer::write(std::string_view bytes) {
    if (fd_ < 0) return {false, "the file is not open"};
    // ::write may write fewer bytes than asked or be interrupted, so the loop resumes with the
    // rest until every byte is out.
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return {false, systemError("cannot write " + name_)};
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {true, {}};
}

FolderFiles::Result FolderFiles::Writer::commit() {
    if (fd_ < 0) return {false, "the file is not open"};
    // A failing close is reported as a write failure because the system may report a delayed write
    // error only at that point. In that case the rename is not tried.
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    Result r{true, {}};
    if (!closed) {
        r = {false, systemError("cannot write " + name_)};
    } else if (::renameat(dirFd_, tempName_.c_str(), dirFd_, name_.c_str()) != 0) {
        r = {false, systemError("cannot put " + name_ + " in place")};
    }
    // On any failure the temporary file is unlinked. The folder descriptor is closed either way,
    // so a committed writer is no longer open.
    if (!r) ::unlinkat(dirFd_, tempName_.c_str(), 0);
    ::close(dirFd_);
    dirFd_ = -1;
    return r;
}

void FolderFiles::Writer::abort() {
    // The temporary file is unlinked only while it is still open. After commit, fd_ is -1, so the
    // renamed file is kept.
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
        ::unlinkat(dirFd_, tempName_.c_str(), 0);
    }
    if (dirFd_ >= 0) {
        ::close(dirFd_);
        dirFd_ = -1;
    }
}

FolderFiles::FolderFiles(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::optional<std::string> FolderFiles::checkName(std::string_view name) {
    if (auto why = ConfinedFolder::checkName(name)) return why;
    if (name.find('/') != std::string_view::npos) return "the name is not a plain file name (it holds \"/\")";
    return std::nullopt;
}

int FolderFiles::openFolder(std::string& reason) const {
    // The folder itself is the client's own and may be reached through a link.
    const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) reason = systemError("cannot open the folder " + folder_.string());
    return fd;
}

FolderFiles::Result FolderFiles::openForWrite(std::string_view name, Writer& writer, unsigned mode) const {
    // Any file the writer was still writing is aborted first.
    writer.abort();
    if (auto why = checkName(name)) return {false, *why};
    std::string reason;
    const int dir = openFolder(reason);
    if (dir < 0) return {false, reason};
    // Up to 16 random names are tried. Only EEXIST leads to another try; any other error ends the
    // loop at once and is reported.
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string temp = "." + std::string(name) + "." + randomSuffix() + ".part";
        const int fd = ::openat(dir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                static_cast<mode_t>(mode));
        if (fd >= 0) {
            writer.dirFd_ = dir;
            writer.fd_ = fd;
            writer.tempName_ = std::move(temp);
            writer.name_ = std::string(name);
            return {true, {}};
        }
        if (errno != EEXIST) break;
    }
    Result r{false, systemError("cannot create " + std::string(name))};
    ::close(dir);
    return r;
}

FolderFiles::Result FolderFiles::writeFile(std::string_view name, std::string_view bytes) const {
    if (auto why = checkName(name)) return {false, *why};
    const auto r = ConfinedFolder(folder_).writeFile(name, bytes, 0600);
    return {r.ok, r.reason};
}

int FolderFiles::openForRead(std::string_view name, std::string& reason) const {
    if (auto why = checkName(name)) {
        reason = *why;
        return -1;
    }
    const int dir = openFolder(reason);
    if (dir < 0) return -1;
    // O_NONBLOCK keeps the open from waiting when the name is a FIFO; the fstat below then rejects
    // anything that is not a regular file.
    const int fd = ::openat(dir, std::string(name).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    // errno is saved because closing the folder descriptor may change it before the reason is
    // built.
    const int err = errno;
    ::close(dir);
    if (fd < 0) {
        errno = err;
        reason = systemError("cannot open " + std::string(name));
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        reason = std::string(name) + " is not a regular file";
        return -1;
    }
    return fd;
}

FolderFiles::Result FolderFiles::readFile(std::string_view name, std::string& bytes) const {
    if (auto why = checkName(name)) return {false, *why};
    const auto r = ConfinedFolder(folder_).readFile(name, bytes);
    return {r.ok, r.reason};
}

FolderFiles::Result FolderFiles::remove(std::string_view name) const {
    if (auto why = checkName(name)) return {false, *why};
    const auto r = ConfinedFolder(folder_).removeFile(name);
    return {r.ok, r.reason};
}

bool FolderFiles::exists(std::string_view name) const {
    // This is true only when size gives a value, so a name that fails checkName is reported as
    // absent.
    return size(name).has_value();
}

namespace {
// Opens the name through openForRead, so only a regular file is reached, and returns take's value
// from its fstat. It returns nullopt when opening or fstat fails, and the descriptor is always
// closed.
template <class F> auto statRegular(const FolderFiles& files, std::string_view name, F&& take) {
    std::string reason;
    const int fd = files.openForRead(name, reason);
    using R = decltype(take(std::declval<struct stat&>()));
    if (fd < 0) return std::optional<R>();
    struct stat st {};
    std::optional<R> out;
    if (::fstat(fd, &st) == 0) out = take(st);
    ::close(fd);
    return out;
}
} // namespace

std::optional<std::uintmax_t> FolderFiles::size(std::string_view name) const {
    if (checkName(name)) return std::nullopt;
    return ConfinedFolder(folder_).fileSize(name);
}

std::optional<std::int64_t> FolderFiles::modifiedUtc(std::string_view name) const {
    return statRegular(*this, name,
                       [](struct stat& st) { return static_cast<std::int64_t>(st.st_mtim.tv_sec); });
}

} // namespace rr::viewer
