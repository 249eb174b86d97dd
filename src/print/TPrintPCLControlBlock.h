// The table of print control blocks: 51 slots, slot 0 never used, slots 1 to 50 hold jobs. The
// jobs printed a moment ago are kept in a list of their own, not in the freed slots: a slot is
// reused by the next job at once, and a job the server sends again is still recognised then.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "print/RecentlyPrinted.h"
#include "print/TPrintPCLControlBlockType.h"

namespace rr::print {

class TPrintPCLControlBlock {
public:
    static constexpr int kBlocks = 50;

    TPrintPCLControlBlockType& operator[](int slot) { return slots_.at(static_cast<std::size_t>(slot)); }
    const TPrintPCLControlBlockType& operator[](int slot) const {
        return slots_.at(static_cast<std::size_t>(slot));
    }

    // Lowest free slot 1..50, or -1.
    int findFreeControlBlock() const;
    // Lowest slot whose order number, job number and state all match, or -1.
    int findPrintControlBlock(std::int64_t jobNumber, int state, std::int64_t orderNumber) const;
    // The slot ready for print with this job type and the smallest order number (the first on
    // ties), or -1.
    int findReadyControlBlock(std::string_view jobType) const;
    // Whether a job with this order number counts as already there in mode "S", "N" or "E":
    // S: started to ready; N: printing or ready; E: ready; each mode also a job printed less than
    // 600 s before now.
    bool isDuplicate(std::int64_t orderNumber, char mode, std::int64_t now) const;

    void InsertNewPrintline(int slot, std::string text);
    void DeletePrintlines(int slot);    // empties the lines
    void DeleteAllPrintlines(int slot); // empties the lines, clears lineCount and jobNumber

    // Blocks in states started, accepted or getting.
    int busyCount() const;
    // Blocks that are not free.
    int usedCount() const;
    // Releases the header and the lines and frees the slot (its order number and print time stay).
    void freeBlock(int slot);

    // A job printed now: known as printed for 600 s, whatever happens to its slot.
    void notePrinted(std::int64_t orderNumber, std::int64_t jobNumber, std::string orderText,
                     std::int64_t now);
    const RecentlyPrinted& recentlyPrinted() const { return printed_; }

private:
    std::array<TPrintPCLControlBlockType, kBlocks + 1> slots_{};
    RecentlyPrinted printed_;
};

} // namespace rr::print
