// The jobs printed in the last 600 seconds (order number, job number, order text), kept apart from
// the control blocks: a freed block is taken by the next job at once, and a job the server sends
// again must still be known as printed then. Owned by the print worker's thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

namespace rr::print {

class RecentlyPrinted {
public:
    // A job printed less than this many seconds ago is a duplicate.
    static constexpr std::int64_t kSeconds = 600;
    // More jobs than a printer prints in that time; beyond it the oldest is forgotten first.
    static constexpr std::size_t kMaxJobs = 20000;

    struct Job {
        std::int64_t orderNumber = 0;
        std::int64_t jobNumber = 0;
        std::string orderText;
        std::int64_t printedTime = 0;
    };

    void add(Job job);
    // The job with this order number printed last, when that was less than 600 s before now.
    const Job* find(std::int64_t orderNumber, std::int64_t now) const;
    std::size_t size() const { return jobs_.size(); }

private:
    void forgetOld(std::int64_t now);

    std::deque<Job> jobs_; // in the order printed
};

} // namespace rr::print
