// The plain records of the simulator's test interface: recorded frames, scripted replies and
// rules, fault settings, and what a connection has seen of its client.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "ServerPayloads.h"

namespace rr::sim {

enum class SimDirection { Received, Sent };

// One frame as it crossed the wire, deciphered. For a received frame bytes is the client's frame
// (6-byte header and command text); for a sent one the server's frame (header, 3-digit code,
// command text) before enciphering, or, for raw bytes and the greeting line, exactly those bytes.
struct SimFrame {
    std::size_t index = 0; // position in the recording, from 0
    int connection = 0;
    SimDirection direction = SimDirection::Received;
    std::chrono::system_clock::time_point at;
    std::string bytes;
    bool raw = false; // sent as given: not framed, not enciphered by the simulator
    int code = -1;    // reply code of a sent frame; -1 for received frames and raw bytes
    std::string text; // the command text (empty for raw bytes)
    std::string word; // trimmed command word ("LOGIN", "LOGOFF")
    std::string sub;  // trimmed sub-word (positions 11-20)
};

// One frame a rule or a test sends: code and command text, or raw bytes.
struct SimReply {
    int code = kCodeCommand;
    std::string text;
    bool raw = false;
};

// When a received frame's trimmed command word equals word (and its trimmed sub-word equals sub,
// when sub is not empty), the replies are sent in order. replaceDefault keeps the simulator's own
// answer from going out as well; times limits how often the rule fires (-1: always).
struct SimRule {
    std::string word;
    std::string sub;
    std::vector<SimReply> replies;
    bool replaceDefault = true;
    int times = -1;
};

// Faults of one connection.
struct SimFaults {
    // Above 0: every write goes out in pieces of this many bytes, each its own TCP segment
    // (TCP_NODELAY is on), with segmentPause between them.
    std::size_t segmentSize = 0;
    std::chrono::milliseconds segmentPause{1};
    // Pause before every frame the simulator writes.
    std::chrono::milliseconds sendDelay{0};
    // Keep-alives ("ALIVE     ") from the client get no answer.
    bool ignoreKeepAlive = false;
};

// What the server knows about one connection's client and session.
struct SimSession {
    bool greeted = false; // "INITC" received and answered
    ClientGreeting client;
    std::string user; // empty: nobody logged in
    std::string company;
    std::string token;
    bool master = false;
};

struct SimConnectionInfo {
    int id = 0;
    bool open = false;
    std::string peer; // "127.0.0.1:54321"
    std::string key;  // session key in force (empty: plain frames)
    SimSession session;
    std::size_t writeCalls = 0; // send() calls made: with segmentSize 1, one per byte
};

} // namespace rr::sim
