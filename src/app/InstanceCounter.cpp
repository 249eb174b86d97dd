/*
 * Counts the processes that run a given program file by scanning the numeric entries under a proc
 * root. Each entry's exe link, with the kernel's " (deleted)" mark removed, is compared with the
 * program file resolved once at construction.
 */
#include "app/InstanceCounter.h"

#include <algorithm>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace rr::app {

namespace {
// The kernel appends this suffix to an exe link whose file has been removed.
constexpr std::string_view kDeletedMark = " (deleted)";

// weakly_canonical resolves the part of the path that exists; if it fails, the lexically
// normalized path is used instead.
fs::path realPath(const fs::path& p) {
    std::error_code ec;
    fs::path r = fs::weakly_canonical(p, ec);
    return ec ? p.lexically_normal() : r;
}
} // namespace

fs::path InstanceCounter::withoutDeletedMark(const fs::path& target) {
    std::string s = target.string();
    // The length must be strictly greater, so a path that is only the mark is kept unchanged.
    if (s.size() > kDeletedMark.size() &&
        s.compare(s.size() - kDeletedMark.size(), kDeletedMark.size(), kDeletedMark) == 0)
        s.erase(s.size() - kDeletedMark.size());
    return s;
}

InstanceCounter::InstanceCounter(fs::path programFile, fs::path procRoot)
    : programFile_(realPath(withoutDeletedMark(programFile))), procRoot_(std::move(procRoot)) {}

int InstanceCounter::count() const {
    int n = 0;
    std::error_code ec;
    for (fs::directory_iterator it(procRoot_, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.empty() ||
            !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        std::error_code ec2;
        const fs::path target = fs::read_symlink(it->path() / "exe", ec2);
        if (ec2) continue; // gone meanwhile, a kernel thread, or another user's process
        // The link target is compared as read, without resolving it again, so it must equal the
        // resolved path stored at construction.
        if (withoutDeletedMark(target) == programFile_) ++n;
    }
    return n;
}

fs::path InstanceCounter::ownProgramFile() {
    std::error_code ec;
    const fs::path target = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : withoutDeletedMark(target);
}

} // namespace rr::app
