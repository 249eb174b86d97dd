/*
 * Reads, writes, removes and sizes files named relative to one folder, keeping every step beneath
 * that folder. Each operation first passes the name through checkName and openParent, which return
 * a descriptor of the folder that holds the last part, along with that part's name. The operation
 * then acts on this leaf with calls relative to the descriptor, without following a link. A write
 * goes to a temporary file in the same folder, is flushed to disk and is then renamed over the
 * name in one step. Failures come back as a Result that carries a readable reason.
 */
#include "common/ConfinedFolder.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

namespace rr {

namespace {

std::string errnoText(int err) {
    return std::strerror(err);
}

// Closes a descriptor when it goes out of scope.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Hands the descriptor to the caller and stops the destructor from closing it.
    int release() {
        const int f = fd_;
        fd_ = -1;
        return f;
    }
    void reset(int fd) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

// Splits at every "/" and keeps empty parts, so "a//b" gives "a", "", "b", and "a/" ends in an
// empty part, which checkName rejects.
std::vector<std::string_view> parts(std::string_view name) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = name.find('/', start);
        out.push_back(
            name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return out;
}

// openat2 beneath dirFd without any link; -1 with errno ENOSYS where the kernel lacks it.
int openBeneath(int dirFd, const std::string& path, int flags) {
#ifdef SYS_openat2
    open_how how{};
    how.flags = static_cast<std::uint64_t>(flags);
    // RESOLVE_BENEATH makes the kernel fail with EXDEV when resolution would leave dirFd, and
    // RESOLVE_NO_SYMLINKS makes it fail with ELOOP on any link along the way.
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS;
    for (;;) {
        const long fd = ::syscall(SYS_openat2, dirFd, path.c_str(), &how, sizeof how);
        if (fd < 0 && errno == EINTR) continue;
        return static_cast<int>(fd);
    }
#else
    (void)dirFd;
    (void)path;
    (void)flags;
    errno = ENOSYS;
    return -1;
#endif
}

std::string inQuotes(std::string_view part) {
    // The name has passed the check: no control characters in it.
    return "\"" + std::string(part) + "\"";
}

} // namespace

ConfinedFolder::ConfinedFolder(std::filesystem::path folder) : folder_(std::move(folder)) {}

// Returns the reason a name is refused, or nothing when the name is a relative path of non-empty
// parts with no "." or ".." part and no NUL or control character.
std::optional<std::string> ConfinedFolder::checkName(std::string_view name) {
    if (name.empty()) return "empty file name";
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == 0) return "file name holds a NUL byte";
        if (c < 0x20 || c == 0x7F) return "file name holds a control character";
    }
    if (name.front() == '/') return "absolute file name";
    for (const auto part : parts(name)) {
        if (part.empty()) return "file name with an empty part (\"//\" or a \"/\" at its end)";
        if (part == "." || part == "..") return "file name with a \"" + std::string(part) + "\" part";
    }
    return std::nullopt;
}

