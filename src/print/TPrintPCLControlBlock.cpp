/*
 * Scans the 50 job slots for free, matching or ready blocks, decides duplicates against both the
 * slots and the recently printed list, and manages each slot's lines and release. Lookups start at
 * slot 1 and return -1 when nothing fits; operator[] uses at(), so a slot outside 0 to 50 throws.
 */
#include "print/TPrintPCLControlBlock.h"

namespace rr::print {

int TPrintPCLControlBlock::findFreeControlBlock() const {
    for (int i = 1; i <= kBlocks; ++i)
        if ((*this)[i].state == ztpsFree) return i;
    return -1;
}

int TPrintPCLControlBlock::findPrintControlBlock(std::int64_t jobNumber, int state,
                                                 std::int64_t orderNumber) const {
    for (int i = 1; i <= kBlocks; ++i) {
        const auto& b = (*this)[i];
        if (b.orderNumber == orderNumber && b.jobNumber == jobNumber && b.state == state) return i;
    }
    return -1;
}

int TPrintPCLControlBlock::findReadyControlBlock(std::string_view jobType) const {
    int found = -1;
    for (int i = 1; i <= kBlocks; ++i) {
        const auto& b = (*this)[i];
        if (b.state != ztpsReadyForPrint || b.jobType != jobType) continue;
        // Strict less keeps the lowest slot on ties; ready orders 900 in slot 4 and 700 in slot 9
        // give slot 9.
        if (found < 0 || b.orderNumber < (*this)[found].orderNumber) found = i;
    }
    return found;
}

bool TPrintPCLControlBlock::isDuplicate(std::int64_t orderNumber, char mode, std::int64_t now) const {
    // A job printed less than 600 s ago is a duplicate in every mode, even when its slot has been
    // reused.
    if (printed_.find(orderNumber, now) != nullptr) return true;
    for (int i = 1; i <= kBlocks; ++i) {
        const auto& b = (*this)[i];
        // Free slots are skipped because freeBlock leaves their order number in place.
        if (b.orderNumber != orderNumber || b.state == ztpsFree) continue;
        switch (mode) {
        case 'S':
            // The enum order makes this the range started, accepted, getting, printing, ready.
            if (b.state >= ztpsStarted && b.state <= ztpsReadyForPrint) return true;
            break;
        case 'N':
            if (b.state == ztpsPrinting || b.state == ztpsReadyForPrint) return true;
            break;
        case 'E':
            if (b.state == ztpsReadyForPrint) return true;
            break;
        // Any other mode character checks only the recently printed list.
        default:
            break;
        }
    }
    return false;
}

void TPrintPCLControlBlock::InsertNewPrintline(int slot, std::string text) {
    auto& b = (*this)[slot];
    b.lines.push_back(std::move(text));
    // lineCount follows the size of lines after every insert.
    b.lineCount = static_cast<std::int32_t>(b.lines.size());
}

void TPrintPCLControlBlock::DeletePrintlines(int slot) {
    auto& b = (*this)[slot];
    b.lines.clear();
    // The request to release capacity keeps a long job's buffer from staying with the slot.
    b.lines.shrink_to_fit();
}

void TPrintPCLControlBlock::DeleteAllPrintlines(int slot) {
    DeletePrintlines(slot);
    auto& b = (*this)[slot];
    b.lineCount = 0;
    // With jobNumber at 0, a lookup by the old job number no longer finds this slot.
    b.jobNumber = 0;
}

int TPrintPCLControlBlock::busyCount() const {
    int n = 0;
    for (int i = 1; i <= kBlocks; ++i) {
        const int s = (*this)[i].state;
        // Only jobs still being received count; printing, ready and error blocks do not.
        if (s == ztpsStarted || s == ztpsAccepted || s == ztpsGetting) ++n;
    }
    return n;
}

int TPrintPCLControlBlock::usedCount() const {
    int n = 0;
    for (int i = 1; i <= kBlocks; ++i)
        if ((*this)[i].state != ztpsFree) ++n;
    return n;
}

void TPrintPCLControlBlock::notePrinted(std::int64_t orderNumber, std::int64_t jobNumber,
                                        std::string orderText, std::int64_t now) {
    printed_.add(RecentlyPrinted::Job{orderNumber, jobNumber, std::move(orderText), now});
}

void TPrintPCLControlBlock::freeBlock(int slot) {
    auto& b = (*this)[slot];
    // Header and lines go first; orderNumber stays, so isDuplicate must skip free slots.
    b.header.reset();
    DeletePrintlines(slot);
    b.lineCount = 0;
    b.state = ztpsFree;
    b.inUse = false;
}

} // namespace rr::print
