// The machine's printer as one shared object: the print worker's label and line-printer documents
// and the user's local printing must not run at the same time. Whoever prints holds it; label and
// line-printer output and graphical pages wait, polling, until nobody does.
#pragma once

#include <atomic>

namespace rr::print {

class SharedPrinter {
public:
    // Takes the printer when nobody prints; false when somebody does.
    bool tryBegin() {
        bool expected = false;
        return printing_.compare_exchange_strong(expected, true, std::memory_order_acq_rel);
    }
    void end() { printing_.store(false, std::memory_order_release); }
    bool printing() const { return printing_.load(std::memory_order_acquire); }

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
};

} // namespace rr::print