ConfinedFolder::Result ConfinedFolder::openParent(std::string_view name, bool createFolders, int& fd,
                                                  std::string& leaf, int& err) const {
    fd = -1;
    err = 0;
    if (auto why = checkName(name)) return {false, *why};
    // Only the base folder itself is opened the ordinary way; everything below it is resolved
    // through descriptors.
    Fd dir(::open(folder_.c_str(), O_DIRECTORY | O_RDONLY | O_CLOEXEC));
    if (dir.get() < 0) {
        err = errno;
        return {false, "folder " + folder_.string() + " cannot be opened: " + errnoText(err)};
    }
    const auto p = parts(name);
    leaf = std::string(p.back());
    // A name of one part lives directly in the base folder, so the base folder's descriptor is
    // handed over as the parent.
    if (p.size() == 1) {
        fd = dir.release();
        return {true, {}};
    }
    // The folders on the way, in one call where the kernel can resolve without links.
    if (!createFolders) {
        // Cuts "/leaf" off the end, so "a/b/c.txt" gives "a/b".
        const std::string_view sub = name.substr(0, name.size() - leaf.size() - 1);
        const int f = openBeneath(dir.get(), std::string(sub), O_DIRECTORY | O_RDONLY | O_CLOEXEC);
        if (f >= 0) {
            fd = f;
            return {true, {}};
        }
        err = errno;
        // ENOSYS, EPERM and EINVAL mean openat2 could not be used here, so the part-by-part walk
        // below takes over; any other error, such as a missing folder, ends the call.
        if (err != ENOSYS && err != EPERM && err != EINVAL)
            return {false,
                    "folder " + inQuotes(sub) + " cannot be used: " +
                        (err == ELOOP || err == EXDEV ? std::string("a link on the way") : errnoText(err))};
    }
    // Part by part, no link followed.
    for (std::size_t i = 0; i + 1 < p.size(); ++i) {
        const std::string part(p[i]);
        // O_NOFOLLOW makes a part that is a link fail with ELOOP, and a part that is no folder
        // fails with ENOTDIR.
        int next = ::openat(dir.get(), part.c_str(), O_DIRECTORY | O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0 && errno == ENOENT && createFolders) {
            // EEXIST is allowed because the folder may appear between the first openat and
            // mkdirat; the second openat then decides.
            if (::mkdirat(dir.get(), part.c_str(), 0700) != 0 && errno != EEXIST) {
                err = errno;
                return {false, "folder " + inQuotes(part) + " cannot be made: " + errnoText(err)};
            }
            next = ::openat(dir.get(), part.c_str(), O_DIRECTORY | O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        }
        if (next < 0) {
            err = errno;
            return {false, "folder " + inQuotes(part) + " cannot be used: " +
                               (err == ELOOP || err == ENOTDIR ? std::string("a link or no folder")
                                                               : errnoText(err))};
        }
        dir.reset(next);
    }
    fd = dir.release();
    return {true, {}};
}

ConfinedFolder::Result ConfinedFolder::writeFile(std::string_view name, std::string_view bytes, unsigned mode,
                                                 bool createFolders) const {
    int raw = -1, err = 0;
    std::string leaf;
    if (Result r = openParent(name, createFolders, raw, leaf, err); !r) return r;
    const Fd dir(raw);
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    std::string tmp;
    Fd file;
    for (int attempt = 0; attempt < 8 && file.get() < 0; ++attempt) {
        // Builds a hidden name such as ".report.txt.tmp123456"; the leaf is cut to 200 characters,
        // so the name stays bounded whatever the leaf's length.
        tmp = "." + leaf.substr(0, 200) + ".tmp" + std::to_string(rng() % 1000000);
        file.reset(::openat(dir.get(), tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                            static_cast<mode_t>(mode)));
        // EEXIST means the random name is already taken, so another is tried, up to eight times;
        // any other error ends the call.
        if (file.get() < 0 && errno != EEXIST)
            return {false, "temporary file for " + inQuotes(name) + " cannot be made: " + errnoText(errno)};
    }
    if (file.get() < 0) return {false, "no temporary file for " + inQuotes(name)};
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t w = ::write(file.get(), p, left);
        if (w < 0 && errno == EINTR) continue;
        // A write that returns zero bytes would loop forever, so it is treated as EIO.
        if (w <= 0) {
            err = w < 0 ? errno : EIO;
            break;
        }
        p += w;
        left -= static_cast<std::size_t>(w);
    }
    // The bytes are flushed to disk before the rename makes them visible under the name.
    if (err == 0 && ::fsync(file.get()) != 0) err = errno;
    // release keeps the Fd from closing the descriptor a second time; an error from close still
    // fails the write.
    if (::close(file.release()) != 0 && err == 0) err = errno;
    // The rename replaces whatever stands at the name (also a link) in one step; a folder there
    // makes it fail.
    if (err == 0 && ::renameat(dir.get(), tmp.c_str(), dir.get(), leaf.c_str()) != 0) err = errno;
    if (err != 0) {
        ::unlinkat(dir.get(), tmp.c_str(), 0);
        return {false, inQuotes(name) + " cannot be written: " + errnoText(err)};
    }
    return {true, {}};
}

