/*
 * A state machine over one growing buffer and a read position pos_. feed only appends; next loops
 * through states until it has an item or needs more bytes. Header checks for a greeting on the raw
 * bytes, deciphers a copy to read the length, then picks Body or Drop. compact erases taken bytes
 * once all are taken or 64 KiB have gathered.
 */
#include "net/FrameReader.h"

#include <algorithm>

#include "net/Cipher.h"
#include "net/Frame.h"

namespace rr::net {

namespace {
// Bytes already taken out are removed from the front once this many have gathered (or all of the
// buffer is taken), so that a long stream is not copied again for every frame.
constexpr std::size_t kCompactAt = 64 * 1024;
} // namespace

void FrameReader::feed(std::string_view bytes) {
    buffer_.append(bytes);
}

void FrameReader::reset() {
    buffer_.clear();
    pos_ = 0;
    state_ = State::Header;
    frameKey_.clear();
    announced_ = dropped_ = 0;
}

bool FrameReader::inFrame() const {
    return state_ != State::Header || buffered() > 0;
}

void FrameReader::compact() {
    if (pos_ == buffer_.size()) {
        buffer_.clear();
        pos_ = 0;
    } else if (pos_ >= kCompactAt) {
        buffer_.erase(0, pos_);
        pos_ = 0;
    }
}

std::optional<FrameReader::Item> FrameReader::next(std::string_view key) {
    for (;;) {
        switch (state_) {
        case State::Header: {
            if (buffered() < kHeaderSize) return std::nullopt;
            // The header is copied, not consumed: the Body state reads from pos_ again, including
            // these six bytes, once the whole frame has arrived.
            std::string header = buffer_.substr(pos_, kHeaderSize);
            header[0] = '0'; // whatever arrived, the lead byte counts as "0"
            if (parseHeader(header).kind == Header::Greeting) {
                pos_ += kHeaderSize;
                state_ = State::GreetingLine;
                break;
            }
            cryptBuffer(header.data(), key, kHeaderSize);
            // Forced to '0' again after deciphering, so only the five length bytes decide.
            header[0] = '0';
            const Header h = parseHeader(header);
            if (h.kind != Header::Length) {
                pos_ += kHeaderSize;
                compact();
                Item item;
                item.kind = Item::WrongHeader;
                item.frame = std::move(header);
                return item;
            }
            // Saved here, so a different key passed to later calls while the body is still
            // arriving does not change how this frame is deciphered.
            frameKey_ = std::string(key);
            announced_ = h.bodyLength;
            if (announced_ > kMaxReceiveBody) {
                pos_ += kHeaderSize;
                // A length above 63995 is dropped without buffering: with 70000 announced and
                // 10000 bytes buffered, 10000 are dropped now and 60000 wait for later feeds.
                dropped_ = 0;
                state_ = State::Drop;
            } else {
                state_ = State::Body;
            }
            break;
        }
        case State::Body: {
            const std::size_t length = kHeaderSize + announced_;
            if (buffered() < length) return std::nullopt;
            Item item;
            item.frame = buffer_.substr(pos_, length);
            pos_ += length;
            // Header and body are deciphered together from the buffered ciphertext, so the header
            // is deciphered again from the buffer, not from the earlier copy.
            cryptBuffer(item.frame.data(), frameKey_, length);
            item.frame[0] = '0';
            state_ = State::Header;
            announced_ = 0;
            compact();
            return item;
        }
        case State::Drop: {
            const std::size_t n = std::min(buffered(), announced_ - dropped_);
            pos_ += n;
            dropped_ += n;
            compact();
            if (dropped_ < announced_) return std::nullopt;
            Item item;
            item.kind = Item::Overlong;
            item.announced = announced_;
            item.bodyRead = dropped_;
            state_ = State::Header;
            announced_ = dropped_ = 0;
            return item;
        }
        case State::GreetingLine: {
            const std::size_t cr = buffer_.find('\r', pos_);
            if (cr == std::string::npos) {
                // Once the partial line is taken, a later carriage return is looked for only in
                // new bytes.
                pos_ = buffer_.size(); // the line goes on: nothing of it is kept
                compact();
                return std::nullopt;
            }
            pos_ = cr + 1;
            state_ = State::GreetingLast;
            break;
        }
        case State::GreetingLast: {
            if (buffered() < 1) return std::nullopt;
            ++pos_; // the byte after the carriage return (the line feed)
            state_ = State::Header;
            compact();
            Item item;
            item.kind = Item::Greeting;
            return item;
        }
        }
    }
}

} // namespace rr::net
