// The server's answers to the login session. Every reader is safe on any text: fields that lie past
// the end of a short answer come back empty.
#pragma once

#include <string>
#include <string_view>

namespace rr::session {

// OK reply to "LOGIN" or "AUTOLOGIN" (command text, position 1 = command word).
struct LoginOkReply {
    std::string word;                 // 1-10, trimmed
    std::string userId;               // 11-26, trimmed, server text converted for the interface
    std::string token;                // 27-38, trimmed
    std::string companyNr;            // 39-41 as they stand (3 characters in a complete reply)
    std::string companyName;          // 42-71, trimmed and converted
    std::string updateProgramVersion; // 78-90, trimmed
    bool complete = false;            // the reply reached the company name
};
LoginOkReply parseLoginOk(std::string_view commandText);

// Error reply to a login.
struct LoginErrorReply {
    std::string word;   // 1-10, trimmed
    std::string number; // 11-13
    std::string text;   // 14 to the end, trimmed and converted
    // What the error labels show: number, a blank, text.
    std::string display() const { return number + " " + text; }
};
LoginErrorReply parseLoginError(std::string_view commandText);

// "CHECK     ISMASTER  " answer: true only when positions 21-23 are "YES".
bool isMasterAnswerYes(std::string_view commandText);

} // namespace rr::session
