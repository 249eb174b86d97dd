#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Text.h"
#include "net/Cipher.h"
#include "net/FrameReader.h"

namespace rr::net {
namespace {

using Item = FrameReader::Item;

std::string serverFrame(std::string_view body) {
    return zeroPad(static_cast<std::int64_t>(body.size()), 6) + std::string(body);
}

std::string enciphered(std::string bytes, std::string_view key) {
    cryptBuffer(bytes, key);
    return bytes;
}

// What came out, one text per item: the frame itself, or a mark for the other kinds.
std::string describe(const Item& i) {
    switch (i.kind) {
    case Item::Frame:
        return i.frame;
    case Item::Greeting:
        return "<greeting>";
    case Item::WrongHeader:
        return "<wrong " + i.frame + ">";
    case Item::Overlong:
        return "<overlong " + std::to_string(i.bodyRead) + "/" + std::to_string(i.announced) + ">";
    }
    return "?";
}

// Feeds the stream in pieces of `piece` bytes (0: all at once) and takes out everything after each.
std::vector<std::string> readAll(std::string_view stream, std::size_t piece, std::string_view key = {}) {
    FrameReader r;
    std::vector<std::string> out;
    const std::size_t step = piece == 0 ? std::max<std::size_t>(stream.size(), 1) : piece;
    for (std::size_t at = 0; at < stream.size(); at += step) {
        r.feed(stream.substr(at, step));
        while (auto item = r.next(key))
            out.push_back(describe(*item));
    }
    return out;
}

struct Case {
    const char* name;
    std::string stream;
    std::vector<std::string> items;
};

TEST(FrameReaderTest, ReadsTheStreamByteExactInAnyPieces) {
    const std::string alive = serverFrame("099ALIVE     ");
    const std::string page = serverFrame("099RIRORIDI  GETPAGE   00001 text");
    const std::string largest = serverFrame("099" + std::string(63992, 'p'));
    const Case cases[] = {
        {"two frames", alive + page, {alive, page}},
        {"lead byte ignored", "7" + alive.substr(1), {alive}},
        {"empty body", "000000", {"000000"}},
        {"greeting line before the first frame", "020 zt archive ready\r\n" + alive, {"<greeting>", alive}},
        {"greeting with any lead byte", "920 zt x\r\n" + alive, {"<greeting>", alive}},
        // The byte after the carriage return is taken whatever it is.
        {"greeting ended by CR and another byte", "020 zt\rX" + alive, {"<greeting>", alive}},
        {"wrong header: six bytes dropped", "0ab cd" + alive, {"<wrong 0ab cd>", alive}},
        {"signs are no length", "0-0001" + alive, {"<wrong 0-0001>", alive}},
        {"largest body", largest + alive, {largest, alive}},
        {"longer body read to its end and dropped",
         "063996" + std::string(63996, 'q') + alive,
         {"<overlong 63996/63996>", alive}},
        {"longest announced body",
         "099999" + std::string(99999, 'q') + alive,
         {"<overlong 99999/99999>", alive}},
    };
    for (const auto& c : cases) {
        for (std::size_t piece : {std::size_t{0}, std::size_t{1}, std::size_t{5}, std::size_t{4096}}) {
            SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
            const auto got = readAll(c.stream, piece);
            ASSERT_EQ(got.size(), c.items.size());
            for (std::size_t i = 0; i < got.size(); ++i)
                EXPECT_TRUE(got[i] == c.items[i]) << "item " << i << ": " << got[i].substr(0, 40);
        }
    }
}

TEST(FrameReaderTest, HeaderAndFrameAreDecipheredWithTheKeyAndTheLeadByteIsZero) {
    const std::string key = std::string("k\0y\x7f", 4);
    const std::string frame = serverFrame("099GETALIVE  ");
    for (std::size_t piece : {std::size_t{0}, std::size_t{1}, std::size_t{7}}) {
        SCOPED_TRACE(piece);
        std::string wire = enciphered(frame, key);
        wire[0] = '\xff'; // whatever the lead byte became, it reads as "0"
        EXPECT_EQ(readAll(wire, piece, key), std::vector<std::string>{frame});
    }
    // The greeting line is recognised before deciphering: it travels plain.
    EXPECT_EQ(readAll("020 zt hello\r\n" + enciphered(frame, key), 0, key),
              (std::vector<std::string>{"<greeting>", frame}));
    // A frame enciphered with another key than the reader's is wrong data, never a frame.
    const auto wrong = readAll(enciphered(frame, "other"), 0, key);
    ASSERT_FALSE(wrong.empty());
    EXPECT_EQ(wrong.front().substr(0, 6), "<wrong");
}

TEST(FrameReaderTest, TheKeyInForceWhenAHeaderIsReadDeciphersThatFrame) {
    // A key frame and the frame behind it arrive in one piece; the key of the first is installed
    // before the second is read.
    const std::string keyFrame = serverFrame("099SETNEWCKEYnewkey");
    const std::string next = serverFrame("099GETALIVE  ");
    FrameReader r;
    r.feed(keyFrame + enciphered(next, "newkey"));
    const auto first = r.next("");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->frame, keyFrame);
    const auto second = r.next("newkey");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->frame, next);
    EXPECT_FALSE(r.next("newkey"));

    // A frame whose header has been read keeps its key until its body is complete.
    FrameReader split;
    const std::string wire = enciphered(next, "k1");
    split.feed(wire.substr(0, 8));
    EXPECT_FALSE(split.next("k1"));
    split.feed(wire.substr(8));
    const auto whole = split.next("k2");
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->frame, next);
}

TEST(FrameReaderTest, TellsWhenSomethingBegunIsIncomplete) {
    FrameReader r;
    EXPECT_FALSE(r.inFrame());
    const std::string frame = serverFrame("099RIRORIDI  GETPAGE   " + std::string(500, 'x'));
    struct Step {
        std::string bytes;
        bool inFrame;
        std::size_t announced;
    };
    const Step steps[] = {
        {"0", true, 0},                      // a header has begun
        {frame.substr(1, 5), true, 523},     // header complete, body missing
        {frame.substr(6, 20), true, 523},    // 20 of 523 body bytes
        {frame.substr(26), false, 0},        // complete
        {"020 zt still talking", true, 0},   // greeting line without its end
        {std::string(100000, 'z'), true, 0}, // the line goes on: nothing of it is kept
        {"\r", true, 0},                     // one byte after the carriage return is missing
        {"\n", false, 0},
        {"070000" + std::string(10, 'q'), true, 70000}, // a body being dropped
    };
    for (const auto& s : steps) {
        r.feed(s.bytes);
        while (r.next("")) {
        }
        EXPECT_EQ(r.inFrame(), s.inFrame) << s.bytes.substr(0, 20);
        EXPECT_EQ(r.announcedLength(), s.announced) << s.bytes.substr(0, 20);
        EXPECT_LE(r.buffered(), 64001u);
    }
    r.reset();
    EXPECT_FALSE(r.inFrame());
    EXPECT_EQ(r.buffered(), 0u);
}

} // namespace
} // namespace rr::net
