/*
 * Small file helpers that report failure by a return value or not at all. deleteFiles and
 * deleteFilesWithPrefix share deleteMatching, which walks one folder level and removes the regular
 * files and links whose names pass a predicate. appendLogLine stamps each line with the local time
 * from SystemClock. writeFileAtomic replaces a file through a temporary sibling and a rename.
 * isInsideFolder checks a relative path by its text and against the links present at call time.
 */
#include "common/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

#include "common/Clock.h"
#include "common/DateTime.h"

namespace fs = std::filesystem;

namespace rr {

bool wildcardMatch(std::string_view mask, std::string_view name) {
    // "*.*" has always meant "every file", also one without a dot in its name.
    if (mask == "*.*") return true;
    // A greedy match that remembers only the last star: on a mismatch, the star takes one more
    // name character and matching resumes after it. For mask "a*c" and name "abc", the star first
    // takes nothing and 'c' fails against 'b'; then the star takes "b" and 'c' matches.
    std::size_t m = 0, n = 0, star = std::string_view::npos, mark = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == '?' || mask[m] == name[n])) {
            ++m;
            ++n;
        } else if (m < mask.size() && mask[m] == '*') {
            star = m++;
            mark = n;
        } else if (star != std::string_view::npos) {
            m = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    // Stars left at the end of the mask match the empty rest of the name.
    while (m < mask.size() && mask[m] == '*')
        ++m;
    return m == mask.size();
}

namespace {
template <typename Pred> void deleteMatching(const fs::path& folder, Pred pred) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code ec2;
        // is_regular_file follows a link, so a link passes one test or the other; fs::remove then
        // removes the link itself, not its target. Errors on single entries are ignored, while an
        // iteration error ends the loop.
        if (!it->is_regular_file(ec2) && !it->is_symlink(ec2)) continue;
        if (pred(it->path().filename().string())) fs::remove(it->path(), ec2);
    }
}
} // namespace

void deleteFiles(const fs::path& folder, std::string_view mask) {
    deleteMatching(folder, [&](const std::string& n) { return wildcardMatch(mask, n); });
}

void deleteFilesWithPrefix(const fs::path& folder, std::string_view prefix) {
    deleteMatching(folder, [&](const std::string& n) { return n.compare(0, prefix.size(), prefix) == 0; });
}

void appendLogLine(const fs::path& file, std::string_view text) {
    std::string line = formatLogStamp(toLocal(SystemClock::instance().now()));
    line.push_back(' ');
    line.append(text);
    line.push_back('\n');
    // O_APPEND moves each write to the end of the file. A log file created here is readable only
    // by its owner.
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    const char* p = line.data();
    std::size_t left = line.size();
    while (left > 0) {
        const ssize_t w = ::write(fd, p, left);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) break;
        p += w;
        left -= static_cast<std::size_t>(w);
    }
    ::close(fd);
}

std::string readFileBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool writeFileAtomic(const fs::path& file, std::string_view bytes, unsigned mode) {
    // One generator per thread, so concurrent callers do not share its state.
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    // The temporary file is created new (never through an existing file or link) next to the target,
    // so that the rename replaces the target in one step.
    fs::path tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        tmp = file.parent_path() / (file.filename().string() + ".tmp" + std::to_string(rng() % 1000000));
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    static_cast<mode_t>(mode));
        // Only a name clash is retried with another suffix, at most 8 times; any other open error
        // ends the write at once.
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    bool ok = true;
    while (left > 0) {
        const ssize_t w = ::write(fd, p, left);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            ok = false;
            break;
        }
        p += w;
        left -= static_cast<std::size_t>(w);
    }
    // The data are flushed before the rename puts them under the target's name.
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (ok && ::rename(tmp.c_str(), file.c_str()) != 0) ok = false;
    if (!ok) ::unlink(tmp.c_str());
    return ok;
}

bool isInsideFolder(const fs::path& folder, const fs::path& candidate) {
    if (candidate.empty() || candidate.is_absolute() || candidate.has_root_name() ||
        candidate.has_root_directory())
        return false;
    // Normalising resolves inner "..": "a/../b" becomes "b" and passes, "a/.." becomes "." and is
    // refused, and "../b" keeps its ".." and is refused.
    const fs::path norm = candidate.lexically_normal();
    if (norm.empty() || norm == ".") return false;
    for (const auto& part : norm)
        if (part == "..") return false;
    // No existing component of the path may be a symbolic link.
    fs::path walk = folder;
    for (const auto& part : norm) {
        walk /= part;
        std::error_code ec;
        // symlink_status does not follow the link. A part that does not exist is no link and
        // passes, so the check holds only at this moment.
        if (fs::is_symlink(fs::symlink_status(walk, ec))) return false;
    }
    return true;
}

} // namespace rr
