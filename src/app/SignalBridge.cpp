/*
 * Turns SIGINT, SIGTERM, SIGHUP and SIGUSR1 into calls on the Qt thread. The handler writes the
 * signal number as one byte into a socket pair, and a socket notifier on the other end reads it
 * and calls onInactive for SIGUSR1 and onEnd for the others. The ending signals also set an atomic
 * flag at once, for code that polls it.
 */
#include "app/SignalBridge.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>

namespace rr::app {

namespace {
// Index 0 is the handler's write end and index 1 the notifier's read end. The pair is created once
// per process and reused by later bridges.
int g_fds[2] = {-1, -1};
std::atomic<std::atomic<bool>*> g_endFlag{nullptr};
static_assert(std::atomic<std::atomic<bool>*>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "touched from a signal handler");

// Does only async-signal-safe work: an atomic load and store, and write(2).
extern "C" void onSignal(int sig) {
    if (sig != SIGUSR1)
        if (std::atomic<bool>* flag = g_endFlag.load()) flag->store(true);
    const unsigned char b = static_cast<unsigned char>(sig);
    // The end is non-blocking, so when the socket buffer is full the byte is lost instead of the
    // handler blocking; the end flag is still set.
    [[maybe_unused]] const auto n = ::write(g_fds[0], &b, 1);
}
} // namespace

SignalBridge::SignalBridge(std::function<void()> onEnd, std::function<void()> onInactive,
                           std::atomic<bool>* endFlag, QObject* parent)
    : QObject(parent), onEnd_(std::move(onEnd)), onInactive_(std::move(onInactive)) {
    g_endFlag.store(endFlag);
    // If the socket pair cannot be made, the bridge stays without a notifier and installs no
    // handlers.
    if (g_fds[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_fds) != 0) return;
    ::fcntl(g_fds[0], F_SETFL, O_NONBLOCK);
    ::fcntl(g_fds[1], F_SETFL, O_NONBLOCK);
    notifier_ = new QSocketNotifier(g_fds[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { readSignals(); });
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    // SA_RESTART resumes interrupted system calls instead of letting them fail with EINTR.
    sa.sa_flags = SA_RESTART;
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGUSR1})
        ::sigaction(s, &sa, nullptr);
}

SignalBridge::~SignalBridge() {
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGUSR1})
        std::signal(s, SIG_DFL);
    // The handlers are reset before the flag is cleared, so no later signal stores through a stale
    // pointer.
    g_endFlag.store(nullptr);
}

void SignalBridge::readSignals() {
    unsigned char b = 0;
    // Drains every queued byte per activation; the non-blocking read ends the loop once the socket
    // is empty.
    while (::read(g_fds[1], &b, 1) == 1) {
        if (b == SIGUSR1) {
            if (onInactive_) onInactive_();
        } else if (onEnd_) {
            onEnd_();
        }
    }
}

} // namespace rr::app
