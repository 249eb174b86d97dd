// Runs one piece of long file work (writing and decompressing a transferred file, reading a
// cached report) on a thread of its own, so that the user-interface thread keeps handling the
// window meanwhile. The user-interface thread asks finished() from a timer and then takes the
// result; nothing is posted back. Tests run the work inline.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace rr::viewer {

class BackgroundTask {
public:
    explicit BackgroundTask(bool inBackground = true) : inBackground_(inBackground) {}
    ~BackgroundTask() { join(); }
    BackgroundTask(const BackgroundTask&) = delete;
    BackgroundTask& operator=(const BackgroundTask&) = delete;

    // Starts the work; the previous work must have finished (it is joined first).
    void run(std::function<void()> work) {
        join();
        finished_.store(false);
        running_ = true;
        if (!inBackground_) {
            work();
            finished_.store(true);
            return;
        }
        thread_ = std::thread([this, w = std::move(work)] {
            w();
            finished_.store(true, std::memory_order_release);
        });
    }
    bool running() const { return running_; }
    // True once the work is done; what it wrote may then be read.
    bool finished() const { return running_ && finished_.load(std::memory_order_acquire); }
    // Waits for the work and ends the task.
    void join() {
        if (thread_.joinable()) thread_.join();
        running_ = false;
    }

private:
    bool inBackground_;
    bool running_ = false;
    std::atomic<bool> finished_{false};
    std::thread thread_;
};

} // namespace rr::viewer
