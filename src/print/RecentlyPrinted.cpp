/*
 * Keeps printed jobs in a queue ordered by print time, pruned by age and by a size cap on each
 * add, and searched newest first.
 */
#include "print/RecentlyPrinted.h"

namespace rr::print {

void RecentlyPrinted::add(Job job) {
    forgetOld(job.printedTime);
    if (jobs_.size() >= kMaxJobs) jobs_.pop_front();
    jobs_.push_back(std::move(job));
}

const RecentlyPrinted::Job* RecentlyPrinted::find(std::int64_t orderNumber, std::int64_t now) const {
    for (auto it = jobs_.rbegin(); it != jobs_.rend(); ++it)
        if (it->orderNumber == orderNumber) return now - it->printedTime < kSeconds ? &*it : nullptr;
    return nullptr;
}

void RecentlyPrinted::forgetOld(std::int64_t now) {
    while (!jobs_.empty() && now - jobs_.front().printedTime >= kSeconds)
        jobs_.pop_front();
}

} // namespace rr::print
