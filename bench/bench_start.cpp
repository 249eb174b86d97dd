// Cold start: from starting the program to its first window mapped on an X server, next to the
// smallest Qt Widgets program that shows a window (the anchor), measured by turns in the same run.
// Both run on an Xvfb of their own with the same environment; the program gets a fresh home folder
// of its own once (its first start creates its folders and is not counted) and a server address
// where nothing answers, so that it starts as it does before the server is reached.
//
//   riroridi, first window mapped      next to   a minimal QWidget window mapped      goal <= 1.3x
//   (for comparison)                   next to   a window with content of the same kind (header
//                                                controls, nine tabs, a table, a status bar), which
//                                                also loads the fonts and the style's controls that
//                                                the empty window never draws
//   the minimal window with one word   next to   the minimal window: what the first text on the
//                                                screen costs any Qt Widgets program (fonts, style)
//
// The program's own breakdown of its start: RR_START_TRACE=1 riroridi (on standard error).
//
// Times are the median of several runs with the fastest and the slowest in brackets.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "TimedRuns.h"

namespace {

namespace fs = std::filesystem;
using rr::bench::Clock;
using rr::bench::msSince;
constexpr int kStartRuns = 9;
constexpr int kWaitMs = 20000;

// Starts a program with its output to /dev/null; file descriptors without close-on-exec stay open
// in it. Returns its pid, or -1.
pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    std::vector<char*> argv, envp;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    return rc == 0 ? pid : -1;
}

void stop(pid_t pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

// An Xvfb on a free display, and a connection that hears every top-level window mapped.
class XServer {
public:
    bool start() {
        int fds[2];
        if (::pipe(fds) != 0) return false;
        const std::string xvfb = "/usr/bin/Xvfb";
        pid_ = spawn(
            {xvfb, "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
            {"PATH=/usr/bin:/bin"});
        ::close(fds[1]);
        if (pid_ < 0) {
            ::close(fds[0]);
            return false;
        }
        std::string number;
        char c = 0;
        pollfd p{fds[0], POLLIN, 0};
        while (::poll(&p, 1, kWaitMs) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(fds[0]);
        if (number.empty()) return false;
        display_ = ":" + number;
        conn_ = xcb_connect(display_.c_str(), nullptr);
        if (xcb_connection_has_error(conn_)) return false;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(conn_, root_, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(conn_);
        return true;
    }
    ~XServer() {
        if (conn_) xcb_disconnect(conn_);
        stop(pid_);
    }
    const std::string& display() const { return display_; }

    // Waits until a top-level window is mapped; false after the time limit.
    bool waitForMap(int ms) {
        const auto t0 = Clock::now();
        for (;;) {
            while (xcb_generic_event_t* e = xcb_poll_for_event(conn_)) {
                const bool mapped = (e->response_type & 0x7f) == XCB_MAP_NOTIFY &&
                                    reinterpret_cast<xcb_map_notify_event_t*>(e)->event == root_ &&
                                    !reinterpret_cast<xcb_map_notify_event_t*>(e)->override_redirect;
                std::free(e);
                if (mapped) return true;
            }
            const int left = ms - static_cast<int>(msSince(t0));
            if (left <= 0) return false;
            pollfd p{xcb_get_file_descriptor(conn_), POLLIN, 0};
            ::poll(&p, 1, left);
        }
    }
    // Forgets the events so far (of windows that went away): a round trip, then every event read.
    void drain() {
        std::free(xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr));
        while (xcb_generic_event_t* e = xcb_poll_for_event(conn_))
            std::free(e);
    }

private:
    pid_t pid_ = -1;
    std::string display_;
    xcb_connection_t* conn_ = nullptr;
    xcb_window_t root_ = 0;
};

// Starts the program and returns the ms until its first window was mapped (-1: none came).
double timeToFirstWindow(XServer& x, const std::vector<std::string>& args,
                         const std::vector<std::string>& env) {
    x.drain();
    const auto t0 = Clock::now();
    const pid_t pid = spawn(args, env);
    if (pid < 0) return -1;
    const bool mapped = x.waitForMap(kWaitMs);
    const double ms = msSince(t0);
    stop(pid);
    return mapped ? ms : -1;
}

} // namespace

int main() {
    XServer x;
    if (!fs::exists("/usr/bin/Xvfb") || !x.start()) {
        std::printf("start: no Xvfb (apt-get install xvfb): not measured\n");
        return 0;
    }
    const fs::path home = rr::bench::benchFolder("start");
    const std::vector<std::string> env = {"DISPLAY=" + x.display(), "HOME=" + home.string(),
                                          "PATH=/usr/bin:/bin", "QT_QPA_PLATFORM=xcb", "LANG=C.UTF-8"};
    const std::vector<std::string> program = {RR_PROGRAM, "--server", "127.0.0.1:9"};
    const std::vector<std::string> minimal = {RR_MINIMAL_WINDOW};
    // First starts: the program creates its folders and settings; both load their libraries.
    if (timeToFirstWindow(x, program, env) < 0 || timeToFirstWindow(x, minimal, env) < 0) {
        std::printf("start: a program showed no window\n");
        return 1;
    }
    auto measured = [&](const std::vector<std::string>& args) {
        return [&x, &env, args] {
            const double ms = timeToFirstWindow(x, args, env);
            if (ms < 0) {
                std::fprintf(stderr, "no window from %s\n", args[0].c_str());
                std::exit(1);
            }
            return ms;
        };
    };
    const std::vector<std::string> withContent = {RR_MINIMAL_WINDOW, "--content"};
    const std::vector<std::string> withLabel = {RR_MINIMAL_WINDOW, "--label"};
    if (timeToFirstWindow(x, withContent, env) < 0 || timeToFirstWindow(x, withLabel, env) < 0) {
        std::printf("start: a window of the anchor showed none\n");
        return 1;
    }
    const auto [client, anchor] = rr::bench::timedByTurns(measured(program), measured(minimal), kStartRuns);
    const auto [client2, content] =
        rr::bench::timedByTurns(measured(program), measured(withContent), kStartRuns);
    const auto [label, anchor2] = rr::bench::timedByTurns(measured(withLabel), measured(minimal), kStartRuns);
    std::printf("start to the first window mapped (Xvfb), median of %d (fastest-slowest)\n", kStartRuns);
    std::printf("%-34s %-26s   %-34s %-26s   ratio %5.2f   goal <= 1.3\n", "riroridi", client.text().c_str(),
                "minimal Qt Widgets window", anchor.text().c_str(), client.median / anchor.median);
    std::printf("%-34s %-26s   %-34s %-26s   ratio %5.2f   (for comparison)\n", "riroridi",
                client2.text().c_str(), "window with content of that kind", content.text().c_str(),
                client2.median / content.median);
    std::printf("%-34s %-26s   %-34s %-26s   ratio %5.2f   (what one word on the screen costs)\n",
                "minimal window with one word", label.text().c_str(), "minimal Qt Widgets window",
                anchor2.text().c_str(), label.median / anchor2.median);
    std::error_code ec;
    fs::remove_all(home, ec);
    return 0;
}
