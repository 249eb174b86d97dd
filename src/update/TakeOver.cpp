/*
 * Ends the running copies of the target program and puts the new copy in their place. processTable
 * reads /proc, matching keeps only this user's processes whose executable is exactly the target,
 * and selfUpdate sends them SIGTERM and then SIGKILL before replaceAtomically writes the new copy
 * beside the target and renames it over it. Each empty Platform function falls back to the real
 * system call. The replaced program is launched only after the rename succeeded.
 */
#include "update/TakeOver.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "common/Process.h"

namespace rr::update {

namespace fs = std::filesystem;

std::string ProcessEntry::text() const {
    return name + " - pid:" + std::to_string(pid) + ":: -exec:" + exec.string();
}

std::vector<ProcessEntry> TakeOver::processTable() {
    std::vector<ProcessEntry> out;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        const std::string n = entry.path().filename().string();
        // Only all-digit /proc entries are processes; this also keeps stoi away from names such as
        // "self".
        if (n.empty() || n.find_first_not_of("0123456789") != std::string::npos) continue;
        ProcessEntry p;
        p.pid = std::stoi(n);
        struct stat st {};
        if (::stat(entry.path().c_str(), &st) != 0) continue;
        p.uid = st.st_uid;
        std::error_code e2;
        std::string exe = fs::read_symlink(entry.path() / "exe", e2).string();
        if (e2) continue; // another user's process, or a kernel thread
        constexpr std::string_view kDeleted = " (deleted)";
        // The kernel appends " (deleted)" to the exe link once the file was unlinked or renamed
        // over; stripping it lets an old copy still running from a replaced file match, e.g.
        // "/opt/x/prog (deleted)" becomes "/opt/x/prog".
        if (exe.size() > kDeleted.size() &&
            exe.compare(exe.size() - kDeleted.size(), kDeleted.size(), kDeleted) == 0)
            exe.resize(exe.size() - kDeleted.size());
        p.exec = exe;
        std::ifstream comm(entry.path() / "comm");
        std::getline(comm, p.name);
        out.push_back(std::move(p));
    }
    return out;
}

std::vector<ProcessEntry> TakeOver::matching(const std::vector<ProcessEntry>& table, const fs::path& program,
                                             unsigned uid, int ownPid) {
    std::vector<ProcessEntry> out;
    for (const auto& p : table)
        if (p.pid != ownPid && p.uid == uid && p.exec == program) out.push_back(p);
    return out;
}

bool TakeOver::replaceAtomically(const fs::path& from, const fs::path& to, std::string& reason) {
    std::ifstream in(from, std::ios::binary);
    if (!in) {
        reason = "the new copy cannot be read";
        return false;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The temporary sits in the target's folder, so the rename stays on one filesystem; a leftover
    // from an earlier failed attempt is unlinked first because O_EXCL would refuse it.
    const fs::path temp = fs::path(to.string() + ".ztnew");
    ::unlink(temp.c_str());
    // O_NOFOLLOW refuses a symlink at the temporary name; the fchmod after writing restores 0755
    // if the umask narrowed it.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0755);
    if (fd < 0) {
        reason = std::string("cannot write beside the program: ") + std::strerror(errno);
        return false;
    }
    std::size_t done = 0;
    // write may store fewer bytes than asked, so the loop resumes at done; EINTR retries, and any
    // other failure removes the partial temporary.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            reason = std::string("cannot write beside the program: ") + std::strerror(errno);
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    ::fchmod(fd, 0755);
    // The contents reach the disk before the rename; a failed fsync is handled like a failed
    // rename.
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (!synced || ::rename(temp.c_str(), to.c_str()) != 0) {
        reason = std::string("cannot put the new copy in place: ") + std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

bool TakeOver::selfUpdate(const fs::path& programFolder, const std::string& targetName,
                          const fs::path& newCopy, Platform p) {
    if (!p.processes) p.processes = [] { return processTable(); };
    if (!p.signal) p.signal = [](int pid, int sig) { ::kill(pid, sig); };
    if (!p.running) p.running = [](int pid) { return ::kill(pid, 0) == 0 || errno == EPERM; };
    if (!p.wait) p.wait = [](int ms) { waitMs(ms); };
    if (!p.launcher)
        p.launcher = [](const fs::path& f, const std::vector<std::string>& a) {
            return startExternalProgram(f, a);
        };
    if (!p.log) p.log = [](const std::string&) {};
    // Real values are filled in only when both are zero, so uid 0 with ownPid 0 means the
    // defaults, not root.
    if (p.uid == 0 && p.ownPid == 0) {
        p.uid = ::getuid();
        p.ownPid = ::getpid();
    }
    const fs::path target = programFolder / targetName;
    auto find = [&] { return matching(p.processes(), target, p.uid, p.ownPid); };

    // Up to 10 passes, as long as the one before found something: ask each copy to end.
    bool found = true;
    for (int pass = 0; pass < 10 && found; ++pass) {
        const auto copies = find();
        found = !copies.empty();
        for (const auto& c : copies) {
            p.log("take-over: ending " + c.text());
            p.signal(c.pid, SIGTERM);
            // Ten 100 ms polls at most, so each copy delays its pass by at most 1.5 s including
            // the 500 ms pause.
            for (int waited = 0; waited < 1000 && p.running(c.pid); waited += 100)
                p.wait(100);
            p.wait(500);
        }
    }
    // Those that did not end are killed.
    for (int attempt = 1; attempt <= 10; ++attempt) {
        const auto copies = find();
        if (copies.empty()) break;
        for (const auto& c : copies) {
            p.log("take-over: killing " + c.text());
            p.signal(c.pid, SIGKILL);
        }
        // The pause grows per round: 600 ms after the first, 1500 ms after the tenth.
        p.wait(500 + 100 * attempt);
    }
    p.wait(1000);

    std::string reason;
    bool replaced = replaceAtomically(newCopy, target, reason);
    for (int attempt = 1; !replaced && attempt <= 10; ++attempt) {
        p.wait(500 + 100 * attempt);
        replaced = replaceAtomically(newCopy, target, reason);
    }
    if (!replaced) {
        p.log("take-over: " + target.string() + " not replaced: " + reason);
        return false;
    }
    p.wait(500);
    p.log("take-over: " + target.string() + " replaced, started with -delay");
    std::vector<std::string> args{"-delay"};
    args.insert(args.end(), p.restartArgs.begin(), p.restartArgs.end());
    // False here means the file was replaced but the launcher could not start it.
    return p.launcher(target, args);
}

} // namespace rr::update
