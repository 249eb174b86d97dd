// The requests and answers of the server's news ("MESSAGES  "): the list of current message
// identifiers and the messages themselves, one chunk per answer frame. Readers take the data after
// the 10-character sub-command and never throw: a count or length that is no number ends the
// reading of that chunk, and what was read before it is kept.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rr::messages {

// "MESSAGES  GET       RIRORIDI        " + user /16: 52.
std::string messagesRequest(std::string_view loggedInUser);

// The list part of an answer: the count (4 digits) followed by that many identifiers of 8
// characters. `idList` is that text as it came (cut at the end of the data), the form in which the
// client remembers the last list.
struct MessageList {
    std::int64_t count = 0;
    std::string idList;
    std::string problem; // not empty: the count is no number, nothing else was read
};

// "GETLIST   ": positions 1-4 the count, then the identifiers.
MessageList readMessageList(std::string_view data);

// One chunk of "GET       ". Kind "P" carries the list; "S" starts a message and every other kind
// continues the last one: identifier (8), a field of 5 and a number of 2 (not used), the number of
// lines (3), then each line as its length (3) and text. Lines come converted from the server's
// character set.
struct MessageChunk {
    char kind = 0;
    bool ignored = false;  // not "P" and 8 characters or less: nothing to show
    bool headRead = false; // the identifier and the line count were read
    MessageList list;      // kind "P"
    std::string id;        // the message identifier, trimmed
    std::int64_t lineCount = 0;
    std::vector<std::string> lines; // the lines read (fewer than lineCount after a problem)
    std::string problem;            // not empty: the rest of the chunk was passed over
};

MessageChunk readMessageChunk(std::string_view data);

} // namespace rr::messages