ConfinedFolder::Result ConfinedFolder::readFile(std::string_view name, std::string& bytes) const {
    bytes.clear();
    int raw = -1, err = 0;
    std::string leaf;
    if (Result r = openParent(name, false, raw, leaf, err); !r) return r;
    const Fd dir(raw);
    // Non-blocking: a pipe put at the name must not hold the reader.
    const Fd file(::openat(dir.get(), leaf.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0)
        return {false, inQuotes(name) + " cannot be read: " +
                           (errno == ELOOP ? std::string("it is a link") : errnoText(errno))};
    struct stat st {};
    // fstat on the opened descriptor rules out folders, devices and pipes; O_NOFOLLOW has already
    // refused a link at the leaf.
    if (::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return {false, inQuotes(name) + " is no regular file"};
    char buf[65536];
    for (;;) {
        // Reads in 64 KiB steps until the end of the file, repeating any read cut short by a
        // signal.
        const ssize_t r = ::read(file.get(), buf, sizeof buf);
        if (r < 0 && errno == EINTR) continue;
        // On a read error the bytes read so far stay in bytes.
        if (r < 0) return {false, inQuotes(name) + " cannot be read: " + errnoText(errno)};
        if (r == 0) break;
        bytes.append(buf, static_cast<std::size_t>(r));
    }
    return {true, {}};
}

std::optional<std::string> ConfinedFolder::firstFreeName(std::string_view stem, std::string_view extension,
                                                         bool plainFirst) const {
    // With plainFirst the bare "stem.ext" is tried first, then "stem-1.ext", "stem-2.ext" and so
    // on up to kMaxNameTries.
    for (int n = plainFirst ? 0 : 1; n <= kMaxNameTries; ++n) {
        std::string name(stem);
        if (n > 0) name += "-" + std::to_string(n);
        name += extension;
        // Only a checked name is looked up: a NUL would cut the path and name something else.
        if (checkName(name)) return std::nullopt;
        std::error_code ec;
        // symlink_status does not follow links, so a dangling link counts as a taken name.
        const auto status = std::filesystem::symlink_status(folder_ / name, ec);
        if (status.type() == std::filesystem::file_type::not_found) return name;
        if (ec) return std::nullopt; // the name cannot be looked up (too long ...)
    }
    return std::nullopt;
}

ConfinedFolder::Result ConfinedFolder::removeFile(std::string_view name) const {
    int raw = -1, err = 0;
    std::string leaf;
    if (Result r = openParent(name, false, raw, leaf, err); !r) {
        // A folder on the way that does not exist holds no file to remove.
        return err == ENOENT ? Result{true, {}} : r;
    }
    const Fd dir(raw);
    // ENOENT at the leaf also counts as success, because the file is gone either way.
    if (::unlinkat(dir.get(), leaf.c_str(), 0) != 0 && errno != ENOENT)
        return {false, inQuotes(name) + " cannot be removed: " + errnoText(errno)};
    return {true, {}};
}

std::optional<std::uintmax_t> ConfinedFolder::fileSize(std::string_view name) const {
    int raw = -1, err = 0;
    std::string leaf;
    if (!openParent(name, false, raw, leaf, err)) return std::nullopt;
    const Fd dir(raw);
    struct stat st {};
    // A link, or anything other than a regular file, gives no size.
    if (::fstatat(dir.get(), leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return static_cast<std::uintmax_t>(st.st_size);
}

ConfinedFolder::Result writeConfinedFile(const std::filesystem::path& folder, std::string_view relativeName,
                                         std::string_view bytes) {
    // Writes through a one-off ConfinedFolder, using writeFile's default mode and folder creation.
    return ConfinedFolder(folder).writeFile(relativeName, bytes);
}

} // namespace rr
