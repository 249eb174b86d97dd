/*
 * Holds a fixed ring of kSlots entries under one mutex. insertTrace either counts a repeat in the
 * current slot or advances current_ circularly and overwrites the next slot. That slot's text
 * records the whole seconds between the last alive time and now. traceLines and slot read entries
 * back under the same lock. lastAliveNs_ is atomic, so setLastAlive takes no lock.
 */
#include "common/Trace.h"

#include "common/Files.h"
#include "common/Text.h"

namespace rr {

TraceRing::TraceRing(const Clock& clock) : clock_(clock) {
    // Starting the alive time at construction keeps the first entries from measuring from the
    // clock's epoch.
    setLastAlive(clock.now());
}

void TraceRing::insertTrace(int line, std::string_view file, std::string_view kind,
                            std::string_view procedure) {
    // The clock is read before locking, which keeps the time under the mutex short.
    const TimePoint now = clock_.now();
    std::lock_guard lock(mutex_);
    TraceSlot* s = &slots_[static_cast<std::size_t>(current_)];
    if (s->line == line && s->file == file) {
        ++s->repeats;
    } else {
        // Wraps from slot 500 back to 0, overwriting the oldest entry.
        current_ = current_ < kSlots - 1 ? current_ + 1 : 0;
        s = &slots_[static_cast<std::size_t>(current_)];
        const TimePoint alive{TimePoint::duration(lastAliveNs_.load(std::memory_order_relaxed))};
        s->line = line;
        s->file.assign(file);
        s->text.assign("(alive ");
        s->text.append(std::to_string(secondsBetween(alive, now)));
        s->text.append(") ");
        s->text.append(procedure);
        s->repeats = 0;
        s->kind.assign(kind);
    }
    s->time = now;
}

std::string TraceRing::formatLine(int slotNr, const TraceSlot& s) {
    return zeroPad(slotNr, 3) + " " + zeroPad(s.line, 5) + "(" + zeroPad(s.repeats, 3) + ") " +
           padText(s.text, 40) + " - " + padText(s.file, 40);
}

std::vector<std::string> TraceRing::traceLines() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    auto emit = [&](int i) {
        const auto& s = slots_[static_cast<std::size_t>(i)];
        if (s.line > 0) out.push_back(formatLine(i, s));
    };
    for (int i = 1; i <= current_; ++i)
        emit(i);
    for (int i = current_; i < kSlots; ++i)
        emit(i);
    return out;
}

void TraceRing::writeTraceLog(const std::filesystem::path& exceptionLog) const {
    for (const auto& l : traceLines())
        appendLogLine(exceptionLog, escapeControls(l)); // entries quote frames from the server
}

int TraceRing::currentSlot() const {
    std::lock_guard lock(mutex_);
    return current_;
}

TraceSlot TraceRing::slot(int index) const {
    std::lock_guard lock(mutex_);
    return slots_.at(static_cast<std::size_t>(index));
}

void TraceRing::clear() {
    std::lock_guard lock(mutex_);
    // Every slot returns to its defaults, so all of them read as empty again.
    slots_ = {};
    current_ = 0;
}

TraceRing& traceRing() {
    static TraceRing ring;
    return ring;
}

} // namespace rr
