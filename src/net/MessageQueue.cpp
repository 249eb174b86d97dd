#include "net/MessageQueue.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <unistd.h>
#include <utility>

#include "common/Text.h"
#include "common/Trace.h"
#include "net/ConnectionLink.h"

namespace rr::net {

namespace {

constexpr const char* kTraceFile = "process-message";
constexpr std::array<int, 12> kPassOrder{0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 2, 3};
constexpr int kPollBusyMs = 75;
constexpr int kPollIdleMs = 250;
constexpr int kPollStartMs = 100;
constexpr std::size_t kFreeWords = (TProcessMessagesThread::kRecords + 1 + 63) / 64;

bool isPrintWord(std::string_view w) {
    return w == "PRTLABEL  " || w == "PRINTPCL  " || w == "PRINTFILE " || w == "PRINTPCLLP";
}

// Urgent frames (keep-alive, administration, login replies) go in class 0 and overtake the bulk
// traffic of class 3; page and file print jobs are class 2 and wait for the print worker.
int classify(int code, std::string_view w) {
    int cls = 3;
    if (code == 3 || w == "AUTOLOGIN " || w == "GETCLNINFO" || w == "RESTARTCLN" || w == "COMMAND   " ||
        w == "SETCKEY   " || w == "RPTDEFPRT " || w == "RPTCLNPRT " || w == "REPCLNPRT " ||
        w == "ALIVE     " || w == "GETALIVE  " || w == "GETPROGRAM" || w == "PRTLABEL  ")
        cls = 0;
    if (w == "PRINTPCL  " || w == "PRINTFILE " || w == "PRINTPCLLP") cls = 2;
    return cls;
}

bool validNr(int nr) {
    return nr >= 1 && nr <= TProcessMessagesThread::kRecords;
}

} // namespace

TProcessMessagesThread::TProcessMessagesThread(EventSink& sink, bool startThread, ConnectionLink* link,
                                               const Clock& clock)
    : sink_(sink), link_(link), clock_(clock), records_(kRecords + 1), postedToMain_(kRecords + 1, false),
      classLinks_(kRecords + 1), printLinks_(kRecords + 1), freeBits_(kFreeWords, 0) {
    pollInterval_.store(kPollStartMs);
    for (int nr = 1; nr <= kRecords; ++nr)
        setFree(nr, true);
    doneList_.reserve(kRecords);
    liveSign_.store(clock_.now().time_since_epoch().count());
    if (startThread) thread_ = std::thread([this] { run(); });
}

TProcessMessagesThread::~TProcessMessagesThread() {
    stop();
}

std::int64_t TProcessMessagesThread::framesLost() const {
    std::lock_guard l(mutex_);
    return lostTotal_;
}

std::int64_t TProcessMessagesThread::lossNotices() const {
    std::lock_guard l(mutex_);
    return notices_;
}

std::int64_t TProcessMessagesThread::lossNoticesHeld() const {
    std::lock_guard l(mutex_);
    return noticesHeld_;
}

std::string TProcessMessagesThread::lossLineDue(TimePoint now, bool force) {
    if (runsUnlogged_ == 0) return {};
    if (!force && lossLogged_ && now - lastLossLine_ < kLossReportInterval) return {};
    std::string line = "message table full: " + std::to_string(lostUnlogged_) + " frame(s) lost";
    if (runsUnlogged_ > 1) line += " in " + std::to_string(runsUnlogged_) + " runs";
    line += " until a record was free again";
    if (heldUnlogged_ > 0)
        line += "; " + std::to_string(heldUnlogged_) + " notice(s) not shown (one a minute at most)";
    lossLogged_ = true;
    lastLossLine_ = now;
    runsUnlogged_ = lostUnlogged_ = heldUnlogged_ = 0;
    return line;
}

void TProcessMessagesThread::stop() {
    std::int64_t lostTotal = 0, lostInRow = 0, notices = 0, held = 0;
    std::string pending;
    {
        std::lock_guard l(mutex_);
        if (!lossReported_) { // stop() runs at the end and again in the destructor: reported once
            pending = lossLineDue(clock_.now(), true);
            lostTotal = lostTotal_;
            lostInRow = lostInRow_;
            notices = notices_;
            held = noticesHeld_;
            lossReported_ = true;
        }
    }
    if (!pending.empty() && log_) log_(pending);
    if (lostTotal > 0 && log_)
        log_("message table full: " + std::to_string(lostTotal) + " frame(s) lost in all" +
             (lostInRow > 0 ? ", the last " + std::to_string(lostInRow) + " while the table is still full"
                            : std::string()) +
             (held > 0 ? "; " + std::to_string(notices) + " notice(s) shown, " + std::to_string(held) +
                             " not shown (one a minute at most)"
                       : std::string()));
    {
        std::lock_guard l(sleepMutex_);
        running_.store(false);
    }
    sleepCv_.notify_all();
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

TimePoint TProcessMessagesThread::lastLiveSign() const {
    return TimePoint(TimePoint::duration(liveSign_.load()));
}

void TProcessMessagesThread::setFree(int nr, bool isFree) {
    const auto word = static_cast<std::size_t>(nr) / 64;
    const std::uint64_t bit = std::uint64_t{1} << (static_cast<unsigned>(nr) % 64);
    if (isFree)
        freeBits_[word] |= bit;
    else
        freeBits_[word] &= ~bit;
}

int TProcessMessagesThread::lowestFreeRecord() const {
    for (std::size_t w = 0; w < freeBits_.size(); ++w)
        if (freeBits_[w] != 0)
            return static_cast<int>(w * 64 + static_cast<std::size_t>(std::countr_zero(freeBits_[w])));
    return 0;
}

void TProcessMessagesThread::chainAppend(Chain& chain, std::vector<Links>& links, int nr) {
    auto& l = links[static_cast<std::size_t>(nr)];
    l.prev = chain.tail;
    l.next = 0;
    if (chain.tail != 0)
        links[static_cast<std::size_t>(chain.tail)].next = nr;
    else
        chain.head = nr;
    chain.tail = nr;
}

void TProcessMessagesThread::chainRemove(Chain& chain, std::vector<Links>& links, int nr) {
    auto& l = links[static_cast<std::size_t>(nr)];
    if (l.prev != 0)
        links[static_cast<std::size_t>(l.prev)].next = l.next;
    else
        chain.head = l.next;
    if (l.next != 0)
        links[static_cast<std::size_t>(l.next)].prev = l.prev;
    else
        chain.tail = l.prev;
    l = Links{};
}

// A record leaves the waiting chains when it stops being queued.
void TProcessMessagesThread::unlinkQueued(int nr) {
    const auto& r = records_[static_cast<std::size_t>(nr)];
    if (r.state != kStateQueued) return;
    if (r.cls >= 0 && r.cls <= 3) chainRemove(classChains_[static_cast<std::size_t>(r.cls)], classLinks_, nr);
    if (r.print) chainRemove(printChain_, printLinks_, nr);
}

int TProcessMessagesThread::addMessage(const char* bytes, std::size_t length, int code,
                                       std::string_view commandWord) {
    if (!accepting_.load()) return 0;
    // The frame's bytes are copied once into a buffer of exactly its size, before the table is
    // locked.
    auto data = std::make_unique<char[]>(length == 0 ? 1 : length);
    if (length > 0 && bytes != nullptr) std::memcpy(data.get(), bytes, length);
    std::string word(commandWord);

    int nr = 0;
    bool postNow = false;
    bool postNotice = false;
    std::string lossLine;
    {
        std::lock_guard l(mutex_);
        ++sequence_;
        nr = lowestFreeRecord();
        if (nr == 0) {
            ++lostTotal_;
            if (++lostInRow_ == 1) {
                // A new run of losses: one notice, unless one went out less than a minute ago
                // (frames that arrive just faster than they are taken end a run at every freed
                // record).
                const TimePoint now = clock_.now();
                if (!noticePosted_ || now - lastNotice_ >= kLossReportInterval) {
                    noticePosted_ = true;
                    lastNotice_ = now;
                    ++notices_;
                    postNotice = true;
                } else {
                    ++noticesHeld_;
                    ++heldUnlogged_;
                }
            }
        } else if (lostInRow_ > 0) {
            ++runsUnlogged_;
            lostUnlogged_ += std::exchange(lostInRow_, 0);
            lossLine = lossLineDue(clock_.now(), false);
        }
        if (nr != 0) {
            auto& r = records_[static_cast<std::size_t>(nr)];
            setFree(nr, false);
            r.data = std::move(data);
            r.length = length;
            r.sequence = sequence_;
            r.code = code;
            r.commandWord = std::move(word);
            r.cls = classify(code, r.commandWord);
            r.print = isPrintWord(r.commandWord);
            if (r.print) ++printRecords_;
            if (r.commandWord == "GETPROGRAM") {
                // A program part is handed to the main thread at once, before any dispatch pass.
                r.cls = -1;
                r.state = kStateHandedOver;
                postedToMain_[static_cast<std::size_t>(nr)] = true;
                ++awaitingMain_;
                postNow = true;
            } else {
                r.state = kStateQueued;
                ++classCounts_[static_cast<std::size_t>(r.cls)];
                chainAppend(classChains_[static_cast<std::size_t>(r.cls)], classLinks_, nr);
                if (r.print) chainAppend(printChain_, printLinks_, nr);
            }
        }
    }
    if (nr == 0) {
        RR_TRACE(kTraceFile, "no more free message records: frame lost");
        // The connection thread must not wait for the user: the notice is posted, not shown here.
        // A burst that keeps the table full shows it once, not once per frame.
        if (postNotice) sink_.post(Event{EvNotice, 0, 0, "no more free message records "});
        return 0;
    }
    if (!lossLine.empty() && log_) log_(lossLine);
    if (postNow) sink_.post(Event{EvProcessMessage, nr, static_cast<std::int64_t>(length), {}});
    return nr;
}

std::string TProcessMessagesThread::takeMessage(int nr) {
    if (!validNr(nr)) return {};
    std::lock_guard l(mutex_);
    auto& r = records_[static_cast<std::size_t>(nr)];
    if (r.state == kStateFree || !r.data) return {};
    if (r.state == kStateQueued) {
        unlinkQueued(nr);
        r.state = kStateHandedOver;
    }
    return std::string(r.data.get(), r.length);
}

std::size_t TProcessMessagesThread::messageLength(int nr) const {
    if (!validNr(nr)) return 0;
    std::lock_guard l(mutex_);
    return records_[static_cast<std::size_t>(nr)].length;
}

std::optional<MessageRecordInfo> TProcessMessagesThread::copyRecord(int nr) const {
    if (!validNr(nr)) return std::nullopt;
    std::lock_guard l(mutex_);
    const auto& r = records_[static_cast<std::size_t>(nr)];
    return MessageRecordInfo{r.state, r.sequence, r.print, r.cls, r.code, r.length, r.commandWord};
}

void TProcessMessagesThread::markDone(int nr) {
    if (!validNr(nr)) return;
    bool wake = false;
    {
        std::lock_guard l(mutex_);
        auto& r = records_[static_cast<std::size_t>(nr)];
        // Completing a record twice would lower its class count twice; a free record has nothing
        // to complete.
        if (r.state != kStateQueued && r.state != kStateHandedOver) return;
        unlinkQueued(nr);
        r.state = kStateDone;
        r.commandWord.clear();
        if (r.cls >= 0 && r.cls <= 3) --classCounts_[static_cast<std::size_t>(r.cls)];
        r.cls = 4;
        ++doneCount_;
        doneList_.push_back(nr);
        if (postedToMain_[static_cast<std::size_t>(nr)]) {
            postedToMain_[static_cast<std::size_t>(nr)] = false;
            wake = --awaitingMain_ == 0;
        }
    }
    if (wake) {
        std::lock_guard l(sleepMutex_);
        sleepCv_.notify_all();
    }
}

int TProcessMessagesThread::nextPrintMessage() {
    int nr = -1;
    {
        std::lock_guard l(mutex_);
        if (printChain_.head != 0) nr = printChain_.head;
    }
    setPollInterval(nr > 0 ? kPollBusyMs : kPollIdleMs);
    return nr;
}

void TProcessMessagesThread::freeRecord(int nr) {
    auto& r = records_[static_cast<std::size_t>(nr)];
    r.data.reset();
    r.length = 0;
    r.code = 0;
    r.commandWord.clear();
    r.print = false;
    --doneCount_;
    r.state = kStateFree;
    setFree(nr, true);
}

void TProcessMessagesThread::freeDoneRecords() {
    for (int nr : doneList_)
        if (records_[static_cast<std::size_t>(nr)].state == kStateDone) freeRecord(nr);
    doneList_.clear();
}

bool TProcessMessagesThread::dispatchClass(int cls, int& postedNr, std::size_t& postedLength) {
    postedNr = 0;
    // Done records met on the way are freed, as a full scan of the table would.
    freeDoneRecords();
    const int nr = classChains_[static_cast<std::size_t>(cls)].head;
    if (nr == 0) return false;
    auto& r = records_[static_cast<std::size_t>(nr)];
    // A print record stays queued for the print worker; while it is the oldest of its class, the
    // records of that class behind it wait.
    if (!r.print) {
        unlinkQueued(nr);
        r.state = kStateHandedOver;
        postedToMain_[static_cast<std::size_t>(nr)] = true;
        ++awaitingMain_;
        ++handedOver_;
        postedNr = nr;
        postedLength = r.length;
    }
    return true;
}

void TProcessMessagesThread::dispatchPass() {
    bool picked = false;
    for (int cls : kPassOrder) {
        int nr = 0;
        std::size_t length = 0;
        {
            std::lock_guard l(mutex_);
            if (classCounts_[static_cast<std::size_t>(cls)] == 0) continue;
            picked = dispatchClass(cls, nr, length) || picked;
        }
        if (nr != 0) sink_.post(Event{EvProcessMessage, nr, static_cast<std::int64_t>(length), {}});
    }
    std::string lossLine;
    {
        std::lock_guard l(mutex_);
        freeDoneRecords();
        // Runs of losses held back from the log are written once their minute is over.
        if (runsUnlogged_ > 0) lossLine = lossLineDue(clock_.now(), false);
    }
    if (!lossLine.empty() && log_) log_(lossLine);
    setPollInterval(picked ? kPollBusyMs : kPollIdleMs);
}

bool TProcessMessagesThread::workRemains() const {
    for (const Chain& c : classChains_)
        if (c.head != 0 && !records_[static_cast<std::size_t>(c.head)].print) return true;
    return false;
}

// Bulk traffic is handed over one frame per pass (the weighting of the classes), so a fixed pause
// between passes caps it: 75 ms gave some 13 frames a second, a 14 MB report file took over 16 s.
// While work remains the thread waits instead until the main thread has done the frames it was
// handed (at most the poll interval), then pauses kBusyPauseMs, so that every frame is handled in
// an event-loop iteration of its own and the window's own events are handled in between.
void TProcessMessagesThread::pauseWhileBusy() {
    std::unique_lock l(sleepMutex_);
    sleepCv_.wait_for(l, std::chrono::milliseconds(pollInterval()), [this] {
        if (!running_.load()) return true;
        std::lock_guard g(mutex_);
        return awaitingMain_ == 0;
    });
    sleepCv_.wait_for(l, std::chrono::milliseconds(kBusyPauseMs), [this] { return !running_.load(); });
}

void TProcessMessagesThread::run() {
    const std::string id = padText(std::to_string(static_cast<long>(gettid())), 8);
    if (link_ != nullptr) link_->addThread(id + " thread process messages");
    while (running_.load()) {
        dispatchPass();
        bool busy = false;
        {
            std::lock_guard l(mutex_);
            busy = workRemains();
        }
        if (busy) {
            pauseWhileBusy();
        } else if (running_.load()) {
            std::unique_lock l(sleepMutex_);
            sleepCv_.wait_for(l, std::chrono::milliseconds(pollInterval()),
                              [this] { return !running_.load(); });
        }
        liveSign_.store(clock_.now().time_since_epoch().count());
    }
    if (link_ != nullptr) link_->removeThread(id);
}

int TProcessMessagesThread::classCount(int cls) const {
    if (cls < 0 || cls > 3) return 0;
    std::lock_guard l(mutex_);
    return classCounts_[static_cast<std::size_t>(cls)];
}

int TProcessMessagesThread::doneCount() const {
    std::lock_guard l(mutex_);
    return doneCount_;
}

int TProcessMessagesThread::handedOverCount() const {
    std::lock_guard l(mutex_);
    return handedOver_;
}

int TProcessMessagesThread::printRecordCount() const {
    std::lock_guard l(mutex_);
    return printRecords_;
}

std::int64_t TProcessMessagesThread::sequenceCounter() const {
    std::lock_guard l(mutex_);
    return sequence_;
}

} // namespace rr::net
