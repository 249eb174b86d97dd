// A CUPS scheduler of the test's own: cupsd in the foreground with its configuration, spool and
// logs in a temporary folder, listening on a free loopback port only. Its queues are raw or driven
// by a PPD, each with a "socket://127.0.0.1:PORT" device whose port is a listener of the test that
// captures every byte the scheduler sends. Stopped with SIGTERM.
#pragma once

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace rr::test {

// A loopback listener that keeps the bytes of every connection it accepts.
class ByteCapture {
public:
    // Value-initialising `a` leaves sin_port at 0, so bind takes any free loopback port chosen by
    // the kernel, and getsockname reads back which one. The thread starts last because run() uses
    // fd_ at once.
    ByteCapture() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 8);
        // getsockname needs len to hold the buffer size on entry.
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { run(); });
    }
    // Setting stop_ and shutting the socket down makes a blocked accept in run() fail, so run()
    // returns and join does not hang on a waiting accept.
    ~ByteCapture() {
        stop_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        thread_.join();
    }
    int port() const { return port_; }
    // Concatenates the connections in the order they were accepted. The copy is built under the
    // lock, so callers get a consistent snapshot while the reader thread keeps appending.
    std::string bytes() const {
        std::lock_guard<std::mutex> lock(mutex_);
        std::string all;
        for (const auto& c : connections_)
            all += c;
        return all;
    }
    // Waits until the captured bytes contain `part` (or the time is up).
    bool waitFor(const std::string& part, std::chrono::seconds timeout) const {
        // Polls every 50 ms and copies all captured bytes each time. A 30 s timeout is up to 600
        // checks; the result is false only if `part` never appeared.
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            if (bytes().find(part) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

private:
    // Serves one connection at a time: it reads a connection to its end before accepting the next.
    // The loop ends when accept fails, which the destructor's shutdown causes.
    void run() {
        while (!stop_) {
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            std::size_t index;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                // The slot is added before any read, so a connection that sends nothing still has
                // an empty entry. The index is kept because bytes() may read the vector meanwhile.
                connections_.emplace_back();
                index = connections_.size() - 1;
            }
            char buf[65536];
            for (;;) {
                const ssize_t n = ::read(c, buf, sizeof buf);
                // 0 means the peer closed and a negative value is an error; either ends this
                // connection only.
                if (n <= 0) break;
                std::lock_guard<std::mutex> lock(mutex_);
                connections_[index].append(buf, static_cast<std::size_t>(n));
            }
            ::close(c);
        }
    }
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    // Guards connections_; mutable so the const bytes() can lock it.
    mutable std::mutex mutex_;
    std::vector<std::string> connections_;
    std::thread thread_;
};

// Binds to port 0, reads the assigned port and closes the socket, so the port is free again when
// returned and only taken later by whoever binds it.
inline int freeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

class CupsScheduler {
public:
    struct Queue {
        std::string name;
        int devicePort = 0;
        // A queue with a PPD gets it copied as ppd/<name>.ppd.
        std::filesystem::path ppd; // empty: a raw queue
    };

    // Checks only that cupsd exists and is executable at this path.
    static bool available() { return ::access("/usr/sbin/cupsd", X_OK) == 0; }

    // Writes all configuration before forking, so cupsd reads complete files. The constructor does
    // not wait for the scheduler: callers must use waitRunning before sending jobs.
    CupsScheduler(const std::filesystem::path& root, const std::vector<Queue>& queues) : root_(root) {
        namespace fs = std::filesystem;
        for (const char* d : {"spool", "tmp", "cache", "state", "ppd", "log"})
            fs::create_directories(root_ / d);
        fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
        port_ = freeLoopbackPort();
        write("cupsd.conf",
              "Listen 127.0.0.1:" + std::to_string(port_) +
                  "\nServerName 127.0.0.1\nLogLevel warn\nDefaultAuthType None\nWebInterface No\n"
                  "Browsing Off\n<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                  "<Policy default>\n  <Limit All>\n    Order deny,allow\n    Allow all\n  </Limit>\n"
                  "</Policy>\n");
        const std::string r = root_.string();
        write("cups-files.conf",
              "ServerRoot " + r + "\nRequestRoot " + r + "/spool\nTempDir " + r + "/tmp\nCacheDir " + r +
                  "/cache\nStateDir " + r + "/state\nErrorLog " + r + "/log/error_log\nAccessLog " + r +
                  "/log/access_log\nPageLog " + r +
                  "/log/page_log\nFileDevice No\nSandboxing Relaxed\nServerBin /usr/lib/cups\n"
                  "DataDir /usr/share/cups\n");
        std::string printers;
        for (const auto& q : queues) {
            printers += "<Printer " + q.name +
                        ">\nState Idle\nAccepting Yes\nShared No\nDeviceURI socket://127.0.0.1:" +
                        std::to_string(q.devicePort) + "\n</Printer>\n";
            // copy_file without options throws if the target exists, so two PPD queues with one
            // name throw here.
            if (!q.ppd.empty()) fs::copy_file(q.ppd, root_ / "ppd" / (q.name + ".ppd"));
        }
        write("printers.conf", printers);
        // If fork fails, pid_ is -1 and the destructor does nothing. In the child, stderr goes to
        // log/cupsd.out, and _exit(127) ends a failed exec without running the parent's cleanup.
        pid_ = ::fork();
        if (pid_ == 0) {
            const std::string c = (root_ / "cupsd.conf").string(), s = (root_ / "cups-files.conf").string();
            const std::string log = (root_ / "log" / "cupsd.out").string();
            std::FILE* out = std::freopen(log.c_str(), "w", stderr);
            (void)out;
            ::execl("/usr/sbin/cupsd", "cupsd", "-f", "-c", c.c_str(), "-s", s.c_str(), nullptr);
            ::_exit(127);
        }
    }
    // waitpid reaps the stopped cupsd, so the destructor returns only after the scheduler has
    // ended.
    ~CupsScheduler() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
    }
    // A copy would signal and wait for the same child a second time.
    CupsScheduler(const CupsScheduler&) = delete;
    CupsScheduler& operator=(const CupsScheduler&) = delete;

    // Until "lpstat -h 127.0.0.1:PORT -r" says that the scheduler runs.
    bool waitRunning(std::chrono::seconds timeout) const {
        const auto end = std::chrono::steady_clock::now() + timeout;
        // lpstat's errors are discarded; only "scheduler is running" in at most 255 bytes of
        // output counts, tried every 100 ms.
        const std::string cmd = "lpstat -h " + server() + " -r 2>/dev/null";
        while (std::chrono::steady_clock::now() < end) {
            if (std::FILE* p = ::popen(cmd.c_str(), "r")) {
                char buf[256] = {};
                const std::size_t n = std::fread(buf, 1, sizeof buf - 1, p);
                ::pclose(p);
                if (std::string(buf, n).find("scheduler is running") != std::string::npos) return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    std::string server() const { return "127.0.0.1:" + std::to_string(port_); }
    std::string errorLog() const {
        // Returns an empty string when the log does not exist yet.
        std::ifstream in(root_ / "log" / "error_log");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    // The temporary stream is flushed and closed at the end of this statement.
    void write(const char* name, const std::string& text) const { std::ofstream(root_ / name) << text; }
    std::filesystem::path root_;
    int port_ = 0;
    pid_t pid_ = -1;
};

} // namespace rr::test
