// Keeps glibc's heap from handing memory back to the system while a PDF or spreadsheet file is
// written. zlib sets up and tears down a deflate stream for every compressed object (libharu per
// page, Qt's PDF writer and the zip writers per stream); with glibc's defaults every teardown
// shrinks the heap with brk and the next setup faults the same memory in again, which costs more
// than the writing itself. While a pause is held the trim threshold is 256 MB and the top pad
// 64 MB; when the last pause ends the defaults come back and the free memory is returned at once,
// so the idle program keeps the footprint it has without the pause.
//
// Pauses nest and may be held by several threads at once. When the environment sets glibc's malloc
// tunables the user's values stay and a pause changes nothing.
#pragma once

namespace rr {

class HeapTrimPause {
public:
    static constexpr int kTrimThreshold = 256 * 1024 * 1024;
    static constexpr int kTopPad = 64 * 1024 * 1024;

    HeapTrimPause();
    ~HeapTrimPause();
    HeapTrimPause(const HeapTrimPause&) = delete;
    HeapTrimPause& operator=(const HeapTrimPause&) = delete;

    // Pauses held right now (for tests).
    static int held();
};

} // namespace rr
