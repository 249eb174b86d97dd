// The incremental frame reader of a connection: bytes go in as the socket delivers them, in pieces
// of any size; complete frames come out, deciphered, with their lead byte set to "0". No socket,
// no thread, no clock: the connection thread feeds it and decides what to do with what comes out.
//
// What it reads, in order, from the stream:
// - a greeting line: six bytes "020 zt" (the lead byte taken as "0", checked before deciphering)
//   start a plain text line that is skipped up to and including its carriage return and the one
//   byte after it;
// - a header whose length bytes are no number (after deciphering): its six bytes are dropped and
//   the next bytes are read as a new header;
// - a body longer than the receive buffer holds: read to its end and dropped, so that the stream
//   stays in step; the caller reports it to the server;
// - a frame: the header is deciphered on its own to read the length; once the body is complete the
//   whole frame is deciphered from its first byte in one call.
//
// The key is handed to next() and taken when a frame's header is read: a key installed between
// two frames (by the key frame itself) deciphers the very next frame, even when its bytes arrived
// in the same piece as the key frame.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace rr::net {

class FrameReader {
public:
    struct Item {
        enum Kind {
            Frame,       // frame: header and body, deciphered, lead byte "0"
            Greeting,    // a greeting line was skipped
            WrongHeader, // six bytes that are no header were dropped
            Overlong,    // a body longer than the buffer was read to its end and dropped
        } kind = Frame;
        std::string frame;
        std::size_t announced = 0; // Overlong: the body length the header announced
        std::size_t bodyRead = 0;  // Overlong: body bytes read (and dropped)
    };

    // Appends bytes as they arrived.
    void feed(std::string_view bytes);
    // The next complete item, or nullopt when more bytes are needed. key: the key in force for a
    // frame whose header is read now (empty: plain).
    std::optional<Item> next(std::string_view key);

    // True while a frame, a dropped body or a greeting line has begun and is not complete: the
    // bytes that are missing belong to something already started.
    bool inFrame() const;
    // Bytes fed and not yet taken out (without the bytes of a body being dropped).
    std::size_t buffered() const { return buffer_.size() - pos_; }
    // The announced body length of the frame being read (0 when none has begun).
    std::size_t announcedLength() const {
        return state_ == State::Body || state_ == State::Drop ? announced_ : 0;
    }
    // Forgets everything fed so far (a new connection).
    void reset();

private:
    enum class State { Header, Body, Drop, GreetingLine, GreetingLast };
    void compact();

    std::string buffer_;
    std::size_t pos_ = 0; // start of the bytes not yet taken out
    State state_ = State::Header;
    std::string frameKey_;      // the key taken with the header of the frame being read
    std::size_t announced_ = 0; // body length of the frame being read or dropped
    std::size_t dropped_ = 0;   // body bytes of an over-long frame dropped so far
};

} // namespace rr::net
