// The machine's printer as one shared object: the print worker's label and line-printer documents
// and the user's local printing must not run at the same time. Whoever prints holds it; label and
// line-printer output and graphical pages wait, polling, until nobody does. The user's local
// printing does not poll: it leaves a waiter that hears when the printer is given back.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace rr::print {

class SharedPrinter {
public:
    using Waiter = std::function<void()>;

    // Takes the printer when nobody prints; false when somebody does.
    bool tryBegin() {
        bool expected = false;
        return printing_.compare_exchange_strong(expected, true, std::memory_order_acq_rel);
    }
    // Takes the printer when nobody prints (true). Otherwise `whenFree` is kept and called once, when
    // the printer is given back, on the thread that gives it back and under the printer's lock: it
    // must only pass the news on (post it to its own thread), and then try again. `ticket` names the
    // waiter for forget().
    bool beginOrWait(Waiter whenFree, std::uint64_t& ticket) {
        std::lock_guard lock(mutex_);
        if (tryBegin()) return true;
        ticket = ++lastTicket_;
        waiters_.emplace_back(ticket, std::move(whenFree));
        return false;
    }
    // The waiter is not called any more; once this returns it is not running either.
    void forget(std::uint64_t ticket) {
        std::lock_guard lock(mutex_);
        std::erase_if(waiters_, [ticket](const auto& w) { return w.first == ticket; });
    }
    void end() {
        std::lock_guard lock(mutex_);
        printing_.store(false, std::memory_order_release);
        auto waiters = std::exchange(waiters_, {});
        for (auto& w : waiters)
            w.second();
    }
    bool printing() const { return printing_.load(std::memory_order_acquire); }
    std::size_t waiting() const {
        std::lock_guard lock(mutex_);
        return waiters_.size();
    }

    // Holds the printer for a scope (the local printing of a report takes it this way).
    class Use {
    public:
        explicit Use(SharedPrinter& p) : p_(p), held_(p.tryBegin()) {}
        ~Use() {
            if (held_) p_.end();
        }
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;
        bool held() const { return held_; }

    private:
        SharedPrinter& p_;
        bool held_;
    };

private:
    std::atomic<bool> printing_{false};
    mutable std::mutex mutex_;
    std::uint64_t lastTicket_ = 0;
    std::vector<std::pair<std::uint64_t, Waiter>> waiters_;
};

} // namespace rr::print
