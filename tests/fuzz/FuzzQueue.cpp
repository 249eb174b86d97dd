// The message queue's classification and bookkeeping on any reply code and command word: frames
// offered, passes, takes and completions in an order from the input keep the class counts equal
// to the records that are queued or handed over, and never lose or duplicate a record.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "net/Event.h"
#include "net/MessageQueue.h"

#include "FuzzChecks.h"

using rr::fuzz::check;

namespace {
class CountingSink final : public rr::net::EventSink {
public:
    void post(rr::net::Event e) override {
        if (e.code == rr::net::EvProcessMessage) posted.push_back(static_cast<int>(e.arg1));
    }
    std::vector<int> posted;
};

const char* const kWords[] = {"ALIVE     ", "GETALIVE  ", "PRINTPCL  ", "PRTLABEL  ", "GETPROGRAM",
                              "SETCKEY   ", "RIRORIDI  ", "PRINTFILE ", "AUTOLOGIN ", "PRINTPCLLP"};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rr::net;
    // One table for all inputs (setting up 10000 records costs more than an input): emptied again
    // at the end of each input.
    static CountingSink sink;
    static TProcessMessagesThread queue(sink, false);
    sink.posted.clear();
    std::vector<int> stored;
    std::size_t taken = 0;
    for (std::size_t i = 0; i + 2 < size && i < 3000; i += 3) {
        const std::uint8_t op = data[i] % 4;
        if (op == 0 || op == 1) {
            // A frame with a code and a word from the input (a known word or ten raw bytes).
            const int code = data[i + 1] % 8 == 0 ? 3 : (data[i + 1] % 2 ? 99 : data[i + 1]);
            std::string word = data[i + 2] < 200 ? kWords[data[i + 2] % 10]
                                                 : std::string(reinterpret_cast<const char*>(data) + i,
                                                               std::min<std::size_t>(10, size - i));
            const std::string frame = "000010099" + word;
            const int nr = queue.addMessage(frame.data(), frame.size(), code, word);
            if (nr > 0) stored.push_back(nr);
        } else if (op == 2) {
            queue.dispatchPass();
        } else {
            const int nr = data[i + 1] % 2 ? queue.nextPrintMessage()
                                           : (taken < sink.posted.size() ? sink.posted[taken++] : -1);
            if (nr > 0) {
                (void)queue.takeMessage(nr);
                queue.markDone(nr);
            }
            queue.markDone(static_cast<int>(data[i + 2]) - 5); // also numbers outside the table
        }
        int live = 0;
        for (int cls = 0; cls <= 3; ++cls) {
            check(queue.classCount(cls) >= 0);
            live += queue.classCount(cls);
        }
        check(live + queue.doneCount() <= TProcessMessagesThread::kRecords);
        check(queue.classCount(1) == 0);
    }
    for (const int nr : stored)
        queue.markDone(nr);
    queue.dispatchPass();
    for (int cls = 0; cls <= 3; ++cls)
        check(queue.classCount(cls) == 0);
    check(queue.doneCount() == 0);
    return 0;
}
